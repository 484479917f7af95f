/*
 * Calls play, stop, seek and step on the fixture's player p and compares the command strings that
 * reach the recorder rec, text and order included. The engine learns position and mode from the
 * recorder's scripted answers, so a test scripts them before the call it checks. SeekTo and StepBy
 * take their number by reference and may change it, which is why several tests look at the
 * variable afterwards.
 */
#include "tests/engine/engine_fixture.h"

#include "mci/errors.h"

namespace orb {
namespace {

using Playback = testing::PlayerFixture;

struct PlayCase {
  int16_t section, fullScreen, reverse;
  const char* position;  // answer to the position query (nullptr: not asked)
  const char* command;
};

// MarkA 100, MarkB 200 in every case.
TEST_F(Playback, PlayFormsFollowSectionFullScreenAndReverse) {
  // A section play takes the short form when the position lies strictly between the marks,
  // otherwise the full one. Forward, 101 gives "to 200" but 100, on MarkA, gives "from 100 to
  // 200"; in reverse 199 goes on and 200 restarts. Double and trailing spaces count, as the
  // comparison is exact.
  const PlayCase cases[] = {
      {0, 0, 0, nullptr, "play MovieFile "},
      {0, 0, 1, nullptr, "play MovieFile  reverse "},
      {0, 1, 0, nullptr, "play MovieFile fullscreen "},
      {0, 1, 1, nullptr, "play MovieFile  reverse fullscreen "},
      {1, 0, 0, "150", "play MovieFile to 200"},
      {1, 0, 0, "250", "play MovieFile from 100 to 200"},
      {1, 0, 1, "150", "play MovieFile reverse to 100"},
      {1, 0, 1, "50", "play MovieFile reverse from 200 to 100"},
      {1, 1, 0, "101", "play MovieFile fullscreen to 200"},
      {1, 1, 0, "100", "play MovieFile fullscreen from 100 to 200"},
      {1, 1, 1, "199", "play MovieFile reverse fullscreen to 100"},
      {1, 1, 1, "200", "play MovieFile reverse fullscreen from 200 to 100"},
  };
  for (const PlayCase& c : cases) {
    rec.Reset();
    p.st.SectionRepeat = c.section;
    p.st.FullScreen = c.fullScreen;
    p.st.Reverse = c.reverse;
    p.st.MarkA = 100;
    p.st.MarkB = 200;
    // Set to 1 so that the 0 checked below must come from PlayMovie.
    p.st.Stopped = 1;
    QStringList expected;
    if (c.position) {
      rec.Answer(QStringLiteral("status MovieFile position"), QString::fromUtf8(c.position));
      expected << QStringLiteral("status MovieFile position");
    }
    expected << QString::fromUtf8(c.command);
    PlayMovie(p);
    EXPECT_EQ(rec.Sent(), expected) << c.command;
    EXPECT_EQ(p.st.Stopped, 0);
    EXPECT_TRUE(Shows(f.Image4, f.ImgStopOff));
  }
}

TEST_F(Playback, SectionPlayWithAFailedPositionQueryStartsAtTheNearEnd) {
  p.st.SectionRepeat = 1;
  p.st.MarkA = 0;
  p.st.MarkB = 50;
  rec.Fail(QStringLiteral("status MovieFile position"), mci::kDeviceNotOpen);
  PlayMovie(p);
  // Only the last command is compared. With no usable position the play takes the full form across
  // both marks.
  EXPECT_EQ(rec.Sent().last(), QStringLiteral("play MovieFile from 0 to 50"));
}

TEST_F(Playback, StopShowsThePlayPictureAndTheFramePosition) {
  p.st.ShowTime = 1;  // the stop writes frames whatever the mode
  p.st.Stopped = 0;
  rec.Answer(QStringLiteral("status MovieFile position"), QStringLiteral("321"));
  StopMovie(p);
  EXPECT_EQ(rec.Sent(), (QStringList{"stop MovieFile", "status MovieFile position"}));
  EXPECT_EQ(p.st.Stopped, 1);
  EXPECT_TRUE(Shows(f.Image4, f.ImgPlayOff));
  EXPECT_EQ(f.Text1.Text(), QStringLiteral("321"));
}

struct SeekCase {
  int32_t target;
  const char* command;
  int32_t written;
};

TEST_F(Playback, SeekClampsIntoTheMovieAndWritesBack) {
  Opened(1000);
  // The length is 1000: targets 1 to 999 are sought by number, 1000 and above become "to end", 0
  // and below "to start". The clamped value is written back, so 5000 returns as 1000 and -5 as 0.
  const SeekCase cases[] = {
      {500, "seek MovieFile wait to 500", 500},  {1, "seek MovieFile wait to 1", 1},
      {999, "seek MovieFile wait to 999", 999},  {1000, "seek MovieFile to end", 1000},
      {5000, "seek MovieFile to end", 1000},     {0, "seek MovieFile to start", 0},
      {-5, "seek MovieFile to start", 0},
  };
  for (const SeekCase& c : cases) {
    rec.Clear();
    int32_t target = c.target;
    SeekTo(p, target);
    EXPECT_EQ(target, c.written) << c.target;
    EXPECT_EQ(rec.Sent(), (QStringList{"status MovieFile mode", QString::fromUtf8(c.command),
                                       "status MovieFile position"}))
        << c.target;
  }
}

TEST_F(Playback, SeekResumesPlayOnlyWhenTheDeviceWasPlaying) {
  Opened(1000);
  rec.Answer(QStringLiteral("status MovieFile position"), QStringLiteral("400"));
  // Answers a single mode query, so the second SeekTo below no longer finds the device playing and
  // must not send a play.
  rec.AnswerOnce(QStringLiteral("status MovieFile mode"), QStringLiteral("playing"));
  int32_t target = 400;
  SeekTo(p, target);
  EXPECT_EQ(rec.Sent(), (QStringList{"status MovieFile mode", "seek MovieFile wait to 400", "play MovieFile ",
                                     "status MovieFile position"}));
  EXPECT_EQ(p.st.Stopped, 0);
  EXPECT_EQ(f.Text1.Text(), QStringLiteral("400"));

  rec.Clear();
  p.st.Stopped = 1;
  SeekTo(p, target);
  EXPECT_EQ(rec.Count(QStringLiteral("play MovieFile ")), 0);
  EXPECT_EQ(p.st.Stopped, 1);
}

TEST_F(Playback, SeekToTheLengthFieldMayClampIt) {
  Opened(1000);
  p.st.MarkB = 1200;
  // The field itself is the reference argument, so the clamp from 1200 to 1000 lands in the
  // player's state.
  SeekTo(p, p.st.MarkB);
  EXPECT_EQ(p.st.MarkB, 1000);
}

struct StepCase {
  const char* kind;
  int16_t hardMpeg;
  int32_t position;
  int16_t step;
  int16_t stepAfter;
  const char* seek;
};

TEST_F(Playback, StepMovesRelativeWithTheMpegBackStepRule) {
  // A backward step shorter than 30 is widened to -30 only for MPG with HardMpeg set: -1 from 500
  // seeks 470, while -40 stays and seeks 460. The last two rows leave the movie, at -7 and 1005,
  // and end in the start and end forms.
  const StepCase cases[] = {
      {"MPG", 1, 500, -1, -30, "seek MovieFile wait to 470"},
      {"MPG", 1, 500, -29, -30, "seek MovieFile wait to 470"},
      {"MPG", 1, 500, -30, -30, "seek MovieFile wait to 470"},
      {"MPG", 1, 500, -40, -40, "seek MovieFile wait to 460"},
      {"MPG", 1, 500, 1, 1, "seek MovieFile wait to 501"},
      {"MPG", 0, 500, -1, -1, "seek MovieFile wait to 499"},
      {"AVI", 1, 500, -1, -1, "seek MovieFile wait to 499"},
      {"AVI", 0, 3, -10, -10, "seek MovieFile to start"},
      {"AVI", 0, 995, 10, 10, "seek MovieFile to end"},
  };
  for (const StepCase& c : cases) {
    rec.Reset();
    Opened(1000, QString::fromUtf8(c.kind));
    p.st.HardMpeg = c.hardMpeg;
    rec.Answer(QStringLiteral("status MovieFile position"), QString::number(c.position));
    int16_t step = c.step;
    StepBy(p, step);
    EXPECT_EQ(step, c.stepAfter) << c.kind << " " << c.step;
    // An assertion that ends the test, because the next line indexes element 2 and a shorter list
    // has none.
    ASSERT_GE(rec.Sent().size(), 3);
    EXPECT_EQ(rec.Sent()[2], QString::fromUtf8(c.seek)) << c.kind << " " << c.step;
  }
}

TEST_F(Playback, StepWithoutAMovieDoesNothing) {
  int16_t step = -1;
  p.st.DeviceKind = QStringLiteral("MPG");
  // With MPG and HardMpeg the -1 would become -30 if a movie were open; here it must stay
  // untouched.
  p.st.HardMpeg = 1;
  StepBy(p, step);
  EXPECT_TRUE(rec.Sent().isEmpty());
  EXPECT_EQ(step, -1);
}

}  // namespace
}  // namespace orb
