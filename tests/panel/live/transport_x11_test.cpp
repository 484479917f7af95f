// The transport buttons, the seek bar and the marks on a real X display, pressed and dragged with
// the real pointer (xdotool) on the shown main window, with the movie device. With
// ORBELLE_SCREENSHOT_DIR set, the panel is saved there with both marks and the section drawn
// (marks-section.png).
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

class TransportOnScreen : public LivePanel {
 protected:
  void SetUp() override {
    if (QGuiApplication::platformName() != QLatin1String("xcb")) GTEST_SKIP() << "needs an X display";
    if (QStandardPaths::findExecutable(QStringLiteral("xdotool")).isEmpty())
      GTEST_SKIP() << "needs xdotool";
    ui::OverrideTwipsPerPixel(0, 0);
    LivePanel::SetUp();
    if (HasFatalFailure()) return;
    form1->SetLeftTwips(200 * ui::TwipsPerPixelX());
    form1->SetTopTwips(150 * ui::TwipsPerPixelY());
    form1->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(form1.data()));
  }
  // The screen point of a control's place in its own units.
  static QPoint OnScreen(const ui::Control& c, QPointF units) {
    return c.mapToGlobal(c.ToPixels(units).toPoint());
  }
  static QPoint Middle(const ui::Control& c) { return c.mapToGlobal(c.rect().center()); }
  // One gesture of the real pointer: xdotool's steps, sent to the X server in order; the
  // window's events run while the test waits for their outcome.
  static bool Pointer(const QStringList& steps) {
    return QProcess::execute(QStringLiteral("xdotool"), steps) == 0;
  }
  static QStringList To(QPoint at) {
    return {QStringLiteral("mousemove"), QString::number(at.x()), QString::number(at.y())};
  }
  QString Status(const char* item) {
    QString answer;
    mci::mciSendStringA(QStringLiteral("status MovieFile ") + QLatin1String(item), answer);
    return answer;
  }
  bool Shows(const ui::Image& button, const ui::Image& holder) const {
    return button.Picture().cacheKey() == holder.Picture().cacheKey();
  }
};

TEST_F(TransportOnScreen, AClickOnPlayPlaysAndAnotherStops) {
  const QPoint play = Middle(form1->Image4);
  ASSERT_TRUE(Pointer(To(play) + QStringList{"mousedown", "1"}));
  ASSERT_TRUE(QTest::qWaitFor([&] { return Shows(form1->Image4, form1->ImgPlayOn); }, kDeadlineMs));
  ASSERT_TRUE(Pointer({"mouseup", "1"}));
  ASSERT_TRUE(QTest::qWaitFor([&] { return Status("mode") == QLatin1String("playing"); }, kDeadlineMs));
  EXPECT_TRUE(Shows(form1->Image4, form1->ImgStopOff));
  const int at = QueryPosition();
  ASSERT_TRUE(QTest::qWaitFor([&] { return QueryPosition() > at; }, kDeadlineMs));
  QTest::qWait(500);  // apart from the first click, so the second is no double click
  ASSERT_TRUE(Pointer(To(play) + QStringList{"click", "1"}));
  ASSERT_TRUE(QTest::qWaitFor([&] { return Status("mode") == QLatin1String("stopped"); }, kDeadlineMs));
  EXPECT_TRUE(Shows(form1->Image4, form1->ImgPlayOff));
  EXPECT_EQ(p.st.Stopped, 1);
  EXPECT_TRUE(dialogs.shown.empty());
}

// The pointer pressed on the bar, dragged past its right edge and below it, and let go on a place
// of the bar: the movie stands on the frame under the pointer, and plays on from there.
TEST_F(TransportOnScreen, DraggingTheSeekBarEndsOnTheFrameUnderThePointer) {
  PlayMovie(p);
  const ui::PictureBox& bar = form1->Picture2;
  const QPoint start = OnScreen(bar, {20, 5});
  const QPoint end = OnScreen(bar, {170, 5});
  const QPoint outside = OnScreen(bar, {float(kFrames) * 1.5f, 40});
  // The whole bar takes the pointer, also where the labels below it reach into it.
  for (float frame : {2.0f, 60.0f, 125.0f, 200.0f, 247.0f})
    for (float row : {1.0f, 5.0f, 8.0f})
      EXPECT_EQ(QApplication::widgetAt(OnScreen(bar, {frame, row})), &bar) << frame << "," << row;
  ASSERT_TRUE(Pointer(To(start) + QStringList{"mousedown", "1"} + To(start + QPoint(3, 0)) +
                      To(outside)));
  ASSERT_TRUE(QTest::qWaitFor([&] { return p.st.DragButtons == 1 && QueryPosition() == kFrames; },
                              kDeadlineMs));
  EXPECT_EQ(Status("mode"), QStringLiteral("stopped"));  // the movie stands during the drag
  ASSERT_TRUE(Pointer(To(end) + QStringList{"sleep", "0.1", "mouseup", "1"}));
  const int frame = int(std::nearbyint(bar.ToUnits(QPointF(bar.mapFromGlobal(end))).x()));
  ASSERT_TRUE(QTest::qWaitFor([&] { return Status("mode") == QLatin1String("playing"); }, kDeadlineMs));
  StopMovie(p);
  // Played on from the frame under the pointer, not from the end or the old place.
  const int pos = QueryPosition();
  EXPECT_GE(pos, frame);
  EXPECT_LT(pos, frame + 50);
  int32_t back = frame;
  SeekTo(p, back);
  EXPECT_EQ(Picture(), frame);
  EXPECT_EQ(p.st.DragButtons, 0);
  EXPECT_TRUE(dialogs.shown.empty());
}

