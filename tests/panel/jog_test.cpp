// The jog dial through its handlers and ticks on the recording backend.
#include <cmath>
#include <numbers>

#include "platform/colors.h"
#include "tests/panel/ring_fixture.h"

namespace orb {
namespace {

using testing::RingFixture;

class Jog : public RingFixture {
 protected:
  Jog() {
    OneUnitPerPixel(f.Picture1, 40, 40);  // the dot's pixels can be read at dial places
    p.st.DialAngle = float(std::atan(1.0));
  }
  // The pointer at an angle on the knob, clockwise from the top, in degrees.
  void MoveTo(double degrees, double radius = 15) {
    const double a = (degrees - 90) * std::numbers::pi / 180;
    JogMouseMove(p, 1, 0, float(20 + radius * std::cos(a)), float(20 + radius * std::sin(a)));
  }
  // The frames stepped since the last Clear: the recorded movie stands at kPosition, so each seek
  // names the step.
  int Stepped() const {
    int sum = 0;
    for (const QString& c : rec.Sent())
      if (c.startsWith(QStringLiteral("seek MovieFile wait to ")))
        sum += c.mid(23).toInt() - kPosition;
    return sum;
  }
  bool Dark(int x, int y) {
    const QImage& s = f.Picture1.Surface();
    return s.valid(x, y) && qAlpha(s.pixel(x, y)) == 255 && ui::ColorRefFromRgb(s.pixel(x, y)) == 0;
  }
  // The dial turned through a list of angles, one tick each.
  int Turn(double from, double to, double by) {
    rec.Clear();
    for (double a = from; by > 0 ? a <= to : a >= to; a += by) {
      MoveTo(a);
      JogTick(p);
    }
    return Stepped();
  }
};

// e = floor(100 x angle): each row's bounds are inclusive and the first row that holds e wins.
TEST_F(Jog, SectorsFollowTheTableAtItsBounds) {
  struct Case { int e; int16_t right, left; };
  const Case cases[] = {
      {-158, 1, 9}, {-157, 1, 9}, {-126, 1, 9}, {-125, 1, 9}, {-124, 2, 10}, {-78, 2, 10},
      {-77, 3, 11}, {-38, 3, 11},  {-37, 4, 12}, {-1, 4, 12},   {0, 4, 12},    {1, 5, 13},
      {38, 5, 13},  {39, 6, 14},   {78, 6, 14},  {79, 7, 15},   {125, 7, 15},  {126, 8, 16},
      {156, 8, 16}, {157, 8, 16},
  };
  for (const Case& c : cases) {
    const float angle = float((c.e + 0.5) / 100.0);
    ASSERT_EQ(int(std::floor(100.0 * double(angle))), c.e);
    EXPECT_EQ(DialSectorOf(angle, true), c.right) << c.e;
    EXPECT_EQ(DialSectorOf(angle, false), c.left) << c.e;
  }
}

TEST_F(Jog, AFullTurnStepsSixteenFramesEitherWay) {
  Opened();
  JogMouseDown(p, 1, 0, 0, 0);
  MoveTo(5);
  JogTick(p);
  EXPECT_EQ(Turn(5, 365, 7.5), 16);     // clockwise, a third of a sector a tick
  EXPECT_EQ(Turn(365, 5, -22.5), -16);  // anticlockwise, one sector a tick
  EXPECT_EQ(Turn(5, 725, 40), 32);      // two turns, up to three sectors a tick
  JogMouseUp(p, 1, 0, 0, 0);
  EXPECT_FALSE(f.TimerKoma.Enabled());
}

TEST_F(Jog, SectorStepsTakeTheShortWayAcrossTheTop) {
  struct Case { double from, to; int steps; };
  const Case cases[] = {
      {5, -5, -1},     // sector 1 to 16
      {-5, 5, 1},      // 16 to 1
      {5, 185, 0},     // eight sectors: half a turn has no direction
      {185, 5, 0},
      {5, 163, 7},     // seven one way
      {5, 208, -7},    // nine the other way is seven back across the top
      {100, 80, -1},   // across the right-hand middle
  };
  Opened();
  JogMouseDown(p, 1, 0, 0, 0);
  for (const Case& c : cases) {
    MoveTo(c.from);
    JogTick(p);
    rec.Clear();
    MoveTo(c.to);
    JogTick(p);
    EXPECT_EQ(Stepped(), c.steps) << c.from << " to " << c.to;
  }
}

TEST_F(Jog, ThePointerStraightAboveOrBelowPutsTheDotThereWithoutAStep) {
  Opened();
  JogMouseDown(p, 1, 0, 0, 0);
  MoveTo(30);
  JogTick(p);
  const float angle = p.st.DialAngle;
  rec.Clear();
  JogMouseMove(p, 1, 0, 20, 39);
  JogTick(p);
  EXPECT_TRUE(Dark(20, 32));
  EXPECT_FALSE(Dark(20, 8));
  JogMouseMove(p, 1, 0, 20, 1);
  JogTick(p);
  EXPECT_TRUE(Dark(20, 8));
  EXPECT_FALSE(Dark(20, 32));
  EXPECT_TRUE(rec.Sent().isEmpty());
  EXPECT_EQ(p.st.DialAngle, angle);
}

TEST_F(Jog, TheDotIsDrawnOnTheOrbitAtThePointersAngle) {
  struct Case { float x, y; int dotX, dotY; };
  const Case cases[] = {
      {40, 20, 32, 20},   // right: 20 + floor(12.3)
      {0, 20, 8, 20},     // left: 20 - floor(12.3 cos 0)
      {30, 30, 28, 28},   // lower right: floor(8.697) = 8
      {10, 10, 12, 12},   // upper left
  };
  Opened();
  JogMouseDown(p, 1, 0, 0, 0);
  for (const Case& c : cases) {
    JogMouseMove(p, 1, 0, c.x, c.y);
    JogTick(p);
    EXPECT_TRUE(Dark(c.dotX, c.dotY)) << c.x << "," << c.y;
    EXPECT_TRUE(Dark(c.dotX + 5, c.dotY) && Dark(c.dotX - 5, c.dotY)) << c.x << "," << c.y;
    EXPECT_FALSE(Dark(c.dotX + 8, c.dotY) || Dark(c.dotX - 8, c.dotY)) << c.x << "," << c.y;
  }
}

TEST_F(Jog, APressWithoutAMoveStepsNothingAndLeavesTheDot) {
  Opened();
  JogMouseDown(p, 1, 0, 0, 0);
  MoveTo(100);
  JogTick(p);
  JogMouseUp(p, 1, 0, 0, 0);
  const QImage before = f.Picture1.Surface().copy();
  rec.Clear();
  JogMouseDown(p, 1, 0, 0, 0);
  JogTick(p);
  JogTick(p);
  JogMouseUp(p, 1, 0, 0, 0);
  EXPECT_EQ(Stepped(), 0);
  EXPECT_EQ(f.Picture1.Surface(), before);
  // The ring's drag leaves its own units in the pointer fields: the dial does not read them.
  ShuttleMouseDown(p, 1, 0, 650, 200);
  ShuttleMouseUp(p, 1, 0, 650, 200);
  rec.Clear();
  JogMouseDown(p, 1, 0, 0, 0);
  JogTick(p);
  JogMouseUp(p, 1, 0, 0, 0);
  EXPECT_EQ(Stepped(), 0);
  EXPECT_EQ(f.Picture1.Surface(), before);
}

TEST_F(Jog, APlayingMovieStopsForTheDragAndResumes) {
  struct Case { int16_t stopped; QStringList atPress, atRelease; };
  const Case cases[] = {
      {0, {"stop MovieFile"}, {"play MovieFile "}},
      {1, {}, {}},
  };
  for (const Case& c : cases) {
    Opened();
    p.st.Stopped = c.stopped;
    rec.Clear();
    JogMouseDown(p, 1, 0, 0, 0);
    EXPECT_EQ(Moves(), c.atPress);
    EXPECT_TRUE(f.TimerKoma.Enabled());
    rec.Clear();
    JogMouseUp(p, 1, 0, 0, 0);
    EXPECT_EQ(Moves(), c.atRelease);
    EXPECT_FALSE(f.TimerKoma.Enabled());
  }
}

TEST_F(Jog, OnlyTheLeftButtonCounts) {
  Opened();
  p.st.Stopped = 0;
  for (int b : {2, 4}) JogMouseDown(p, b, 0, 0, 0);
  EXPECT_FALSE(f.TimerKoma.Enabled());
  JogMouseDown(p, 1, 0, 0, 0);
  JogMouseUp(p, 2, 0, 0, 0);
  EXPECT_TRUE(f.TimerKoma.Enabled());
  p.st.DragX = 3;
  JogMouseMove(p, 2, 0, 30, 30);  // a move without the left button held
  EXPECT_EQ(p.st.DragX, 3);
  JogMouseMove(p, 3, 0, 30, 30);  // left and right held
  EXPECT_EQ(p.st.DragX, 30);
  JogMouseUp(p, 1, 0, 0, 0);
  EXPECT_FALSE(f.TimerKoma.Enabled());
}

// Without a movie the dot follows the pointer and nothing is sent.
TEST_F(Jog, WithoutAMovieTheDotStillFollows) {
  JogMouseDown(p, 1, 0, 0, 0);
  JogMouseMove(p, 1, 0, 40, 20);
  JogTick(p);
  JogMouseUp(p, 1, 0, 0, 0);
  EXPECT_TRUE(Dark(32, 20));
  EXPECT_TRUE(rec.Sent().isEmpty());
  EXPECT_FALSE(f.TimerKoma.Enabled());
}

// On an "MPG" movie with hardware MPEG every step back goes back at least 30 frames.
TEST_F(Jog, HardwareMpegStepsBackThirty) {
  Opened(1000, QStringLiteral("MPG"));
  p.st.HardMpeg = 1;
  JogMouseDown(p, 1, 0, 0, 0);
  MoveTo(50);
  JogTick(p);
  EXPECT_EQ(Turn(50, 5, -22.5), -60);  // two sectors back, one a tick
  EXPECT_EQ(Turn(5, 50, 22.5), 2);
}

}  // namespace
}  // namespace orb
