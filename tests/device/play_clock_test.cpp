// The play clock: positions over time, directions, speeds and the end of play.
#include "platform/device/play_clock.h"

#include <gtest/gtest.h>

namespace dev {
namespace {

TEST(PlayClock, PositionsForwardAndBackwardAtSpeeds) {
  struct Case {
    double from;
    int direction, speed, end;
    double afterMs;
    int frame;
    bool ended;
  } cases[] = {
      {0, 1, 1000, 100, 1000, 25, false},    // 25 fps, one second
      {0, 1, 7000, 1000, 1000, 175, false},  // seven times
      {0, 1, 100, 100, 1000, 2, false},      // a tenth: 2.5 frames
      {50, -1, 1000, 0, 1000, 25, false},    // backward shows the frame not yet passed
      {50, -1, 1000, 0, 39, 50, false},
      {50, -1, 1000, 0, 41, 49, false},
      {10, 1, 1000, 20, 2000, 20, true},     // stops at its end
      {30, -1, 2000, 5, 2000, 5, true},
  };
  for (const auto& c : cases) {
    PlayClock clock;
    clock.Start(c.from, c.direction, c.speed, 25.0, c.end, 1000.0);
    EXPECT_EQ(clock.Frame(1000.0 + c.afterMs), c.frame) << c.from << " " << c.direction << " " << c.speed;
    EXPECT_EQ(clock.Ended(1000.0 + c.afterMs), c.ended);
  }
}

TEST(PlayClock, SpeedChangesWithoutAJumpAndStopKeepsThePlace) {
  PlayClock clock;
  clock.Start(0, 1, 1000, 10.0, 1000, 0);
  clock.SetSpeed(2000, 1000);  // at 10 frames after one second
  EXPECT_NEAR(clock.Exact(1000), 10.0, 1e-9);
  EXPECT_NEAR(clock.Exact(2000), 30.0, 1e-9);
  clock.Stop(2000);
  EXPECT_FALSE(clock.Running());
  EXPECT_NEAR(clock.Exact(9000), 30.0, 1e-9);
}

TEST(PlayClock, RebaseFollowsAnotherClockFromNowOn) {
  PlayClock clock;
  clock.Start(100, -1, 1000, 25.0, 0, 0);
  clock.Rebase(90.5, 200);  // the other clock says 90.5 at 200 ms (ours said 95)
  EXPECT_NEAR(clock.Exact(200), 90.5, 1e-9);
  EXPECT_NEAR(clock.Exact(600), 80.5, 1e-9);
  clock.Stop(600);
  clock.Rebase(10, 700);  // a stopped clock stays where it stopped
  EXPECT_NEAR(clock.Exact(700), 80.5, 1e-9);
}

}  // namespace
}  // namespace dev
