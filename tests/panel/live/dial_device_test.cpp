// The jog dial and the shuttle ring with the real movie device: their own timers tick, the device
// moves the movie, and the frame it draws is read back from its picture.
#include <cmath>
#include <numbers>

#include "panel/panel.h"
#include "tests/panel/live/live_panel.h"

namespace orb {
namespace {

using testing::LivePanel;

constexpr int kDeadlineMs = 15000;

class DialDevice : public LivePanel {
 protected:
  // Moves the pointer to an angle on the knob (clockwise from the top, degrees) and waits for
  // TimerKoma's tick to take it.
  void DragTo(double degrees) {
    const double a = (degrees - 90) * std::numbers::pi / 180;
    const float x = float(20 + 15 * std::cos(a)), y = float(20 + 15 * std::sin(a));
    JogMouseMove(p, 1, 0, x, y);
    const float dx = p.st.DragX - 20;
    ASSERT_TRUE(QTest::qWaitFor([&] { return p.st.DialLastDx == dx; }, kDeadlineMs)) << degrees;
  }
  void Turn(double from, double to, double by) {
    for (double a = from; by > 0 ? a <= to : a >= to; a += by) DragTo(a);
  }
};

TEST_F(DialDevice, AFullTurnMovesSixteenFramesAndShowsThatFrame) {
  Seek(100);
  ASSERT_EQ(Picture(), 100);
  JogMouseDown(p, 1, 0, 0, 0);
  ASSERT_TRUE(form1->TimerKoma.Enabled());
  DragTo(5);  // the first touch counts from the dot's stored place
  JogMouseUp(p, 1, 0, 0, 0);
  const int start = QueryPosition();

  JogMouseDown(p, 1, 0, 0, 0);
  Turn(5, 365, 22.5);
  JogMouseUp(p, 1, 0, 0, 0);
  EXPECT_FALSE(form1->TimerKoma.Enabled());
  EXPECT_EQ(QueryPosition(), start + 16);
  EXPECT_EQ(Picture(), start + 16);
  EXPECT_EQ(p.st.Stopped, 1);

  JogMouseDown(p, 1, 0, 0, 0);
  Turn(365, 5, -11.25);  // back, half a sector a tick
  JogMouseUp(p, 1, 0, 0, 0);
  EXPECT_EQ(QueryPosition(), start);
  EXPECT_EQ(Picture(), start);
  EXPECT_TRUE(dialogs.shown.empty());
}

TEST_F(DialDevice, APlayingMovieStopsForTheTurnAndPlaysOnAfterIt) {
  PlayMovie(p);
  JogMouseDown(p, 1, 0, 0, 0);
  EXPECT_EQ(QueryPlaying(), 0);
  DragTo(5);
  const int start = QueryPosition();
  Turn(5, 95, 22.5);
  EXPECT_EQ(QueryPosition(), start + 4);
  EXPECT_EQ(Picture(), start + 4);
  JogMouseUp(p, 1, 0, 0, 0);
  EXPECT_EQ(QueryPlaying(), 1);
  StopMovie(p);
}

// Speed mode backward on the device, and the release putting the user's speed and the stopped
// state back; frame mode stepping on the ring's own timer.
TEST_F(DialDevice, TheRingPlaysAtItsSpeedAndTheReleaseRestoresTheMovie) {
  Seek(200);
  ShuttleMouseDown(p, 2, 0, -750, 200);  // right button on a stopped movie: speed mode, 1100 back
  ASSERT_TRUE(QTest::qWaitFor([&] { return QueryPlaying() == 1; }, kDeadlineMs));
  QString speed;
  mci::mciSendStringA(QStringLiteral("status MovieFile speed"), speed);
  EXPECT_EQ(speed.toInt(), 1100);
  EXPECT_EQ(p.st.Reverse, 1);
  ShuttleMouseUp(p, 2, 0, 0, 0);
  EXPECT_FALSE(form1->TimerJog.Enabled());
  EXPECT_EQ(QueryPlaying(), 0);
  mci::mciSendStringA(QStringLiteral("status MovieFile speed"), speed);
  EXPECT_EQ(speed.toInt(), 1000);
  EXPECT_EQ(p.st.Reverse, 0);

  const int at = QueryPosition();
  ShuttleMouseDown(p, 1, 0, 1300, 200);  // left: frame mode, a frame every 10 ms forward
  ASSERT_TRUE(QTest::qWaitFor([&] { return QueryPosition() >= at + 10; }, kDeadlineMs));
  ShuttleMouseUp(p, 1, 0, 0, 0);
  const int end = QueryPosition();
  EXPECT_EQ(Picture(), end);
  QTest::qWait(100);
  EXPECT_EQ(QueryPosition(), end);  // nothing moves after the release
  EXPECT_EQ(QueryPlaying(), 0);
  EXPECT_TRUE(dialogs.shown.empty());
}

}  // namespace
}  // namespace orb