// Holding rewind with the real pointer winds backward; letting go stops it where it got to.
TEST_F(TransportOnScreen, HoldingRewindWindsUntilThePointerLetsGo) {
  Seek(230);
  ASSERT_TRUE(Pointer(To(Middle(form1->Image5)) + QStringList{"mousedown", "1"}));
  ASSERT_TRUE(QTest::qWaitFor([&] { return QueryPosition() < 200; }, kDeadlineMs));
  EXPECT_EQ(Status("speed"), QStringLiteral("7000"));
  EXPECT_TRUE(Shows(form1->Image5, form1->ImgTopOn));
  ASSERT_TRUE(Pointer({"mouseup", "1"}));
  ASSERT_TRUE(QTest::qWaitFor([&] { return Status("mode") == QLatin1String("stopped"); }, kDeadlineMs));
  EXPECT_EQ(Status("speed"), QStringLiteral("1000"));
  EXPECT_TRUE(Shows(form1->Image5, form1->ImgTopOff));
  const int stoppedAt = QueryPosition();
  EXPECT_GT(stoppedAt, 0);
  EXPECT_LT(stoppedAt, 200);
  EXPECT_EQ(Picture(), stoppedAt);
}

// "A" and "B" clicked with the pointer while the movie plays: both labels lit, the ticks and the
// band on the seek bar's mark strip, "⇔" lit, and the section looping.
TEST_F(TransportOnScreen, MarksClickedWhilePlayingDrawTheSection) {
  Seek(60);
  PlayMovie(p);
  ASSERT_TRUE(QTest::qWaitFor([&] { return QueryPosition() >= 70; }, kDeadlineMs));
  ASSERT_TRUE(Pointer(To(Middle(form1->Label8)) + QStringList{"click", "1"}));
  ASSERT_TRUE(QTest::qWaitFor([&] { return p.st.MarkASet == 1; }, kDeadlineMs));
  const int32_t a = p.st.MarkA;
  ASSERT_TRUE(QTest::qWaitFor([&] { return QueryPosition() >= a + 60; }, kDeadlineMs));
  ASSERT_TRUE(Pointer(To(Middle(form1->Label10)) + QStringList{"click", "1"}));
  ASSERT_TRUE(QTest::qWaitFor([&] { return p.st.SectionRepeat == 1; }, kDeadlineMs));
  const int32_t b = p.st.MarkB;
  EXPECT_EQ(form1->Label8.ForeColor(), 0x0000FFFFu);
  EXPECT_EQ(form1->Label10.ForeColor(), 0x0000FFFFu);
  EXPECT_EQ(form1->Label9.ForeColor(), 0x00C0C000u);
  // The strip on the screen: yellow from A - 1 to B + 1, green outside.
  QTest::qWait(200);
  const ui::PictureBox& bar = form1->Picture2;
  const QRect r(bar.mapToGlobal(QPoint(0, 0)), bar.size());
  const QImage shot =
      QGuiApplication::primaryScreen()->grabWindow(0, r.x(), r.y(), r.width(), r.height()).toImage();
  auto strip = [&](float frame) { return shot.pixel(bar.ToPixels({frame, 0.5f}).toPoint()); };
  EXPECT_EQ(strip(float(a + b) / 2), qRgb(255, 255, 0));
  EXPECT_EQ(strip(float(a) - 8), qRgb(0, 128, 0));
  EXPECT_EQ(strip(float(b) + 8), qRgb(0, 128, 0));
  const QString dir = qEnvironmentVariable("ORBELLE_SCREENSHOT_DIR");
  if (!dir.isEmpty()) {
    QDir().mkpath(dir);
    const QRect w = form1->frameGeometry();
    const QImage panel =
        QGuiApplication::primaryScreen()->grabWindow(0, w.x(), w.y(), w.width(), w.height()).toImage();
    panel.scaled(panel.size() * 3, Qt::IgnoreAspectRatio, Qt::FastTransformation)
        .save(dir + QStringLiteral("/marks-section.png"));
  }
  form1->Timer1.SetInterval(40);
  int restarts = 0;
  int32_t last = QueryPosition();
  ASSERT_TRUE(QTest::qWaitFor(
      [&] {
        const int32_t pos = QueryPosition();
        if (pos < last) ++restarts;
        last = pos;
        return restarts >= 1;
      },
      kDeadlineMs));
  EXPECT_GE(QueryPosition(), a);
  StopMovie(p);
}

}  // namespace
}  // namespace orb
