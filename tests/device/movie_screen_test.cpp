// The video windows on a desktop of their own (a private Xvfb with openbox, of the size the test
// run gives): "where window" with the window manager's decorations before and after the first
// show, size steps that scale the picture and keep its shape, windows resized by hand, and full
// screen at the picture's shape on the screen of the video window, the pointer hidden at rest.
// With ORBELLE_TEST_SHOTS set to a folder, the full-screen screenshots are kept there.
#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QScreen>
#include <QTest>
#include <cmath>

#include "tests/device/device_fixture.h"

namespace devtest {
namespace {

constexpr int kWaitMs = 15000;  // for the window manager and the screen to settle

struct Rect4 {
  int x = 0, y = 0, w = 0, h = 0;
};
Rect4 Parse(const QString& answer) {
  const QStringList f = answer.split(' ');
  return f.size() == 4 ? Rect4{f[0].toInt(), f[1].toInt(), f[2].toInt(), f[3].toInt()} : Rect4{};
}

QImage ScreenShot() { return QGuiApplication::primaryScreen()->grabWindow(0).toImage(); }

// The bounding box of what is not black.
QRect Lit(const QImage& image, QRect within) {
  int left = within.right() + 1, right = within.left() - 1, top = within.bottom() + 1, bottom = within.top() - 1;
  for (int y = within.top(); y <= within.bottom(); ++y) {
    const auto* line = reinterpret_cast<const QRgb*>(image.constScanLine(y));
    for (int x = within.left(); x <= within.right(); ++x)
      if (qGray(line[x]) > 16) left = std::min(left, x), right = std::max(right, x), top = std::min(top, y), bottom = std::max(bottom, y);
  }
  return QRect(QPoint(left, top), QPoint(right, bottom));
}

// Pixels of `within` outside `picture` that are not pure black.
int LitBarPixels(const QImage& image, QRect within, QRect picture) {
  int lit = 0;
  for (int y = within.top(); y <= within.bottom(); ++y) {
    const auto* line = reinterpret_cast<const QRgb*>(image.constScanLine(y));
    for (int x = within.left(); x <= within.right(); ++x)
      if (!picture.contains(x, y) && (line[x] & 0xFFFFFF) != 0) ++lit;
  }
  return lit;
}

// The picture `lit` fills `area` along one side and has the display aspect within a pixel on
// the other, centred.
void ExpectShape(QRect area, QRect lit, QSize display) {
  const double aspect = double(display.width()) / display.height();
  if (double(area.width()) / area.height() > aspect) {  // bars at the sides
    EXPECT_EQ(lit.height(), area.height());
    EXPECT_NEAR(lit.width(), lit.height() * aspect, 1.0);
    EXPECT_NEAR(lit.center().x(), area.center().x(), 1.0);
  } else {  // bars above and below
    EXPECT_EQ(lit.width(), area.width());
    EXPECT_NEAR(lit.height(), lit.width() / aspect, 1.0);
    EXPECT_NEAR(lit.center().y(), area.center().y(), 1.0);
  }
}

bool Xdotool(const QStringList& args) { return QProcess::execute("xdotool", args) == 0; }

class ScreenTest : public DeviceTest {
 protected:
  static QString Shaped(const char* name, int width, int height, int turn) {
    moviegen::Spec s;
    s.container = "mp4", s.codec = "h264", s.width = width, s.height = height, s.turn = turn;
    s.frames = 50, s.gop = 10;
    s.path = QDir(TestMovies().folder).filePath(name);
    QString error;
    if (!QFile::exists(s.path) && !moviegen::MakeMovie(s, &error)) ADD_FAILURE() << error.toStdString();
    return s.path;
  }
  QWidget* ShownWindow(const QString& title) {
    QWidget* w = TopLevelTitled(title);
    if (!w) return nullptr;
    EXPECT_TRUE(QTest::qWaitForWindowExposed(w, kWaitMs));
    // The window manager has framed it once Qt knows the frame.
    EXPECT_TRUE(QTest::qWaitFor([&] { return w->frameGeometry() != w->geometry(); }, kWaitMs));
    return w;
  }
};

TEST_F(ScreenTest, WhereWindowHasTheDecorationsBeforeAndAfterTheFirstShow) {
  Open(TestMovies().mjpeg);  // 160 x 120
  const Rect4 before = Parse(Ask("where MovieFile window "));
  EXPECT_GT(before.w, 160) << "the frame's sides";
  EXPECT_GT(before.h, 120 + 10) << "the title bar";
  ASSERT_EQ(Send(QStringLiteral("put MovieFile window at 100 80 %1 %2 wait").arg(before.w).arg(before.h)), 0u);
  EXPECT_EQ(Ask("where MovieFile window "), QStringLiteral("100 80 %1 %2").arg(before.w).arg(before.h));
  ASSERT_EQ(Send("window MovieFile state show"), 0u);
  QWidget* window = ShownWindow("mjpeg.avi");
  ASSERT_NE(window, nullptr);
  EXPECT_EQ(window->size(), QSize(160, 120)) << "the inside is the picture";
  EXPECT_EQ(window->frameGeometry().size(), QSize(before.w, before.h)) << "what the manager drew";
  EXPECT_TRUE(QTest::qWaitFor([&] { return Ask("where MovieFile window ") == QStringLiteral("100 80 %1 %2").arg(before.w).arg(before.h); }, kWaitMs))
      << Ask("where MovieFile window ").toStdString() << " " << window->geometry().x() << " " << window->geometry().y();
}

TEST_F(ScreenTest, SizeStepsScaleThePictureAndKeepItsShape) {
  Open(Shaped("wide.mp4", 320, 180, 0));
  // As the player steps: the extras are fixed at open, before the first show, from "where
  // window" and "where source".
  const Rect4 source = Parse(Ask("where MovieFile source max "));
  Rect4 r = Parse(Ask("where MovieFile window "));
  const int extraX = r.w - source.w, extraY = r.h - source.h;
  ASSERT_EQ(Send("window MovieFile state show"), 0u);
  QWidget* window = ShownWindow("wide.mp4");
  ASSERT_NE(window, nullptr);
  r = Parse(Ask("where MovieFile window "));
  for (double factor : {1.414, 1.414, 1 / 1.414, 1 / 1.414, 1 / 1.414}) {
    const int w = int(std::floor((r.w - extraX) * factor + extraX));
    const int h = int(std::floor((r.h - extraY) * factor + extraY));
    ASSERT_EQ(Send(QStringLiteral("put MovieFile window at %1 %2 %3 %4").arg(r.x).arg(r.y).arg(w).arg(h)), 0u);
    ASSERT_TRUE(QTest::qWaitFor([&] { return Parse(Ask("where MovieFile window ")).w == w; }, kWaitMs));
    r = Parse(Ask("where MovieFile window "));
    EXPECT_EQ(r.h, h);
    // The inside is the picture part, at 16:9 within a pixel, and the picture fills it.
    EXPECT_EQ(window->size(), QSize(w - extraX, h - extraY));
    EXPECT_NEAR(window->height(), window->width() * 9.0 / 16, 1.0) << w << " x " << h;
    // (The steps floor each side, so the inside's shape drifts by a pixel or two over steps.)
    const Rect4 d = Parse(Ask("where MovieFile destination "));
    EXPECT_NEAR(d.w, window->width(), 2.0);
    EXPECT_NEAR(d.h, window->height(), 2.0);
  }
}

TEST_F(ScreenTest, APutWithoutInsideGivesTheSmallestWindowAndAHugeOneDoesNotCrash) {
  Open(TestMovies().h264);
  ASSERT_EQ(Send("window MovieFile state show"), 0u);
  QWidget* window = ShownWindow("h264.avi");
  ASSERT_NE(window, nullptr);
  EXPECT_EQ(Send("put MovieFile window at 10 10 4 4 wait"), 0u);
  EXPECT_EQ(Send("put MovieFile window at 10 10 0 -20 wait"), 0u);
  QTest::qWait(200);
  EXPECT_LE(window->width(), 160);
  EXPECT_GE(window->width(), 1);
  for (const char* huge : {"0 0 100000 100000", "-50000 -50000 2000000000 2000000000", "0 0 40000 300"}) {
    SCOPED_TRACE(huge);
    EXPECT_EQ(Send(QStringLiteral("put MovieFile window at %1 wait").arg(huge)), 0u);
    ASSERT_EQ(Send("seek MovieFile wait to 211"), 0u);
    window->repaint();
    QTest::qWait(100);
    EXPECT_EQ(Picture(), 211);
  }
  ASSERT_EQ(Send("put MovieFile window at 20 20 400 300 wait"), 0u);
  ASSERT_TRUE(QTest::qWaitFor([&] { return window->width() < 400; }, kWaitMs));
  window->repaint();
  EXPECT_EQ(moviegen::FrameNumber(window->grab().toImage()), 211);
}

TEST_F(ScreenTest, AWindowResizedByHandShowsThePictureAtItsShapeOnBlack) {
  Open(TestMovies().mjpeg);  // 4:3
  ASSERT_EQ(Send("window MovieFile state show"), 0u);
  QWidget* window = ShownWindow("mjpeg.avi");
  ASSERT_NE(window, nullptr);
  ASSERT_EQ(Send("seek MovieFile wait to 37"), 0u);
  for (QSize size : {QSize(600, 200), QSize(220, 500)}) {
    ASSERT_TRUE(Xdotool({"windowsize", QString::number(window->winId()), QString::number(size.width()),
                         QString::number(size.height())}));
    ASSERT_TRUE(QTest::qWaitFor([&] { return window->size() == size; }, kWaitMs)) << size.width();
    QTest::qWait(100);
    const QRect inside(window->mapToGlobal(QPoint(0, 0)), size);
    QImage shot;
    ASSERT_TRUE(QTest::qWaitFor([&] { shot = ScreenShot(); return moviegen::FrameNumber(shot.copy(inside)) == 37; }, kWaitMs));
    const QRect lit = Lit(shot, inside);
    ExpectShape(inside, lit, QSize(160, 120));
    EXPECT_EQ(LitBarPixels(shot, inside, lit), 0);
  }
}

TEST_F(ScreenTest, FullScreenShowsThePictureAtItsShapeOnBlackAndHidesTheRestingPointer) {
  const QRect screen = QGuiApplication::primaryScreen()->geometry();
  const struct {
    QString path;
    QSize display;
  } movies[] = {
      {Shaped("wide.mp4", 320, 180, 0), {320, 180}},
      {TestMovies().mjpeg, {160, 120}},
      {Shaped("portrait.mp4", 320, 180, 90), {180, 320}},
  };
  for (const auto& m : movies) {
    SCOPED_TRACE(m.path.toStdString());
    Open(m.path);
    ASSERT_EQ(Send("set MovieFile speed 10"), 0u);  // a picture that stays while it is read
    ASSERT_EQ(Send("play MovieFile fullscreen "), 0u);
    QWidget* full = nullptr;
    ASSERT_TRUE(QTest::qWaitFor([&] { return (full = VisibleFullScreen()) && full->geometry() == screen; }, kWaitMs));
    ASSERT_TRUE(QTest::qWaitForWindowExposed(full, kWaitMs));
    QImage shot;
    ASSERT_TRUE(QTest::qWaitFor([&] { shot = ScreenShot(); return moviegen::FrameNumber(shot) >= 0; }, kWaitMs));
    if (const QString folder = qEnvironmentVariable("ORBELLE_TEST_SHOTS"); !folder.isEmpty())
      shot.save(QDir(folder).filePath(QStringLiteral("fullscreen-%1-on-%2x%3.png")
                                          .arg(QFileInfo(m.path).completeBaseName())
                                          .arg(screen.width()).arg(screen.height())));
    const QRect lit = Lit(shot, shot.rect());
    ExpectShape(shot.rect(), lit, m.display);
    EXPECT_EQ(LitBarPixels(shot, shot.rect(), lit), 0);
    // The pointer shows when it moves and hides when it rests.
    ASSERT_TRUE(Xdotool({"mousemove", QString::number(screen.center().x()), QString::number(screen.center().y())}));
    ASSERT_TRUE(QTest::qWaitFor([&] { return full->cursor().shape() == Qt::ArrowCursor; }, kWaitMs));
    EXPECT_TRUE(QTest::qWaitFor([&] { return full->cursor().shape() == Qt::BlankCursor; }, kWaitMs));
    ASSERT_TRUE(Xdotool({"mousemove_relative", "--", "-40", "-30"}));
    EXPECT_TRUE(QTest::qWaitFor([&] { return full->cursor().shape() == Qt::ArrowCursor; }, kWaitMs));
    EXPECT_TRUE(QTest::qWaitFor([&] { return full->cursor().shape() == Qt::BlankCursor; }, kWaitMs));
    ASSERT_TRUE(Xdotool({"key", "Escape"}));
    EXPECT_TRUE(QTest::qWaitFor([&] { return !VisibleFullScreen(); }, kWaitMs));
    Send("close MovieFile");
  }
}

}  // namespace
}  // namespace devtest
