// The shuttle ring through its handlers and ticks on the recording backend.
#include <random>

#include "sidewindows/form_control.h"
#include "sidewindows/sidewindows.h"
#include "tests/panel/ring_fixture.h"

namespace orb {
namespace {

using testing::RingFixture;

class Shuttle : public RingFixture {
 protected:
  // A movie that plays forward (speed mode for the left button).
  void Playing(const QString& kind = QStringLiteral("AVI")) {
    Opened(1000, kind);
    p.st.Stopped = 0;
  }
  QString Speed(int32_t s) const { return QStringLiteral("set MovieFile speed ") + QString::number(s); }
  QString SeekTo(int32_t n) const { return QStringLiteral("seek MovieFile wait to ") + QString::number(n); }
  const QString kPlay = QStringLiteral("play MovieFile ");
  const QString kReversePlay = QStringLiteral("play MovieFile  reverse ");
  const QString kStop = QStringLiteral("stop MovieFile");
};

struct SwapCase {
  int16_t open, stopped;
  const char* kind;
  int button;
  int16_t mapped, speedMode;
  QStringList moves;  // at the press
};

TEST_F(Shuttle, PressSwapsTheButtonsOfAStoppedMovieAndStopsAPlayingOne) {
  const SwapCase cases[] = {
      {1, 1, "AVI", 1, 2, 0, {}},
      {1, 1, "AVI", 2, 1, 1, {}},
      {1, 1, "AVI", 4, 4, 0, {}},
      {1, 0, "AVI", 1, 1, 1, {"stop MovieFile"}},
      {1, 0, "AVI", 2, 2, 0, {"stop MovieFile"}},
      {1, 0, "MPG", 1, 2, 0, {"stop MovieFile"}},
      {1, 1, "MPG", 2, 2, 0, {}},
      {1, 1, "WAV", 1, 2, 0, {}},
      {0, 1, "AVI", 1, 1, 1, {}},  // no swap without a movie
      {0, 1, "", 2, 2, 0, {}},
  };
  for (const SwapCase& c : cases) {
    SCOPED_TRACE(std::string(c.kind) + " open " + std::to_string(c.open) + " stopped " +
                 std::to_string(c.stopped) + " button " + std::to_string(c.button));
    rec.Clear();
    f.TimerJog.SetEnabled(false);
    p.st.FileOpen = c.open;
    p.st.Stopped = c.stopped;
    p.st.DeviceKind = QString::fromLatin1(c.kind);
    p.st.Reverse = 1;
    p.st.SavedReverse = 0;
    f.WasStopped = int16_t(1 - c.stopped);
    RingPress(c.button, 700, 260);
    EXPECT_EQ(p.st.ShuttleButton, c.mapped);
    EXPECT_EQ(p.st.ShuttleSpeedMode, c.speedMode);
    EXPECT_EQ(Moves(), c.moves);
    EXPECT_EQ(f.WasStopped, c.stopped);
    EXPECT_EQ(p.st.SavedReverse, 1);
    EXPECT_TRUE(f.TimerJog.Enabled());
    EXPECT_EQ(p.st.DragX, 700);
    EXPECT_EQ(p.st.DragY, 260);
  }
}

TEST_F(Shuttle, ThePointerCountsFifteenthsOfAScreenPixel) {
  struct Case { int tx, ty; float x, y, dragX, dragY; };
  const Case cases[] = {
      {15, 15, 550, 200, 550, 200},
      {12, 12, 1200, 300, 1500, 375},  // 120 dots an inch: twips x 15 / 12
      {12, 10, 100.4f, 7, 125, 10},    // rounded, then divided whole (1506 / 12, 105 / 10)
      {15, 15, -37.5f, -1000, -37, -1000},  // 562.5 rounds to even, -562 / 15 cuts toward zero
  };
  Opened();
  for (const Case& c : cases) {
    ui::OverrideTwipsPerPixel(c.tx, c.ty);
    f.TimerJog.SetEnabled(false);
    RingPress(1, c.x, c.y);
    EXPECT_EQ(p.st.DragX, c.dragX) << c.x;
    EXPECT_EQ(p.st.DragY, c.dragY) << c.y;
    p.st.DragX = p.st.DragY = 0;
    RingMove(c.x, c.y, 2);  // a move with any button held converts alike
    EXPECT_EQ(p.st.DragX, c.dragX) << c.x;
    EXPECT_EQ(p.st.DragY, c.dragY) << c.y;
  }
  RingMove(900, 900, 0);  // a move without a button changes nothing
  EXPECT_NE(p.st.DragX, 900);
}

struct SpeedCase {
  float x, y;
  QString play;  // the play command of the tick
  int32_t speed;
  const char* ring;
  const char* lamps;
};

TEST_F(Shuttle, SpeedModePlaysInTheDragsDirectionAtTheDistancesSpeed) {
  const QString fwd = kPlay, back = kReversePlay;
  const SpeedCase cases[] = {
      // At the reference point dx = 0 counts as left: backwards at 100, lamp 1 on the right.
      {550, 200, back, 100, "center", "11 11 11 11 11 14 17 16 16 16 16"},
      {560, 200, fwd, 100, "center", "11 11 11 11 11 14 17 16 16 16 16"},
      {500, 200, back, 100, "center", "11 11 11 11 11 14 17 16 16 16 16"},
      {650, 200, fwd, 100, "right", "11 11 11 11 11 14 17 16 16 16 16"},
      {949, 200, fwd, 100, "right", "11 11 11 11 11 14 17 16 16 16 16"},
      {950, 200, fwd, 200, "right", "11 11 11 11 11 14 17 16 16 16 16"},
      {1150, 200, fwd, 400, "right", "11 11 11 11 11 14 17 17 16 16 16"},
      {1250, 200, fwd, 500, "right", "11 11 11 11 11 14 17 17 17 16 16"},
      {1750, 200, fwd, 1000, "right", "11 11 11 11 11 14 17 17 17 17 17"},
      // 1300 away: 1100, second range at level 1; 1900 away: 1700 at level 4.
      {1850, 200, fwd, 1100, "right", "11 11 11 11 11 14 18 17 17 17 17"},
      {2450, 200, fwd, 1700, "right", "11 11 11 11 11 14 18 18 18 18 17"},
      {-750, 200, back, 1100, "left", "12 12 12 12 13 14 16 16 16 16 16"},
      {450, 200, back, 100, "left", "11 11 11 11 12 14 16 16 16 16 16"},
      {550, 1200, back, 800, "center", "11 11 11 11 11 14 17 17 17 17 16"},  // straight down
      {70550, 200, fwd, 60000, "right", "11 11 11 11 11 14 18 18 18 18 18"},
  };
  for (const SpeedCase& c : cases) {
    SCOPED_TRACE(std::to_string(c.x) + "," + std::to_string(c.y));
    Playing();
    f.TimerJog.SetEnabled(false);
    RingPress(1, c.x, c.y);
    rec.Clear();
    ShuttleTimerTick(p);
    EXPECT_EQ(Moves(), (QStringList{c.play, Speed(c.speed)}));
    EXPECT_EQ(p.st.Reverse, c.play == back ? 1 : 0);
    EXPECT_EQ(Ring(), c.ring);
    EXPECT_EQ(Lamps(), c.lamps);
    EXPECT_EQ(f.TimerJog.Interval(), 10);  // speed mode leaves the interval alone
  }
}

struct FrameCase {
  float x, y;
  int interval;
  QString seek;
  const char* ring;
  const char* lamps;
};

TEST_F(Shuttle, FrameModeStepsAtTheZonesPace) {
  const FrameCase cases[] = {
      {550, 200, 100, SeekTo(500), "center", "11 11 11 11 11 15 16 16 16 16 16"},  // zone 0 steps 0
      {700, 200, 500, SeekTo(501), "right", "11 11 11 11 11 15 16 16 16 16 16"},
      {800, 200, 300, SeekTo(501), "right", "11 11 11 11 11 14 17 16 16 16 16"},
      {900, 200, 200, SeekTo(501), "right", "11 11 11 11 11 14 17 17 16 16 16"},
      {1000, 200, 100, SeekTo(501), "right", "11 11 11 11 11 14 17 17 17 16 16"},
      {1100, 200, 50, SeekTo(501), "right", "11 11 11 11 11 14 17 17 17 17 16"},
      {1199.4f, 200, 20, SeekTo(501), "right", "11 11 11 11 11 14 17 17 17 17 17"},
      {1249, 226, 20, SeekTo(501), "right", "11 11 11 11 11 14 17 17 17 17 17"},  // 699.48: zone 6
      {1249, 227, 10, SeekTo(501), "right", "11 11 11 11 11 14 18 17 17 17 17"},  // 699.52 rounds to zone 7
      {1300, 200, 10, SeekTo(501), "right", "11 11 11 11 11 14 18 17 17 17 17"},     // 750: 1 frame every 10 ms
      {1750, 200, 10, SeekTo(506), "right", "11 11 11 11 11 14 18 18 17 17 17"},     // 1200: 6 frames, level 2
      {-650, 200, 10, SeekTo(494), "left", "12 12 12 13 13 14 16 16 16 16 16"},
      {480, 200, 100, SeekTo(500), "center", "11 11 11 11 11 15 16 16 16 16 16"},
      // Within 100 of the line the lamps show the right side while the steps go back.
      {500, 500, 200, SeekTo(499), "center", "11 11 11 11 11 14 17 17 16 16 16"},
      {36550, 200, 10, SeekTo(854), "right", "11 11 11 11 11 14 18 18 18 18 18"},
      {1e9f, 200, 10, QStringLiteral("seek MovieFile to end"), "right", "11 11 11 11 11 14 18 18 18 18 18"},
  };
  for (const FrameCase& c : cases) {
    SCOPED_TRACE(std::to_string(c.x) + "," + std::to_string(c.y));
    Opened();
    f.TimerJog.SetEnabled(false);
    RingPress(1, c.x, c.y);  // left on a stopped movie: frame mode
    rec.Clear();
    ShuttleTimerTick(p);
    EXPECT_EQ(Moves(), (QStringList{c.seek}));
    EXPECT_EQ(f.TimerJog.Interval(), c.interval);
    EXPECT_EQ(Ring(), c.ring);
    EXPECT_EQ(Lamps(), c.lamps);
  }
}

TEST_F(Shuttle, SpeedModeTicksAtTheIntervalFrameModeLeft) {
  Opened();
  RingPress(1, 700, 200);  // frame mode, zone 1
  ShuttleTimerTick(p);
  EXPECT_EQ(f.TimerJog.Interval(), 500);
  RingRelease(1);
  p.st.Stopped = 0;
  RingPress(1, 1850, 200);  // speed mode
  ShuttleTimerTick(p);
  EXPECT_EQ(f.TimerJog.Interval(), 500);
  EXPECT_TRUE(f.TimerJog.Enabled());
}

struct LampCase {
  int16_t level, range;
  const char* lamps;
};

TEST_F(Shuttle, LampsShowEveryLook) {
  const LampCase cases[] = {
      {0, 1, "11 11 11 11 11 14 16 16 16 16 16"},   // all off
      {0, 2, "11 11 11 11 11 15 16 16 16 16 16"},   // the green centre
      {3, 2, "11 11 11 11 11 14 17 17 17 16 16"},   // green on dark
      {-3, 2, "11 11 12 12 12 14 16 16 16 16 16"},
      {2, 3, "11 11 11 11 11 14 18 18 17 17 17"},   // yellow, the rest of the side green
      {-2, 3, "12 12 12 13 13 14 16 16 16 16 16"},
      {5, 3, "11 11 11 11 11 14 18 18 18 18 18"},
      {9, 2, "11 11 11 11 11 14 17 17 17 17 17"},   // clamped to 5
      {-32768, 3, "13 13 13 13 13 14 16 16 16 16 16"},
      {1, 7, "11 11 11 11 11 14 0 0 0 0 0"},       // no picture for such a range: those lamps keep theirs
      {0, -20, "11 11 11 11 11 0 16 16 16 16 16"},
  };
  for (const LampCase& c : cases) {
    for (int k = 0; k <= 10; ++k) f.arrow[size_t(k)]->SetPicture(QImage());
    ShowShuttleLamps(p, c.level, c.range);
    EXPECT_EQ(Lamps(), c.lamps) << c.level << "," << c.range;
  }
}

struct ReleaseCase {
  int16_t stopped, reverse;
  int button;
  QStringList moves;  // at the release, after a tick to the left
};

TEST_F(Shuttle, ReleaseRestoresSpeedDirectionAndPlayState) {
  const ReleaseCase cases[] = {
      {0, 0, 1, {"set MovieFile speed 1300", "play MovieFile "}},           // speed mode
      {0, 1, 1, {"set MovieFile speed 1300", "play MovieFile  reverse "}},
      {1, 0, 2, {"set MovieFile speed 1300", "stop MovieFile"}},            // speed mode, swapped
      {0, 1, 2, {"play MovieFile  reverse "}},                              // frame mode
      {1, 0, 1, {"stop MovieFile"}},
  };
  for (const ReleaseCase& c : cases) {
    SCOPED_TRACE(std::to_string(c.stopped) + " " + std::to_string(c.reverse) + " " + std::to_string(c.button));
    Opened();
    p.st.Speed = 1300;
    p.st.Stopped = c.stopped;
    p.st.Reverse = c.reverse;
    RingPress(c.button, -900, 200);
    ShuttleTimerTick(p);
    rec.Clear();
    RingRelease(c.button);
    EXPECT_EQ(Moves(), c.moves);
    EXPECT_FALSE(f.TimerJog.Enabled());
    EXPECT_EQ(p.st.Reverse, c.reverse);
    EXPECT_EQ(p.st.Stopped, c.stopped);
    EXPECT_EQ(Ring(), "center");
    EXPECT_EQ(Lamps(), kAllOff);
  }
}

TEST_F(Shuttle, TheOpenControlPanelShowsTheSpeedInForce) {
  Playing();
  p.st.ScrollWidthIndex = 1;
  p.st.SpeedScroll = 130;  // the panel's bar gives the user's speed 1300
  ShowControlPanel(p);
  ASSERT_NE(p.win.formControl, nullptr);
  ASSERT_EQ(p.st.ControlOpen, 1);
  ASSERT_EQ(p.st.Speed, 1300);
  RingPress(1, 2450, 200);
  ShuttleTimerTick(p);
  EXPECT_EQ(p.win.formControl->TxtSpeed.Text(), QStringLiteral("1700"));
  RingRelease(1);
  EXPECT_EQ(p.win.formControl->TxtSpeed.Text(), QStringLiteral("1300"));
  UnloadControlPanel(p);
}

// Worked example: a stopped movie dragged with the left button steps and never plays.
TEST_F(Shuttle, AStoppedMovieDraggedLeftNeverPlays) {
  Opened();
  RingPress(1);
  for (float x : {700.f, 1300.f, -200.f, 550.f}) {
    RingMove(x, 200);
    ShuttleTimerTick(p);
  }
  RingRelease(1);
  for (const QString& c : Moves()) EXPECT_FALSE(c.startsWith(QStringLiteral("play"))) << c.toStdString();
  EXPECT_EQ(Moves().last(), kStop);
  EXPECT_EQ(p.st.Stopped, 1);
}

TEST_F(Shuttle, ShiftReleaseLocksUntilAPlainReleaseOfThePressButton) {
  Playing();
  RingPress(1, 1850, 200);
  ShuttleTimerTick(p);
  RingRelease(1, 1);  // Shift alone: locked at 1100
  EXPECT_TRUE(f.TimerJog.Enabled());
  rec.Clear();
  ShuttleTimerTick(p);
  EXPECT_EQ(Moves(), (QStringList{kPlay, Speed(1100)}));
  // Locked: a press is ignored, but its drag moves the pointer the ticks use.
  rec.Clear();
  RingPress(2, 2450, 200);
  EXPECT_TRUE(Moves().isEmpty());
  EXPECT_EQ(p.st.ShuttleButton, 1);
  RingMove(2450, 200, 2);
  ShuttleTimerTick(p);
  EXPECT_EQ(Moves(), (QStringList{kPlay, Speed(1700)}));
  RingRelease(2);  // another button: ignored
  RingRelease(1, 3);  // Shift with Ctrl is not Shift alone: the ring ends
  EXPECT_FALSE(f.TimerJog.Enabled());
  EXPECT_EQ(Moves().mid(2), (QStringList{Speed(1000), kPlay}));
}

TEST_F(Shuttle, AReleaseOfAnotherButtonIsIgnored) {
  Opened();
  RingPress(1);  // stopped AVI: left maps to 2
  RingRelease(4);
  RingRelease(2);  // maps to 1
  EXPECT_TRUE(f.TimerJog.Enabled());
  RingRelease(1);
  EXPECT_FALSE(f.TimerJog.Enabled());
  rec.Clear();
  RingRelease(1);  // nothing to end
  EXPECT_TRUE(rec.Sent().isEmpty());
}

// On an "MPG" movie both buttons step; with hardware MPEG a step back goes back 30 frames.
TEST_F(Shuttle, MpegStepsWithEitherButton) {
  for (int button : {1, 2}) {
    Playing(QStringLiteral("MPG"));
    p.st.HardMpeg = 1;
    RingPress(button, 250, 200);  // zone 3 to the left
    EXPECT_EQ(p.st.ShuttleSpeedMode, 0);
    rec.Clear();
    ShuttleTimerTick(p);
    EXPECT_EQ(Moves(), (QStringList{SeekTo(470)}));
    RingRelease(button);
    EXPECT_FALSE(f.TimerJog.Enabled());
  }
}

TEST_F(Shuttle, WithoutAMovieTheRingOnlyTilts) {
  p.st.Reverse = 1;
  RingPress(1, 100, 200);
  ShuttleTimerTick(p);
  EXPECT_EQ(Ring(), "left");
  RingMove(700, 200);
  ShuttleTimerTick(p);
  EXPECT_EQ(Ring(), "right");
  RingMove(600, 200);
  ShuttleTimerTick(p);
  EXPECT_EQ(Ring(), "center");
  RingMove(700, 200);
  ShuttleTimerTick(p);
  RingRelease(2);  // no movie: no swap, and every kind maps to 2 (DeviceKind is empty)
  EXPECT_TRUE(rec.Sent().isEmpty());
  EXPECT_FALSE(f.TimerJog.Enabled());
  EXPECT_EQ(Ring(), "center");
  EXPECT_EQ(Lamps(), kAllOff);
  EXPECT_EQ(p.st.Reverse, 1);
}

// A movie that opens or closes while the ring is held changes what the buttons map to: the
// press's own button still ends the ring.
TEST_F(Shuttle, ThePressButtonEndsTheRingWhenTheMovieChangedMeanwhile) {
  Opened();
  RingPress(1);  // stopped AVI: frame mode, mapped 2
  p.st.FileOpen = 0;
  RingRelease(1);  // would map to 1 now
  EXPECT_FALSE(f.TimerJog.Enabled());
  p.st.DeviceKind.clear();
  RingPress(1);  // no movie: mapped 2
  Opened();
  p.st.Stopped = 0;
  f.WasStopped = 0;
  RingRelease(1);
  EXPECT_FALSE(f.TimerJog.Enabled());
}

// Presses, moves, releases and ticks in any order, any buttons, with Shift or not, a movie opening
// and closing: once every button is let go without Shift the ring has ended and the movie plays
// at the user's speed.
TEST_F(Shuttle, AnyOrderOfEventsEndsAtTheUsersSpeed) {
  std::mt19937 random(12345);
  const int buttons[] = {1, 2, 4};
  for (int round = 0; round < 200; ++round) {
    rec.Clear();
    Opened(1000, round % 5 == 0 ? QStringLiteral("MPG") : QStringLiteral("AVI"));
    p.st.Stopped = int16_t(random() % 2);
    p.st.Speed = 1000 + 100 * int32_t(random() % 5);
    QString speedInForce = Speed(p.st.Speed);
    for (int n = 0; n < 30; ++n) {
      const int b = buttons[random() % 3];
      switch (random() % 7) {
        case 0: RingPress(b, float(random() % 3000) - 900, float(random() % 800)); break;
        case 1: RingRelease(b, int(random() % 2)); break;
        case 2: RingMove(float(random() % 3000) - 900, float(random() % 800), b); break;
        case 3:
        case 4:
          if (f.TimerJog.Enabled()) ShuttleTimerTick(p);
          break;
        case 5: p.st.FileOpen = 0; break;
        case 6:  // a movie opens: the open sets the user's speed
          if (p.st.FileOpen == 0) {
            p.st.FileOpen = 1;
            rec.Clear();
            mci::mciExecute(Speed(p.st.Speed));
          }
          break;
      }
    }
    for (int b : buttons) RingRelease(b);
    EXPECT_FALSE(f.TimerJog.Enabled()) << "round " << round;
    for (const QString& c : rec.Sent())
      if (c.startsWith(QStringLiteral("set MovieFile speed "))) speedInForce = c;
    if (p.st.FileOpen == 1) {
      EXPECT_EQ(speedInForce, Speed(p.st.Speed)) << "round " << round;
    }
    f.TimerJog.SetEnabled(false);
  }
}

}  // namespace
}  // namespace orb
