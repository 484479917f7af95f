// The engine over the real command interpreter and movie device: a generated movie is opened,
// played and polled to its end, to a repeat and around an A-B section.
#include <algorithm>
#include <cmath>

#include <gtest/gtest.h>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QTest>

#include "engine/engine.h"
#include "device/movie_device.h"
#include "mci/interpreter.h"
#include "mci/recorder.h"
#include "platform/scripted_dialogs.h"
#include "platform/screen.h"
#include "shell/form1.h"
#include "shell/form2.h"
#include "tests/support/tap_backend.h"
#include "tools/moviegen/moviegen.h"

namespace orb {
namespace {

constexpr int kFrames = 25;     // one second at 25 frames a second
// Several ticks fall within the one-second movie, so a test can see the position rise and fall
// between polls.
constexpr int kTickMs = 40;     // the poll runs faster than the window's 400 ms to keep tests short
// A bound for a movie that never reaches the awaited state. It is far above the movie's one
// second, to leave room for a slow machine.
constexpr int kDeadlineMs = 15000;

using testing::Tap;

// Opens a freshly generated movie before each test and drives the engine by calling its poll
// directly. Commands pass through the tap to the real interpreter, so a test can check both what
// was sent and what the device then did.
class PlaybackE2E : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(dir.isValid());
    // The interpreter must know the movie device before the open command below can reach it.
    dev::RegisterMovieDevice(interpreter);
    path = dir.filePath(QStringLiteral("clip one.avi"));  // a blank in the name
    moviegen::Spec spec;
    spec.path = path;
    spec.frames = kFrames;
    QString error;
    ASSERT_TRUE(moviegen::MakeMovie(spec, &error)) << error.toStdString();
    p.win.form1 = &f;
    p.win.form2 = &f2;
    p.st.Stopped = 1;
    p.st.Speed = 1000;
    p.st.MovieFileName = path;
    ASSERT_EQ(OpenMovie(p, p.st.MovieFileName), 1);
    // The length has to be read before the window is shown, because ShowMovieWindow writes the
    // stored length into Text2.
    QueryLength(p);
    ShowMovieWindow(p);
  }
  void TearDown() override {
    // SetUp may have stopped at a failed assertion before the movie was open, and TearDown still
    // runs then.
    if (p.st.FileOpen == 1) CloseMovie(p);
    interpreter.CloseAll();
  }

  // Runs the poll until `done` holds or the deadline passes; returns whether it held.
  template <typename Done>
  bool PollUntil(Done done) {
    QElapsedTimer clock;
    clock.start();
    while (clock.elapsed() < kDeadlineMs) {
      PollTick(p);
      if (done()) return true;
      // Waits with Qt's event loop running, so timers and queued events are still served between
      // polls.
      QTest::qWait(kTickMs);
    }
    return false;
  }

  QTemporaryDir dir;
  QString path;
  mci::Interpreter interpreter;
  // The order of these members matters: the tap refers to the interpreter and the scoped backend
  // to the tap, so each is built after what it uses and destroyed before it.
  Tap tap{interpreter};
  mci::ScopedBackend use{&tap};
  ui::ScriptedDialogs dialogs;
  ui::ScopedDialogs useDialogs{dialogs};
  Form1 f;
  Form2 f2;
  Player p;
};

TEST_F(PlaybackE2E, OpenReadsTheMovieAndCentresItsWindow) {
  EXPECT_EQ(p.st.FileOpen, 1);
  EXPECT_EQ(p.st.TotalLength, kFrames);
  EXPECT_EQ(p.st.DeviceKind, QStringLiteral("AVI"));
  EXPECT_EQ(f.Label4.Caption(), QStringLiteral("clip one.avi"));
  EXPECT_EQ(f.Text2.Text(), QString::number(kFrames));
  EXPECT_GE(p.st.SourceWidth, 160);
  EXPECT_GE(p.st.FrameExtraX, 0);
  QString answer;
  ASSERT_EQ(mci::mciSendStringA(QStringLiteral("where MovieFile window "), answer), 0u);
  WhereRect r;
  ASSERT_TRUE(ReadWhere(answer, r)) << answer.toStdString();
  // Twips divided by twips per pixel give the screen in pixels, the unit of the window rectangle.
  const int screenW = ui::ScreenWidthTwips() / ui::TwipsPerPixelX();
  const int screenH = ui::ScreenHeightTwips() / ui::TwipsPerPixelY();
  // Centred at the size the window had when it was placed, right after the open.
  EXPECT_EQ(r.x, int(std::nearbyint((screenW - p.st.WinWidth) / 2.0)));
  EXPECT_EQ(r.y, int(std::nearbyint((screenH - p.st.WinHeight) / 2.0)));
  EXPECT_TRUE(dialogs.shown.empty());
}

