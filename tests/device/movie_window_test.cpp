// The video windows on a real X display (Xvfb): what the window paints, its places, full screen.
#include <QApplication>
#include <QMouseEvent>
#include <QScreen>
#include <QTest>
#include <QWidget>

#include "tests/device/device_fixture.h"

namespace devtest {
namespace {

// The order 17, 18, 17 steps one frame forward and then back, so a picture kept from the step
// before would be caught.
TEST_F(DeviceTest, TheWindowPaintsTheFrameOfThePosition) {
  Open(TestMovies().h264);
  ASSERT_EQ(Send("window MovieFile state show"), 0u);
  QWidget* window = TopLevelTitled("h264.avi");
  ASSERT_NE(window, nullptr);
  ASSERT_TRUE(QTest::qWaitForWindowExposed(window));
  // A seek's wait may end before a picture deep in a group is decoded: the window shows it
  // when it is.
  for (int n : {0, 211, 17, 18, 17, 299}) {
    ASSERT_EQ(Send(QStringLiteral("seek MovieFile wait to %1").arg(n)), 0u);
    EXPECT_TRUE(QTest::qWaitFor([&] { return moviegen::FrameNumber(window->grab().toImage()) == n; }, 15000))
        << "frame " << n;
  }
  // The loop ended at 299, so that frame must still be readable after the resize without another
  // seek.
  ASSERT_EQ(Send("put MovieFile window at 50 60 320 240 wait"), 0u);
  EXPECT_EQ(moviegen::FrameNumber(window->grab().toImage()), 299) << "scaled to the window";
}

// The rectangle is sent and compared as the same text, so a shift of one pixel in place or size
// fails.
TEST_F(DeviceTest, WhereAndPutRoundTripOnTheScreen) {
  Open(TestMovies().mjpeg);
  ASSERT_EQ(Send("window MovieFile state show"), 0u);
  QWidget* window = TopLevelTitled("mjpeg.avi");
  ASSERT_NE(window, nullptr);
  ASSERT_TRUE(QTest::qWaitForWindowExposed(window));
  struct Case {
    int x, y, w, h;
  } cases[] = {{40, 30, 360, 330}, {0, 0, 200, 150}, {120, 80, 161, 121}};
  for (const Case& c : cases) {
    const QString rect = QStringLiteral("%1 %2 %3 %4").arg(c.x).arg(c.y).arg(c.w).arg(c.h);
    ASSERT_EQ(Send("put MovieFile window at " + rect + " wait "), 0u);
    // Runs the event loop so that the move and resize can arrive before the place is asked.
    QTest::qWait(50);
    EXPECT_EQ(Ask("where MovieFile window "), rect);
  }
  // Without a rectangle the window goes back to the picture's own size, here from the last case's
  // 161 x 121.
  ASSERT_EQ(Send("put MovieFile window "), 0u);
  QTest::qWait(50);
  const QRect inside = window->geometry();
  EXPECT_EQ(inside.size(), QSize(160, 120));
}

TEST_F(DeviceTest, FullScreenCoversTheScreenAndADoubleClickGoesBack) {
  Open(TestMovies().h264);
  ASSERT_EQ(Send("window MovieFile state show"), 0u);
  ASSERT_EQ(Send("play MovieFile fullscreen "), 0u);
  QTest::qWait(100);
  QWidget* full = VisibleFullScreen();
  ASSERT_NE(full, nullptr);
  EXPECT_EQ(full->geometry(), QGuiApplication::primaryScreen()->geometry());
  // Play goes on during the grab, so the frame depends on timing; 0 or more only shows that a
  // picture was readable.
  const int shown = moviegen::FrameNumber(full->grab().toImage());
  EXPECT_GE(shown, 0);
  QTest::mouseDClick(full, Qt::LeftButton);
  QTest::qWait(50);
  EXPECT_EQ(VisibleFullScreen(), nullptr);
  // Leaving full screen must not stop the play, and the movie's ordinary window must be there
  // again.
  EXPECT_EQ(Ask("status MovieFile mode"), "playing");
  EXPECT_TRUE(TopLevelTitled("h264.avi")->isVisible());
  Send("stop MovieFile");
}

}  // namespace
}  // namespace devtest
