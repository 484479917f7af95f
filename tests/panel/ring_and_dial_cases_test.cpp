// The shuttle ring and the jog dial in the cases a change most easily breaks: the second press of
// a double click (which arrives only as the double click) takes hold of either; a ring tick
// without a movie tilts the ring and leaves the lamps as they are; a release without a movie puts
// the lamps out and still shows the user's speed in an open control panel.
#include <string>
#include <QCoreApplication>
#include <QEvent>

#include "sidewindows/form_control.h"
#include "sidewindows/sidewindows.h"
#include "startup/startup.h"
#include "tests/panel/ring_fixture.h"

namespace orb {
namespace {

using testing::RingFixture;

class RingAndDial : public RingFixture {
 protected:
  RingAndDial() {
    WireWindows(p);
    f.Timer1.SetEnabled(false);
    f.Unload = nullptr;
    f.Deactivate = nullptr;
  }
  ~RingAndDial() override {
    UnloadControlPanel(p);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  }
};

// Press, release, then the double click: the ring is held again as by a press, and its ticks
// play; the release lets go.
TEST_F(RingAndDial, TheRingsDoubleClickTakesHold) {
  Opened();
  p.st.Stopped = 0;  // playing: the left button is speed mode
  RingPress(1, 1450, 200);
  RingRelease(1);
  ASSERT_FALSE(f.TimerJog.Enabled());
  ShuttleMouseMove(p, 0, 0, 1450, 200);  // the pointer still over the place of the press
  rec.Clear();
  ASSERT_TRUE(f.Image2.DblClick);
  f.Image2.DblClick();
  EXPECT_TRUE(f.TimerJog.Enabled()) << "the second press was lost";
  EXPECT_EQ(p.st.ShuttleSpeedMode, 1);
  ShuttleTimerTick(p);
  // 900 right of the reference point: forward at 700.
  EXPECT_EQ(Moves().mid(Moves().size() - 2), (QStringList{"play MovieFile ", "set MovieFile speed 700"}));
  EXPECT_EQ(Ring(), "right");
  RingRelease(1);
  EXPECT_FALSE(f.TimerJog.Enabled());
  EXPECT_EQ(Moves().last(), QStringLiteral("play MovieFile "));
}

TEST_F(RingAndDial, TheDialsDoubleClickTakesHold) {
  Opened();
  p.st.Stopped = 0;
  JogMouseDown(p, 1, 0, 0, 0);
  JogMouseUp(p, 1, 0, 0, 0);
  ASSERT_FALSE(f.TimerKoma.Enabled());
  rec.Clear();
  ASSERT_TRUE(f.Picture1.DblClick);
  f.Picture1.DblClick();
  EXPECT_TRUE(f.TimerKoma.Enabled()) << "the second press was lost";
  EXPECT_EQ(Moves(), (QStringList{"stop MovieFile"})) << "the playing movie stops for the turn";
  JogMouseUp(p, 1, 0, 0, 0);
  EXPECT_FALSE(f.TimerKoma.Enabled());
}

// Without a movie a tick only tilts the ring: lamps lit before stay lit, none lights.
TEST_F(RingAndDial, AnIdleRingTickLightsNoLamp) {
  const struct {
    int16_t level, range;
  } looks[] = {{0, 1}, {3, 2}, {-4, 3}};
  for (const auto& look : looks) {
    SCOPED_TRACE(std::to_string(look.level) + " " + std::to_string(look.range));
    ShowShuttleLamps(p, look.level, look.range);
    const std::string before = Lamps();
    RingPress(1, 1950, 200);  // far right: a movie would light five lamps
    ShuttleTimerTick(p);
    EXPECT_EQ(Ring(), "right");
    EXPECT_EQ(Lamps(), before);
    RingMove(100, 200, 1);  // far left
    ShuttleTimerTick(p);
    EXPECT_EQ(Ring(), "left");
    EXPECT_EQ(Lamps(), before);
    EXPECT_TRUE(rec.Sent().isEmpty());
    RingRelease(2);
    EXPECT_EQ(Lamps(), kAllOff);
  }
}

// A release without a movie writes the user's speed into the open panel's speed box.
TEST_F(RingAndDial, AReleaseWithoutAMovieStillShowsTheSpeed) {
  ShowControlPanel(p);
  ASSERT_NE(p.win.formControl, nullptr);
  p.st.Speed = 1500;  // the user's speed, which the box no longer shows
  p.win.formControl->TxtSpeed.SetText(QStringLiteral("7000"));
  rec.Clear();
  RingPress(1, 1950, 200);
  ShuttleTimerTick(p);
  RingRelease(2);
  EXPECT_EQ(p.win.formControl->TxtSpeed.Text(), QStringLiteral("1500"));
  EXPECT_EQ(Lamps(), kAllOff);
  EXPECT_EQ(Ring(), "center");
  EXPECT_TRUE(Moves().isEmpty());
}

}  // namespace
}  // namespace orb