// The device tells which movies play backward: an MP4 gets the AVI functions, sound alone keeps
// its kind.
TEST_F(PlaybackE2E, MoviesWithPicturesOpenAsAviWhateverTheirExtension) {
  struct Case {
    const char* name;
    const char* container;
    bool video;
    const char* kind;
  } cases[] = {{"clip.mp4", "mp4", true, "AVI"}, {"clip.mkv", "mkv", true, "AVI"},
               {"song.wav", "wav", false, "WAV"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    moviegen::Spec spec;
    spec.path = dir.filePath(QString::fromUtf8(c.name));
    spec.container = QString::fromUtf8(c.container);
    spec.codec = c.video ? QStringLiteral("mpeg4") : QStringLiteral("mjpeg");
    spec.frames = kFrames;
    spec.video = c.video;
    spec.audio = !c.video;
    spec.audioSeconds = 1;
    QString error;
    ASSERT_TRUE(moviegen::MakeMovie(spec, &error)) << error.toStdString();
    // Closes the movie from SetUp, or from the previous case, before the next one is opened.
    CloseMovie(p);
    // Emptied after the close, so that the open command is entry 0 and the reverse question entry
    // 1.
    tap.sent.clear();
    p.st.MovieFileName = spec.path;
    ASSERT_EQ(OpenMovie(p, p.st.MovieFileName), 1);
    EXPECT_EQ(p.st.DeviceKind, QString::fromUtf8(c.kind));
    EXPECT_EQ(tap.sent.value(1), QStringLiteral("capability MovieFile can reverse"));
    // The speed command belongs to the AVI functions, so the sound file must not get it.
    EXPECT_EQ(tap.Count(QStringLiteral("set MovieFile speed 1000")), c.video ? 1 : 0);
  }
  EXPECT_TRUE(dialogs.shown.empty());
}

TEST_F(PlaybackE2E, PlayWithoutRepeatStopsAtTheEnd) {
  PlayMovie(p);
  ASSERT_TRUE(PollUntil([&] { return f.LastPolledPosition == kFrames; }));
  // One more tick with the position already at the end, to show that the state holds and that stop
  // is sent again.
  PollTick(p);
  EXPECT_EQ(QueryPlaying(), 0);
  EXPECT_EQ(QueryPosition(), kFrames);
  // Reaching the end stops the device but leaves the player's own flag as PlayMovie set it.
  EXPECT_EQ(p.st.Stopped, 0);
  EXPECT_EQ(f.Text1.Text(), QString::number(kFrames));
  EXPECT_GE(tap.Count(QStringLiteral("stop MovieFile")), 2);  // one on every tick at the end
  EXPECT_TRUE(dialogs.shown.empty());
}

TEST_F(PlaybackE2E, RepeatGoesBackToFrameOneAndPlaysOn) {
  p.st.RepeatOn = 1;
  PlayMovie(p);
  int32_t highest = 0;
  bool wrapped = false;
  ASSERT_TRUE(PollUntil([&] {
    const int32_t pos = f.LastPolledPosition;
    // A fall in position counts as a wrap once the movie has passed its middle, 25 / 2 = 12, so a
    // small early step back is not taken for a repeat.
    if (pos < highest && highest > kFrames / 2) wrapped = true;
    highest = std::max(highest, pos);
    return wrapped;
  }));
  EXPECT_EQ(tap.Count(QStringLiteral("seek MovieFile wait to 1")), 1);
  // Counts the plays sent after the last seek: the repeat must start playback exactly once.
  EXPECT_EQ(tap.sent.mid(tap.sent.lastIndexOf(QStringLiteral("seek MovieFile wait to 1"))).count(
                QStringLiteral("play MovieFile ")),
            1);
  QTest::qWait(100);
  EXPECT_EQ(QueryPlaying(), 1);
  EXPECT_LT(QueryPosition(), kFrames);
  EXPECT_TRUE(dialogs.shown.empty());
}

TEST_F(PlaybackE2E, BackwardRepeatGoesBackToTheEnd) {
  p.st.RepeatOn = 1;
  p.st.Reverse = 1;
  // Starting at frame 8 leaves a short way back to the beginning, where the repeat has to jump to
  // the end.
  int32_t start = 8;
  SeekTo(p, start);
  PlayMovie(p);
  ASSERT_TRUE(PollUntil([&] { return tap.Count(QStringLiteral("seek MovieFile to end")) == 1; }));
  // 200 ms at 25 frames a second is about 5 frames, so the position should be near 20: past the
  // middle, yet already below the end.
  QTest::qWait(200);
  EXPECT_EQ(QueryPlaying(), 1);
  const int32_t pos = QueryPosition();
  EXPECT_GT(pos, kFrames / 2);
  EXPECT_LT(pos, kFrames);
  EXPECT_TRUE(dialogs.shown.empty());
}

TEST_F(PlaybackE2E, SectionLoopsBetweenTheMarks) {
  p.st.MarkA = 5;
  p.st.MarkB = 12;
  p.st.SectionRepeat = 1;
  PlayMovie(p);
  // A restart is seen as a position lower than the one before. With the last position starting at
  // 0, the first reading cannot count as one.
  int restarts = 0;
  int32_t last = 0;
  int32_t lowest = kFrames, highest = 0;
  ASSERT_TRUE(PollUntil([&] {
    const int32_t pos = f.LastPolledPosition;
    if (pos < last) ++restarts;
    last = pos;
    lowest = std::min(lowest, pos);
    highest = std::max(highest, pos);
    return restarts >= 2;
  }));
  EXPECT_GE(lowest, 5);
  // One frame beyond mark B is allowed for the position at which the section stops.
  EXPECT_LE(highest, 12 + 1);
  EXPECT_EQ(QueryPlaying(), 1);
  EXPECT_GE(tap.Count(QStringLiteral("play MovieFile from 5 to 12")), 2);
  EXPECT_TRUE(dialogs.shown.empty());
}

TEST_F(PlaybackE2E, SecondsDisplayReadsTheMovieTime) {
  ClickFrameTime(p);
  EXPECT_EQ(f.Text2.Text(), QStringLiteral(" 1. 0"));  // 25 frames at 25 a second
  int32_t target = 15;
  SeekTo(p, target);
  EXPECT_EQ(f.Text1.Text(), QStringLiteral(" 0. 6"));  // frame 15 starts at 600 ms
  ClickNowRem(p);
  // 1000 - 600 = 400 ms remain.
  EXPECT_EQ(f.Text1.Text(), QStringLiteral(" 0. 4"));
  // The device is back in frames after each display.
  EXPECT_EQ(QueryPosition(), 15);
}

}  // namespace
}  // namespace orb
