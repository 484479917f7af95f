/*
 * Checks the four transport buttons, play, reverse, rewind and forward, by calling their mouse
 * handlers and comparing the device commands that come out. A case puts the player into a known
 * state, raises presses and releases, then compares the recorded command strings, the pictures on
 * the buttons and the play, reverse and held flags. The recorder both logs commands and gives
 * scripted answers to status queries, so the answers must be in place before the events are
 * raised. Longer scenarios cover a movie closed in mid-wind, jumps in very long movies, double
 * clicks and overlapping winds.
 */
#include "tests/engine/engine_fixture.h"

#include "panel/panel.h"

namespace orb {
namespace {

const QString kPos = QStringLiteral("status MovieFile position");
const QString kMode = QStringLiteral("status MovieFile mode");

// The values index the handler tables in Raise, so their order must match the order of the
// functions there.
enum Which { Play, Rev, Rew, Fwd };

// One mouse event. Buttons are 1 left, 2 right, 4 middle; the shift bits are 1 Shift, 2 Ctrl, 4
// Alt, so 3 is Ctrl with Shift. With the defaults, {Rew, true} is a plain left press.
struct Event {
  Which which;
  bool down;
  int button = 1;
  int shift = 0;
};

class Transport : public testing::PlayerFixture {
 protected:
  // Pictures finds a holder by comparing images, so the holders get colours that differ from one
  // another; two alike would be reported under the first one's name. The scripted position of 500
  // is the starting point of the jumps below.
  Transport() {
    f.ImgPlayOn.SetPicture(testing::Swatch(qRgb(0, 0, 200)));
    f.ImgRplayOn.SetPicture(testing::Swatch(qRgb(1, 1, 1)));
    f.ImgRplayOff.SetPicture(testing::Swatch(qRgb(2, 2, 2)));
    f.ImgTopOn.SetPicture(testing::Swatch(qRgb(3, 3, 3)));
    f.ImgTopOff.SetPicture(testing::Swatch(qRgb(4, 4, 4)));
    f.ImgLastOn.SetPicture(testing::Swatch(qRgb(5, 5, 5)));
    f.ImgLastOff.SetPicture(testing::Swatch(qRgb(6, 6, 6)));
    rec.AnswerPrefix(kPos, QStringLiteral("500"));
  }
  void Raise(const Event& e) {
    using Handler = void (*)(Player&, int, int, float, float);
    // Both tables are indexed by Which: Play is 0, Reverse 1, Rewind 2, Forward 3.
    static constexpr Handler kDown[] = {PlayMouseDown, ReverseMouseDown, RewindMouseDown,
                                        ForwardMouseDown};
    static constexpr Handler kUp[] = {PlayMouseUp, ReverseMouseUp, RewindMouseUp, ForwardMouseUp};
    (e.down ? kDown : kUp)[e.which](p, e.button, e.shift, 10, 10);
  }
  // The picture each button shows, by the holder it came from.
  QString Pictures() const {
    // Walks the holders in order and returns the name at the same index, so the two arrays must
    // stay parallel. A button that matches no holder gives "-".
    auto name = [this](const ui::Image& button) -> QString {
      const ui::Image* holders[] = {&f.ImgPlayOn, &f.ImgPlayOff, &f.ImgStopOff, &f.ImgRplayOn,
                                    &f.ImgRplayOff, &f.ImgTopOn, &f.ImgTopOff, &f.ImgLastOn,
                                    &f.ImgLastOff};
      const char* names[] = {"PlayOn", "PlayOff", "StopOff", "RplayOn", "RplayOff",
                             "TopOn",  "TopOff",  "LastOn",  "LastOff"};
      for (size_t i = 0; i < std::size(holders); ++i)
        if (Shows(button, *holders[i])) return QLatin1String(names[i]);
      return QStringLiteral("-");
    };
    return QStringList{name(f.Image4), name(f.ImgRplayButton), name(f.Image5), name(f.Image6)}
        .join(QLatin1Char(' '));
  }
};

// One row of the table: the state before the events, the events, and what must hold after the last
// of them.
struct ButtonCase {
  const char* name;
  int16_t open;
  const char* kind;
  int16_t stopped, reverse;
  std::vector<Event> events;
  QStringList commands;
  const char* pictures;  // Image4, ImgRplayButton, Image5, Image6 ("-": the design's picture)
  int16_t stoppedAfter, reverseAfter;
  // The recorded buttons are compared only where the held flag is expected to be set; elsewhere
  // their 0 is a filler.
  int16_t rewindHeld, rewindButton, forwardHeld, forwardButton;
};

// Presses and releases of the four buttons: the pictures, the held flags and recorded buttons,
// the commands for every kind of press, the second button ignored, and no movie.
TEST_F(Transport, PressesAndReleasesOfTheFourButtons) {
  // 7000 is the speed of a wind; 1000 is the user's speed that the loop below puts into the state,
  // which a release has to give back.
  const QString speed7000 = QStringLiteral("set MovieFile speed 7000");
  const QString speed1000 = QStringLiteral("set MovieFile speed 1000");
  const QString stop = QStringLiteral("stop MovieFile");
  const QString play = QStringLiteral("play MovieFile ");
  // Commands are compared as exact strings, so the double blank before "reverse" and the blank at
  // the end matter.
  const QString reverse = QStringLiteral("play MovieFile  reverse ");
  // StepBy from position 500 on a stopped movie of 1000 frames.
  auto jumpTo = [](int target) {
    // The position is read before the seek, to work out the target, and again after it. An eighth
    // of 1000 frames is 125, so from 500 a forward jump goes to 625 and a rewind jump to 375.
    return QStringList{kPos, kMode, QStringLiteral("seek MovieFile wait to %1").arg(target), kPos};
  };
  // A plain left press on an AVI winds, while another button, a modifier key or an MPG makes it a
  // jump. A wind sends the speed and a play command; its release sends the old speed and then
  // whatever brings the old state back: "stop" for a stopped movie, the reverse play for one that
  // ran backwards. A release is matched by its mouse button and not by its modifiers: the Shift
  // jump is let go without Shift and still ends.
  const ButtonCase cases[] = {
      {"play: press shows the pressed face", 1, "AVI", 1, 0, {{Play, true}}, {},
       "PlayOn - - -", 1, 0, 0, 0, 0, 0},
      {"play: release of a stopped movie plays forward", 1, "AVI", 1, 1, {{Play, true}, {Play, false}},
       {play}, "StopOff - - -", 0, 0, 0, 0, 0, 0},
      {"play: release of a reverse play stops", 1, "AVI", 0, 1, {{Play, true}, {Play, false}},
       {stop, kPos}, "PlayOff - - -", 1, 1, 0, 0, 0, 0},
      {"play: right button does nothing", 1, "AVI", 1, 0, {{Play, true, 2}, {Play, false, 2}}, {},
       "- - - -", 1, 0, 0, 0, 0, 0},
      {"play: no movie, pictures only", 0, "AVI", 1, 0, {{Play, true}, {Play, false}}, {},
       "PlayOff - - -", 1, 0, 0, 0, 0, 0},
      {"reverse: AVI plays backwards", 1, "AVI", 0, 0, {{Rev, true}, {Rev, false}}, {reverse},
       "StopOff RplayOff - -", 0, 1, 0, 0, 0, 0},
      {"reverse: pressed face while held", 1, "AVI", 1, 0, {{Rev, true}}, {}, "- RplayOn - -", 1,
       0, 0, 0, 0, 0},
      {"reverse: MPG only swaps pictures", 1, "MPG", 1, 0, {{Rev, true}, {Rev, false}}, {},
       "- RplayOff - -", 1, 0, 0, 0, 0, 0},
      {"reverse: middle button does nothing", 1, "AVI", 1, 0, {{Rev, true, 4}, {Rev, false, 4}},
       {}, "- - - -", 1, 0, 0, 0, 0, 0},
      {"rewind: left held on a stopped AVI winds backwards", 1, "AVI", 1, 0, {{Rew, true}},
       {speed7000, reverse}, "StopOff - TopOn -", 0, 1, 1, 1, 0, 0},
      {"rewind: release stops where the wind got to", 1, "AVI", 1, 0, {{Rew, true}, {Rew, false}},
       {speed7000, reverse, speed1000, stop, kPos}, "PlayOff - TopOff -", 1, 0, 0, 0, 0, 0},
      {"forward: wind during reverse play resumes reverse", 1, "AVI", 0, 1,
       {{Fwd, true}, {Fwd, false}}, {speed7000, play, speed1000, reverse}, "StopOff - - LastOff", 0,
       1, 0, 0, 0, 0},
      {"forward: right button jumps an eighth", 1, "AVI", 1, 0, {{Fwd, true, 2}},
       jumpTo(625), "- - - LastOn", 1, 0, 0, 0, 1, 2},
      {"forward: Shift with the left button jumps", 1, "AVI", 1, 0, {{Fwd, true, 1, 1}, {Fwd, false}},
       jumpTo(625), "- - - LastOff", 1, 0, 0, 0, 0, 0},
      {"forward: Ctrl with the left button jumps", 1, "AVI", 1, 0, {{Fwd, true, 1, 2}, {Fwd, false, 1, 2}},
       jumpTo(625), "- - - LastOff", 1, 0, 0, 0, 0, 0},
      {"forward: Alt with the left button jumps", 1, "AVI", 1, 0, {{Fwd, true, 1, 4}, {Fwd, false, 1, 4}},
       jumpTo(625), "- - - LastOff", 1, 0, 0, 0, 0, 0},
      {"rewind: Ctrl with the left button jumps", 1, "AVI", 1, 0, {{Rew, true, 1, 2}, {Rew, false, 1, 2}},
       jumpTo(375), "- - TopOff -", 1, 0, 0, 0, 0, 0},
      {"rewind: Alt with the left button jumps", 1, "AVI", 1, 0, {{Rew, true, 1, 4}, {Rew, false}},
       jumpTo(375), "- - TopOff -", 1, 0, 0, 0, 0, 0},
      {"rewind: Ctrl and Shift with the left button jump", 1, "AVI", 1, 0, {{Rew, true, 1, 3}},
       jumpTo(375), "- - TopOn -", 1, 0, 1, 1, 0, 0},
      {"rewind: MPG jumps back", 1, "MPG", 1, 0, {{Rew, true}, {Rew, false}}, jumpTo(375),
       "- - TopOff -", 1, 0, 0, 0, 0, 0},
      {"rewind: a second button while held changes nothing", 1, "AVI", 1, 0,
       {{Rew, true}, {Rew, true, 2}, {Rew, false, 2}}, {speed7000, reverse}, "StopOff - TopOn -", 0,
       1, 1, 1, 0, 0},
      {"rewind: held by the right button, left release ignored", 1, "AVI", 1, 0,
       {{Rew, true, 2}, {Rew, false, 1}}, jumpTo(375), "- - TopOn -", 1, 0, 1, 2, 0, 0},
      {"rewind: release without a press does nothing", 1, "AVI", 1, 0, {{Rew, false}}, {},
       "- - - -", 1, 0, 0, 0, 0, 0},
      {"forward: no movie, pictures and flags only", 0, "AVI", 1, 0, {{Fwd, true}}, {},
       "- - - LastOn", 1, 0, 0, 0, 1, 1},
      {"forward: no movie, the release restores the picture", 0, "AVI", 1, 0,
       {{Fwd, true}, {Fwd, false}}, {}, "- - - LastOff", 1, 0, 0, 0, 0, 0},
  };
  for (const ButtonCase& c : cases) {
    SCOPED_TRACE(c.name);
    // Clears the log between cases; the scripted position has to outlive this, since later rows
    // still jump from 500.
    rec.Clear();
    // Empty pictures make "-" mean that no handler touched the button in this case; otherwise a
    // picture from the row before could pass for a new one.
    for (ui::Image* button : {&f.Image4, &f.ImgRplayButton, &f.Image5, &f.Image6})
      button->SetPicture(QImage());
    // A fresh state also drops the held flags, so a row that leaves a button down does not affect
    // the next one.
    p.st = PlayerState{};
    p.st.Speed = 1000;
    p.st.FileOpen = c.open;
    p.st.TotalLength = 1000;
    p.st.DeviceKind = QLatin1String(c.kind);
    p.st.Stopped = c.stopped;
    p.st.Reverse = c.reverse;
    // The checks come after the last event, so what happened in between shows only in the order of
    // the commands.
    for (const Event& e : c.events) Raise(e);
    EXPECT_EQ(rec.Sent(), c.commands);
    EXPECT_EQ(Pictures(), QLatin1String(c.pictures));
    EXPECT_EQ(p.st.Stopped, c.stoppedAfter);
    EXPECT_EQ(p.st.Reverse, c.reverseAfter);
    EXPECT_EQ(p.st.RewindHeld, c.rewindHeld);
    // After a release the recorded button has no meaning to the test, so it is read only while the
    // flag is expected to be set.
    if (c.rewindHeld) {
      EXPECT_EQ(p.st.RewindButton, c.rewindButton);
    }
    EXPECT_EQ(p.st.ForwardHeld, c.forwardHeld);
    if (c.forwardHeld) {
      EXPECT_EQ(p.st.ForwardButton, c.forwardButton);
    }
  }
}

// A wind whose movie closed while the button was held: the release restores the picture and the
// flag and sends nothing, since there is no movie to give the speed and the play state back to.
TEST_F(Transport, AWindReleasedAfterTheMovieClosedSendsNothing) {
  for (Which which : {Rew, Fwd}) {
    SCOPED_TRACE(which == Rew ? "rewind" : "forward");
    Opened();
    // A stopped movie with a plain left press gives the wind's two commands, the speed and the
    // play, which the assertion below counts.
    p.st.Stopped = 1;
    Raise({which, true});
    ASSERT_EQ(rec.Sent().size(), 2) << "the wind began";
    CloseMovie(p);
    ASSERT_EQ(p.st.FileOpen, 0);
    // Drops the commands of the press and the close, so that what is left can come only from the
    // release.
    rec.Clear();
    Raise({which, false});
    EXPECT_EQ(rec.Sent(), QStringList{});
    // Pictures returns four names split by blanks; field 2 is Image5, the rewind button, and field
    // 3 is Image6, the forward button.
    EXPECT_EQ(Pictures().section(QLatin1Char(' '), which == Rew ? 2 : 3, which == Rew ? 2 : 3),
              which == Rew ? QStringLiteral("TopOff") : QStringLiteral("LastOff"));
    EXPECT_EQ(p.st.RewindHeld + p.st.ForwardHeld, 0);
    rec.Clear();
  }
}

// The stopped flag is saved on the form as WasStopped and the direction in the state as
// SavedReverse. The second press starts from the opposite stopped value, so a 0 left over from the
// first would fail.
TEST_F(Transport, AWindSavesTheStateAtItsPressOnTheMainWindow) {
  Opened();
  p.st.Stopped = 0;
  p.st.Reverse = 1;
  RewindMouseDown(p, 1, 0, 10, 10);
  EXPECT_EQ(f.WasStopped, 0);
  EXPECT_EQ(p.st.SavedReverse, 1);
  RewindMouseUp(p, 1, 0, 10, 10);
  Opened();
  p.st.Stopped = 1;
  ForwardMouseDown(p, 1, 0, 10, 10);
  EXPECT_EQ(f.WasStopped, 1);
}

// An eighth of a movie of 262,144 frames or more does not fit the step: it is held at the step's
// range.
TEST_F(Transport, JumpsOfVeryLongMoviesStayWithinTheStepRange) {
  // A movie length, a direction and a start position, with the frame the jump must seek to.
  struct JumpCase {
    int32_t length;
    int which;  // 0 rewind, 1 forward
    int32_t position, target;
  };
  // The step is length / 8 in whole frames, held within -32768 to 32767. 15 / 8 gives 1, so rewind
  // goes from 5 to 4. 262143 / 8 is 32767 and just fits, while 262144 / 8 is 32768 and is cut to
  // 32767 going forward. Backwards, 32768 still fits.
  const JumpCase cases[] = {
      {8, 1, 5, 6},
      {7, 1, 5, 5},  // an eighth of 7 frames is 0: the jump seeks the same frame
      {15, 0, 5, 4},
      {262143, 1, 500, 500 + 32767},
      {262144, 1, 500, 500 + 32767},
      {2000000000, 1, 500, 500 + 32767},
      {2000000000, 0, 40000, 40000 - 32768},
      {262144, 0, 500, 0},  // 500 - 32768 is before the start: clamped by the seek
  };
  for (const JumpCase& c : cases) {
    rec.Reset();
    // On an MPG a plain left press jumps instead of winding, so no modifier is needed here.
    Opened(c.length, QStringLiteral("MPG"));
    // Scripted after Reset, so that the jump starts from this row's position and not from the
    // constructor's 500.
    rec.AnswerPrefix(kPos, QString::number(c.position));
    (c.which ? ForwardMouseDown : RewindMouseDown)(p, 1, 0, 10, 10);
    (c.which ? ForwardMouseUp : RewindMouseUp)(p, 1, 0, 10, 10);
    // A target of 0 goes out as "to start", without the "wait to" form and its number.
    const QString seek = c.target == 0 ? QStringLiteral("seek MovieFile to start")
                                       : QStringLiteral("seek MovieFile wait to %1").arg(c.target);
    EXPECT_EQ(rec.Sent(), (QStringList{kPos, kMode, seek, kPos})) << c.length;
  }
}

struct DblCase {
  int which;  // 0 rewind, 1 forward
  int16_t repeat, stopped;
  QStringList commands;
};

// Rewind goes to frame 1, not to the start. Forward goes to the end, but with repeat on it stops
// short at frame 999.
TEST_F(Transport, DoubleClicksGoToFrameOneAndToTheEnd) {
  const DblCase cases[] = {
      {0, 0, 1, {kMode, "seek MovieFile wait to 1", kPos}},
      {1, 0, 1, {kMode, "seek MovieFile to end", kPos}},
      {1, 1, 1, {kMode, "seek MovieFile wait to 999", kPos}},
      // A playing movie goes on from there: the seek plays it again, and so does the click.
      {0, 0, 0, {kMode, "seek MovieFile wait to 1", "play MovieFile ", kPos, "play MovieFile "}},
  };
  for (const DblCase& c : cases) {
    rec.Reset();
    Opened();
    p.st.RepeatOn = c.repeat;
    p.st.Stopped = c.stopped;
    // The handlers ask the device for its mode, so the answer has to agree with the Stopped flag;
    // a mismatch would describe a movie that is stopped and playing at once.
    rec.Answer(kMode, c.stopped ? QStringLiteral("stopped") : QStringLiteral("playing"));
    (c.which ? ForwardDblClick : RewindDblClick)(p);
    EXPECT_EQ(rec.Sent(), c.commands) << c.which << c.repeat << c.stopped;
  }
  rec.Clear();
  // With no movie open both double clicks must stay silent, without even a status query.
  p.st.FileOpen = 0;
  RewindDblClick(p);
  ForwardDblClick(p);
  EXPECT_TRUE(rec.Sent().isEmpty());
}

// Bad input: any order of presses and releases of the two wind buttons with any mouse buttons
// ends, once everything is let go, with no button held, the movie at the user's speed, and the
// direction and play state from before the first press.
TEST_F(Transport, OverlappingWindsEndAtTheUserSpeedAndTheOldState) {
  // The second event of an order is the one that interferes, and the check below relies on that
  // place. In the fourth order the left press holds rewind, the middle press is ignored, the left
  // release ends the wind and the middle release finds nothing held.
  const std::vector<std::vector<Event>> orders = {
      {{Rew, true}, {Fwd, true}, {Rew, false}, {Fwd, false}},
      {{Rew, true}, {Fwd, true}, {Fwd, false}, {Rew, false}},
      {{Fwd, true}, {Rew, true, 2}, {Rew, false, 2}, {Fwd, false}},
      {{Rew, true}, {Rew, true, 4}, {Rew, false, 1}, {Rew, false, 4}},
      {{Fwd, true}, {Fwd, false, 2}, {Fwd, true, 2}, {Fwd, false, 1}, {Fwd, false, 2}},
      {{Rew, true}, {Play, true}, {Play, false}, {Rew, false}},
      {{Fwd, true}, {Rev, true}, {Rev, false}, {Fwd, false}},
  };
  for (int16_t stopped : {0, 1}) {
    for (const std::vector<Event>& order : orders) {
      rec.Clear();
      Opened();
      // 1500 differs from both the wind speed and the 1000 used above, so it can reach the log
      // only as the restored user speed.
      p.st.Speed = 1500;
      p.st.Stopped = stopped;
      p.st.Reverse = 0;
      for (const Event& e : order) Raise(e);
      // Set after the events, because the trace text is the list of commands they sent.
      SCOPED_TRACE(rec.Sent().join(QStringLiteral(" | ")).toStdString());
      EXPECT_EQ(p.st.RewindHeld + p.st.ForwardHeld, 0);
      // Later speed commands overwrite earlier ones, so the last one counts. If none was sent, the
      // empty string fails the comparison.
      QString lastSpeed;
      for (const QString& c : rec.Sent())
        if (c.startsWith(QLatin1String("set MovieFile speed "))) lastSpeed = c;
      EXPECT_EQ(lastSpeed, QStringLiteral("set MovieFile speed 1500"));
      // Play and Reverse clicked in mid-wind change the play state on purpose, so those orders are
      // held only to the speed and the flags.
      const bool playUsed = order[1].which == Play || order[1].which == Rev;
      if (!playUsed) {
        EXPECT_EQ(p.st.Stopped, stopped);
        EXPECT_EQ(p.st.Reverse, 0);
      }
    }
  }
}

}  // namespace
}  // namespace orb
