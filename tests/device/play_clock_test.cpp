// The play clock: positions over time, directions, speeds and the end of play.
#include "device/play_clock.h"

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

// A held clock stays at its start (the sound is not heard yet) and runs from the time its
// release gives, even one still ahead; a speed change or a stop meanwhile keeps the start.
TEST(PlayClock, AHeldClockWaitsAtItsStartUntilReleased) {
  PlayClock clock;
  clock.Start(100, 1, 1000, 25.0, 300, 0);
  clock.Hold();
  EXPECT_TRUE(clock.Held());
  EXPECT_NEAR(clock.Exact(5000), 100, 1e-9);
  EXPECT_EQ(clock.Frame(5000), 100);
  EXPECT_FALSE(clock.Ended(5000));
  clock.SetSpeed(2000, 5000);
  EXPECT_TRUE(clock.Held());
  clock.Release(6000);
  EXPECT_FALSE(clock.Held());
  for (double ms : {5500.0, 5999.0, 6000.0}) EXPECT_NEAR(clock.Exact(ms), 100, 1e-9) << ms;
  EXPECT_EQ(clock.Frame(5990), 100) << "never a frame before the start";
  EXPECT_NEAR(clock.Exact(6400), 120, 1e-9);  // 50 frames a second from 6000 ms
  clock.Release(9000);                          // only a held clock takes a start
  EXPECT_NEAR(clock.Exact(6400), 120, 1e-9);
  EXPECT_FALSE(clock.Ended(9000));
  EXPECT_TRUE(clock.Ended(10000));  // 300 at 6000 ms + 200 frames / 50 a second

  PlayClock back;
  back.Start(40, -1, 1000, 25.0, 0, 0);
  back.Hold();
  back.Stop(700);
  EXPECT_NEAR(back.Exact(900), 40, 1e-9);
}

TEST(PlayClock, TheTimeToTheNextFrameIsWhenTheFrameNumberChanges) {
  struct Case {
    double from;
    int direction, speed;
    double afterMs, wantMs;
  } cases[] = {
      {0, 1, 1000, 0, 40},       // 25 fps: a frame every 40 ms
      {0, 1, 1000, 30, 10},
      {0, 1, 1000, 40, 40},      // on a frame's time, the one after it
      {10, 1, 2000, 5, 15},      // twice the speed: every 20 ms
      {50, -1, 1000, 0, 40},     // backward, from a whole frame to the one before
      {50, -1, 1000, 25, 15},
      {10.5, 1, 1000, 0, 20},    // from between two frames
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.from << " " << c.direction << " " << c.speed << " " << c.afterMs);
    PlayClock clock;
    clock.Start(c.from, c.direction, c.speed, 25.0, c.direction > 0 ? 1000 : 0, 1000.0);
    const double now = 1000.0 + c.afterMs;
    const double wait = clock.MsToNextFrame(now);
    EXPECT_NEAR(wait, c.wantMs, 1e-6);
    EXPECT_NE(clock.Frame(now + wait + 1e-3), clock.Frame(now)) << "the frame changes then";
    EXPECT_EQ(clock.Frame(now + wait - 1e-3), clock.Frame(now)) << "and not before";
  }
  PlayClock clock;
  clock.Start(0, 1, 1000, 25.0, 100, 1000.0);
  EXPECT_NEAR(clock.MsToNextFrame(990.0), 50, 1e-6) << "a start still to come waits for it";
  clock.Hold();
  EXPECT_TRUE(std::isinf(clock.MsToNextFrame(1000.0))) << "held: no frame comes";
  clock.Stop(1000.0);
  EXPECT_TRUE(std::isinf(clock.MsToNextFrame(1000.0)));
}

}  // namespace
}  // namespace dev
