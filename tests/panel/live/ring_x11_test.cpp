// The ring and the dial on a real X display, turned and dragged with the real pointer (xdotool)
// on the shown main window, with the movie device. With ORBELLE_SCREENSHOT_DIR set, the panel is
// saved there while the ring is held (ring-frame-mode.png, ring-speed-mode.png).
#include <cmath>
#include <numbers>

#include <QDir>
#include <QGuiApplication>
#include <QProcess>
#include <QScreen>
#include <QStandardPaths>

#include "panel/panel.h"
#include "platform/screen.h"
#include "tests/panel/live/live_panel.h"

namespace orb {
namespace {

using testing::LivePanel;

constexpr int kDeadlineMs = 20000;

// Runs xdotool with the given commands and waits for it, letting the window's events run.
bool Xdo(const QStringList& args) {
  QProcess xdo;
  xdo.start(QStringLiteral("xdotool"), args);
  if (!xdo.waitForStarted(5000)) return false;
  const bool done = QTest::qWaitFor([&] { return xdo.state() == QProcess::NotRunning; }, kDeadlineMs);
  return done && xdo.exitStatus() == QProcess::NormalExit && xdo.exitCode() == 0;
}

QStringList MoveTo(QPoint at) { return {QStringLiteral("mousemove"), QString::number(at.x()), QString::number(at.y())}; }

QImage Grab(QRect r) {
  return QGuiApplication::primaryScreen()->grabWindow(0, r.x(), r.y(), r.width(), r.height()).toImage();
}

bool Near(QRgb c, QRgb want) {
  return std::abs(qRed(c) - qRed(want)) < 40 && std::abs(qGreen(c) - qGreen(want)) < 40 &&
         std::abs(qBlue(c) - qBlue(want)) < 40;
}

class RingOnScreen : public LivePanel {
 protected:
  void SetUp() override {
    if (QGuiApplication::platformName() != QLatin1String("xcb")) GTEST_SKIP() << "needs an X display";
    if (QStandardPaths::findExecutable(QStringLiteral("xdotool")).isEmpty()) GTEST_SKIP() << "needs xdotool";
    ui::OverrideTwipsPerPixel(0, 0);
    LivePanel::SetUp();
    if (HasFatalFailure()) return;
    form1->SetLeftTwips(100 * ui::TwipsPerPixelX());
    form1->SetTopTwips(100 * ui::TwipsPerPixelY());
    form1->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(form1.data()));
  }
  // A point of the dial on the screen, at an angle clockwise from the top.
  QPoint Dial(double degrees, double radius = 13) const {
    const double a = (degrees - 90) * std::numbers::pi / 180;
    const QPointF units(20 + radius * std::cos(a), 20 + radius * std::sin(a));
    return form1->Picture1.mapToGlobal(form1->Picture1.ToPixels(units).toPoint());
  }
  // The ring's reference point on the screen, moved by a number of pixels sideways.
  QPoint Ring(int dxPixels) const {
    const int tx = ui::TwipsPerPixelX(), ty = ui::TwipsPerPixelY();
    const QPointF units(550.0 * tx / 15, 200.0 * ty / 15);  // twips of the reference point
    return form1->Image2.mapToGlobal(form1->Image2.ToPixels(units).toPoint()) + QPoint(dxPixels, 0);
  }
  // The frame number on the device's window as the screen shows it.
  int FrameOnScreen() {
    for (QWidget* w : QApplication::topLevelWidgets())
      if (w->isVisible() && w->windowTitle() == QStringLiteral("clip.avi")) {
        QTest::qWait(100);  // the window paints the frame it was given
        return moviegen::FrameNumber(Grab(w->frameGeometry()));
      }
    return -3;
  }
  // The colour that lamp i (-5..5) shows on the screen: its brightest pixel.
  QRgb LampOnScreen(int i) {
    const ui::Image& lamp = *form1->arrow[size_t(i + 5)];
    const QImage shot = Grab(QRect(lamp.mapToGlobal(QPoint(0, 0)), QSize(5, 5)));
    QRgb best = 0;
    for (int y = 0; y < 5; ++y)
      for (int x = 0; x < 5; ++x)
        if (qGray(shot.pixel(x, y)) > qGray(best)) best = shot.pixel(x, y);
    return best;
  }
  bool RingShows(const ui::Image& holder) const {
    return form1->Image2.Picture().cacheKey() == holder.Picture().cacheKey();
  }
  void SavePanel(const QString& name) {
    const QString dir = qEnvironmentVariable("ORBELLE_SCREENSHOT_DIR");
    if (dir.isEmpty()) return;
    QDir().mkpath(dir);
    const QImage shot = Grab(form1->frameGeometry());
    shot.scaled(shot.size() * 3, Qt::IgnoreAspectRatio, Qt::FastTransformation).save(dir + "/" + name);
  }
  QString Status(const char* item) {
    QString answer;
    mci::mciSendStringA(QStringLiteral("status MovieFile ") + QLatin1String(item), answer);
    return answer;
  }
};

TEST_F(RingOnScreen, ATurnOfTheDialWithThePointerMovesSixteenFrames) {
  int32_t at = 100;
  SeekTo(p, at);
  // The first touch counts from where the dot was left: settle it at the start of the turn. The
  // turn's press follows at once at the same place: the dial takes a double click as a press.
  ASSERT_TRUE(Xdo(MoveTo(Dial(5)) + QStringList{"mousedown", "1"} + MoveTo(Dial(12)) +
                  QStringList{"sleep", "0.1", "mouseup", "1"}));
  ASSERT_TRUE(QTest::qWaitFor([&] { return !form1->TimerKoma.Enabled(); }, kDeadlineMs));
  const int start = QueryPosition();
  QStringList turn = MoveTo(Dial(5)) + QStringList{"mousedown", "1"};
  for (double a = 5 + 15; a <= 365; a += 15) turn += MoveTo(Dial(a)) + QStringList{"sleep", "0.04"};
  turn += QStringList{"sleep", "0.1", "mouseup", "1"};
  ASSERT_TRUE(Xdo(turn));
  ASSERT_TRUE(QTest::qWaitFor([&] { return !form1->TimerKoma.Enabled(); }, kDeadlineMs));
  EXPECT_EQ(QueryPosition(), start + 16);
  EXPECT_EQ(FrameOnScreen(), start + 16);
  EXPECT_EQ(p.st.Stopped, 1);
}

TEST_F(RingOnScreen, DraggingTheRingTiltsItLightsTheLampsAndTheReleaseRestores) {
  int32_t at = 20;
  SeekTo(p, at);
  // Left button on a stopped movie: frame mode, 600 units to the right: a frame every 20 ms and
  // all five lamps on the right lit green.
  const int px = int(std::lround(600.0 / 15));
  ASSERT_TRUE(Xdo(MoveTo(Ring(0)) + QStringList{"mousedown", "1"} + MoveTo(Ring(px))));
  ASSERT_TRUE(QTest::qWaitFor([&] { return RingShows(form1->ImgRight) && QueryPosition() > at + 5; }, kDeadlineMs));
  QTest::qWait(150);
  for (int i = 1; i <= 5; ++i) EXPECT_TRUE(Near(LampOnScreen(i), qRgb(0, 255, 0))) << i;
  EXPECT_FALSE(Near(LampOnScreen(-1), qRgb(0, 255, 0)));
  SavePanel(QStringLiteral("ring-frame-mode.png"));
  ASSERT_TRUE(Xdo({"mouseup", "1"}));
  ASSERT_TRUE(QTest::qWaitFor([&] { return !form1->TimerJog.Enabled(); }, kDeadlineMs));
  EXPECT_TRUE(RingShows(form1->ImgCenter));
  EXPECT_EQ(QueryPlaying(), 0);
  const int stoppedAt = QueryPosition();
  QTest::qWait(100);
  EXPECT_EQ(QueryPosition(), stoppedAt);

  // Right button: speed mode, 1900 units to the left: 1700 backwards, four yellow lamps.
  const int far = int(std::lround(1905.0 / 15));
  ASSERT_TRUE(Xdo(MoveTo(Ring(0)) + QStringList{"mousedown", "3"} + MoveTo(Ring(-far))));
  ASSERT_TRUE(QTest::qWaitFor([&] { return RingShows(form1->ImgLeft) && Status("speed") == "1700"; }, kDeadlineMs));
  QTest::qWait(150);
  EXPECT_EQ(Status("mode"), QStringLiteral("playing"));
  for (int i = -4; i <= -1; ++i) EXPECT_TRUE(Near(LampOnScreen(i), qRgb(255, 255, 0))) << i;
  EXPECT_TRUE(Near(LampOnScreen(-5), qRgb(0, 255, 0)));
  SavePanel(QStringLiteral("ring-speed-mode.png"));
  // Let go with Shift held: the ring stays locked and the movie plays on; a plain click ends it.
  ASSERT_TRUE(Xdo({"keydown", "shift", "mouseup", "3", "keyup", "shift"}));
  QTest::qWait(200);
  EXPECT_TRUE(form1->TimerJog.Enabled());
  EXPECT_EQ(Status("speed"), QStringLiteral("1700"));
  ASSERT_TRUE(Xdo(MoveTo(Ring(0)) + QStringList{"mousedown", "3", "sleep", "0.05", "mouseup", "3"}));
  ASSERT_TRUE(QTest::qWaitFor([&] { return !form1->TimerJog.Enabled(); }, kDeadlineMs));
  EXPECT_EQ(Status("speed"), QStringLiteral("1000"));
  EXPECT_EQ(Status("mode"), QStringLiteral("stopped"));
  EXPECT_EQ(p.st.Reverse, 0);
  EXPECT_TRUE(dialogs.shown.empty());
}

}  // namespace
}  // namespace orb
