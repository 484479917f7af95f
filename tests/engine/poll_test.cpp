/*
 * Runs PollTick against scripted positions and checks what a tick sends, shows and leaves in the
 * state. The tick reads the position and weighs it against the length, the section marks, the
 * direction and the repeat, close and playlist settings; from that it just shows the position, or
 * stops, seeks, restarts, quits or opens the next entry. An answer given through At stays in force
 * over later ticks and over rec.Clear, so a second tick meets the same position until At is called
 * again.
 */
#include "tests/engine/engine_fixture.h"

#include <QCoreApplication>
#include <QEvent>
#include <QMetaObject>
#include <QPointer>

namespace orb {
namespace {

class Poll : public testing::PlayerFixture {
 protected:
  void At(int32_t pos) { rec.Answer(QStringLiteral("status MovieFile position"), QString::number(pos)); }
  // Changes the player's own flag only; the device's mode answer is a separate thing that a test
  // has to script itself.
  void Playing() { p.st.Stopped = 0; }
  void Section(int32_t a, int32_t b) {
    p.st.SectionRepeat = 1;
    p.st.MarkA = a;
    p.st.MarkB = b;
  }
};

TEST_F(Poll, WithoutAMovieTheTickAsksNothing) {
  PollTick(p);
  EXPECT_TRUE(rec.Sent().isEmpty());
}

TEST_F(Poll, MiddleOfPlayOnlyShowsThePosition) {
  Opened(1000);
  Playing();
  At(420);
  PollTick(p);
  EXPECT_EQ(rec.Sent(), (QStringList{"status MovieFile position"}));
  EXPECT_EQ(f.Text1.Text(), QStringLiteral("420"));
  EXPECT_EQ(f.LastPolledPosition, 420);
}

TEST_F(Poll, EndWithoutRepeatStopsOnEveryTickAndLeavesStoppedAtZero) {
  Opened(1000);
  Playing();
  At(1000);
  PollTick(p);
  EXPECT_EQ(rec.Sent(), (QStringList{"status MovieFile position", "stop MovieFile", "status MovieFile position"}));
  // StopMovie called directly leaves Stopped at 1, but after this tick it is 0. The next tick at
  // the same position therefore sends another stop, which the count below expects.
  EXPECT_EQ(p.st.Stopped, 0);
  EXPECT_TRUE(Shows(f.Image4, f.ImgPlayOff));
  rec.Clear();
  PollTick(p);
  EXPECT_EQ(rec.Count(QStringLiteral("stop MovieFile")), 1);
  EXPECT_EQ(f.Text1.Text(), QStringLiteral("1000"));
}

// A big file's length is an estimate at its open; once the device has read the whole file, the
// next tick takes its final count: the length box follows (and with its change the seek bar's
// scale), the position is held to it, and the device is asked no more.
TEST_F(Poll, TheFinalLengthOfABigFileIsTakenAtTheNextTickOnce) {
  p.study.DeviceFinalLength = true;
  rec.Answer(QStringLiteral("status MovieFile length"), QStringLiteral("18182"));
  QueryLength(p);
  Opened(p.st.TotalLength);
  ShowLength(p, p.st.TotalLength);
  Playing();
  At(18100);
  // The one-time answer is used up first and the standing answer takes over after it: "unknown"
  // for the first tick, 18000 for the second.
  rec.AnswerOnce(QStringLiteral("status MovieFile final length"), QStringLiteral("unknown"));
  rec.Answer(QStringLiteral("status MovieFile final length"), QStringLiteral("18000"));
  rec.Clear();
  PollTick(p);  // still reading: the estimate stays
  EXPECT_EQ(rec.Sent(), (QStringList{"status MovieFile position", "status MovieFile final length"}));
  EXPECT_EQ(p.st.TotalLength, 18182);
  EXPECT_EQ(f.Text2.Text(), QStringLiteral("18182"));
  rec.Clear();
  PollTick(p);  // final: taken, and the position past it is the end
  EXPECT_EQ(p.st.TotalLength, 18000);
  EXPECT_EQ(f.Text2.Text(), QStringLiteral("18000"));
  // The device still answers 18100, which lies past the new length and is recorded as 18000.
  EXPECT_EQ(f.LastPolledPosition, 18000);
  EXPECT_EQ(rec.Count(QStringLiteral("status MovieFile final length")), 1);
  rec.Clear();
  At(17000);
  PollTick(p);
  EXPECT_EQ(rec.Count(QStringLiteral("status MovieFile final length")), 0);
}

// Without the device's item (another device, or the recorder's tests of the Parts) nothing more
// is asked; a device that refuses the item is asked once.
TEST_F(Poll, ADeviceWithoutTheFinalLengthIsNotAskedForIt) {
  rec.Answer(QStringLiteral("status MovieFile length"), QStringLiteral("300"));
  QueryLength(p);
  Opened(300);
  At(10);
  PollTick(p);
  EXPECT_EQ(rec.Count(QStringLiteral("status MovieFile final length")), 0);
  p.study.DeviceFinalLength = true;
  // The length is queried again now that the flag is on, so the ticks below do try the final
  // length. The first one is refused, and the second must not repeat the question.
  QueryLength(p);
  rec.Fail(QStringLiteral("status MovieFile final length"), 274);
  rec.Clear();
  PollTick(p);
  PollTick(p);
  EXPECT_EQ(rec.Count(QStringLiteral("status MovieFile final length")), 1);
  EXPECT_EQ(p.st.TotalLength, 300);
  EXPECT_TRUE(dialogs.shown.empty());
}

TEST_F(Poll, PositionBeyondTheLengthCountsAsTheEnd) {
  Opened(1000);
  Playing();
  At(1003);
  PollTick(p);
  EXPECT_EQ(rec.Count(QStringLiteral("stop MovieFile")), 1);
  EXPECT_EQ(f.LastPolledPosition, 1000);
}

TEST_F(Poll, ForwardRepeatSeeksToFrameOneAndPlaysOn) {
  Opened(1000);
  Playing();
  p.st.RepeatOn = 1;
  At(1000);
  PollTick(p);
  // The position query precedes the play, the other way round from a SeekTo that resumes play by
  // itself. The play is thus the tick's own, sent after the seek has finished.
  EXPECT_EQ(rec.Sent(), (QStringList{"status MovieFile position", "status MovieFile mode",
                                     "seek MovieFile wait to 1", "status MovieFile position", "play MovieFile "}));
  // The scripted position is still 1000, so the 1 shown here is the seek's target and not the
  // device's answer.
  EXPECT_EQ(f.Text1.Text(), QStringLiteral("1"));
  EXPECT_EQ(f.LastPolledPosition, 1);
  EXPECT_EQ(p.st.Stopped, 0);
}

TEST_F(Poll, BackwardRepeatSeeksToTheEndAndPlaysBackwards) {
  Opened(1000);
  Playing();
  p.st.RepeatOn = 1;
  p.st.Reverse = 1;
  // In reverse the end of play is at the start of the movie, and the repeat jumps to the length,
  // 1000.
  At(0);
  PollTick(p);
  EXPECT_EQ(rec.Sent(), (QStringList{"status MovieFile position", "status MovieFile mode", "seek MovieFile to end",
                                     "status MovieFile position", "play MovieFile  reverse "}));
  EXPECT_EQ(f.LastPolledPosition, 1000);
  EXPECT_EQ(f.Text1.Text(), QStringLiteral("1000"));
}

TEST_F(Poll, RepeatWhileStoppedSeeksWithoutPlaying) {
  Opened(1000);
  // Playing() is not called, so Stopped stays 1 and the repeat moves the position without starting
  // the movie.
  p.st.RepeatOn = 1;
  At(1000);
  PollTick(p);
  EXPECT_EQ(rec.Count(QStringLiteral("seek MovieFile wait to 1")), 1);
  EXPECT_EQ(rec.Count(QStringLiteral("play MovieFile ")), 0);
  EXPECT_EQ(p.st.Stopped, 1);
}

TEST_F(Poll, PlayRunOutOfTheSectionRestartsAcrossIt) {
  Opened(1000);
  Playing();
  Section(100, 200);
  At(205);
  PollTick(p);
  // The first query is the tick's; the second belongs to the play, which uses it to choose its
  // form. At 205 the movie is outside 100 to 200, hence the full form.
  EXPECT_EQ(rec.Sent(), (QStringList{"status MovieFile position", "status MovieFile position",
                                     "play MovieFile from 100 to 200"}));
}

TEST_F(Poll, BackwardPlayBeforeTheSectionRestartsFromMarkB) {
  Opened(1000);
  Playing();
  p.st.Reverse = 1;
  Section(100, 200);
  // Position 100 is MarkA itself: in reverse, reaching the mark is enough to restart.
  At(100);
  PollTick(p);
  EXPECT_EQ(rec.Count(QStringLiteral("play MovieFile reverse from 200 to 100")), 1);
}

TEST_F(Poll, PlayInsideTheSectionIsLeftAlone) {
  Opened(1000);
  Playing();
  Section(100, 200);
  At(150);
  PollTick(p);
  EXPECT_EQ(rec.Sent(), (QStringList{"status MovieFile position"}));
}

struct StoppedSectionCase {
  int16_t reverse;
  int32_t position;
  const char* seek;  // nullptr: no seek
};

TEST_F(Poll, StoppedOutsideTheSectionGoesBackToItsMark) {
  // The direction picks the mark, not the side the movie is on: 50 and 250 both go to 100 forward
  // and to 200 in reverse. A stopped movie resting on a mark counts as inside, as the row with 100
  // shows.
  const StoppedSectionCase cases[] = {
      {0, 50, "seek MovieFile wait to 100"},  {0, 250, "seek MovieFile wait to 100"},
      {1, 50, "seek MovieFile wait to 200"},  {1, 250, "seek MovieFile wait to 200"},
      {0, 150, nullptr},                      {1, 100, nullptr},
  };
  for (const StoppedSectionCase& c : cases) {
    rec.Reset();
    Opened(1000);
    p.st.Stopped = 1;
    p.st.Reverse = c.reverse;
    Section(100, 200);
    At(c.position);
    PollTick(p);
    int seeks = 0;
    // Counts every seek, so one to a wrong place fails the row too.
    for (const QString& s : rec.Sent()) seeks += s.startsWith(QStringLiteral("seek ")) ? 1 : 0;
    if (c.seek) {
      EXPECT_EQ(seeks, 1) << c.reverse << " " << c.position;
      EXPECT_EQ(rec.Count(QString::fromUtf8(c.seek)), 1) << c.reverse << " " << c.position;
    } else {
      EXPECT_EQ(seeks, 0) << c.reverse << " " << c.position;
    }
  }
}

TEST_F(Poll, HandlersRunFirstAndMayCloseTheMovie) {
  Opened(1000);
  Playing();
  At(1000);
  // The queued call runs when the tick processes events. It closes the movie before the tick looks
  // at it, so not even the position is asked, although 1000 would be the end.
  QMetaObject::invokeMethod(qApp, [this] { p.st.FileOpen = 0; }, Qt::QueuedConnection);
  PollTick(p);
  EXPECT_TRUE(rec.Sent().isEmpty());
}

// The end steps unload the windows, so these tests give the player windows of their own.
class PollEnd : public ::testing::Test {
 protected:
  PollEnd() {
    form1 = new Form1;
    p.win.form1 = form1;
    p.win.form2 = new Form2;
    p.st.FileOpen = 1;
    p.st.TotalLength = 1000;
    p.st.Speed = 1000;
    p.st.DeviceKind = QStringLiteral("AVI");
  }
  // Deleting a null pointer does nothing, so windows the tick has already cleared are fine here.
  // The posted events are flushed by hand to carry out deferred deletions; this happens before the
  // members go, while the recorder is still in place.
  ~PollEnd() override {
    delete p.win.form1;
    delete p.win.form2;
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  }
  void At(int32_t pos) { rec.Answer(QStringLiteral("status MovieFile position"), QString::number(pos)); }

  // Order matters: each scope object refers to the one declared before it, and members are
  // destroyed in reverse, so the scopes end first.
  mci::Recorder rec;
  mci::ScopedBackend use{&rec};
  ui::ScriptedDialogs dialogs;
  ui::ScopedDialogs useDialogs{dialogs};
  Player p;
  QPointer<Form1> form1;
};

struct QuitCase {
  int16_t reverse;
  int32_t position;
  bool quits;
};

TEST_F(PollEnd, CloseAtEndQuitsAtTheEndInEitherDirection) {
  // Forward the end is the length, so 999 does not quit; in reverse it is frame 1 or lower, so 2
  // does not.
  const QuitCase cases[] = {{0, 1000, true}, {0, 999, false}, {1, 1, true}, {1, 0, true}, {1, 2, false}};
  for (const QuitCase& c : cases) {
    // A row that quit has cleared the window pointer. The windows are made anew and Ended is
    // reset, or the row after it would read the old true.
    if (!p.win.form1) {
      p.win.form1 = form1 = new Form1;
      p.win.form2 = new Form2;
      p.run.Ended = false;
    }
    p.st.FileOpen = 1;
    p.st.Stopped = 1;
    p.st.CloseAtEnd = 1;
    p.st.Reverse = c.reverse;
    At(c.position);
    PollTick(p);
    EXPECT_EQ(p.run.Ended, c.quits) << c.reverse << " " << c.position;
    EXPECT_EQ(p.win.form1 == nullptr, c.quits) << c.reverse << " " << c.position;
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  }
}

TEST_F(PollEnd, EndOfAListEntryClosesAndOpensTheNext) {
  p.st.PlaylistMode = 1;
  // The index counts from 1: entry 1 is one.avi, and the tick moves to 2 and opens two.avi.
  p.st.PlaylistIndex = 1;
  p.run.Files = QStringList{QStringLiteral("/m/one.avi"), QStringLiteral("/m/two.avi")};
  p.st.Stopped = 0;
  At(1000);
  rec.Answer(QStringLiteral("status MovieFile length"), QStringLiteral("1000"));
  PollTick(p);
  EXPECT_EQ(p.st.PlaylistIndex, 2);
  EXPECT_EQ(rec.Count(QStringLiteral("close MovieFile wait")), 1);
  EXPECT_EQ(rec.Count(QStringLiteral("open \"/m/two.avi\" alias MovieFile style overlapped")), 1);
  EXPECT_EQ(p.st.FileOpen, 1);
}

}  // namespace
}  // namespace orb
