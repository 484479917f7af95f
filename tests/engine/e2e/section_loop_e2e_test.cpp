// The A-B section over the real movie device, told the section: the poll keeps its 400 ms, and
// the pictures drawn never leave the section, the far end's frame handing over to the other end
// at once, forward and backward, at several speeds.
#include <algorithm>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QImage>
#include <QTemporaryDir>
#include <QThread>
#include <QTimer>
#include <gtest/gtest.h>

#include "device/movie_device.h"
#include "engine/engine.h"
#include "mci/interpreter.h"
#include "mci/recorder.h"
#include "platform/scripted_dialogs.h"
#include "platform/surfaces.h"
#include "shell/form1.h"
#include "shell/form2.h"
#include "tests/support/tap_backend.h"
#include "tools/moviegen/moviegen.h"

namespace orb {
namespace {

constexpr int kFrames = 60;
constexpr double kFrameMs = 40;  // 25 frames a second
constexpr int kPollMs = 400;     // the position poll's own interval

class KeepingSurface : public ui::DrawSurface {
 public:
  QSize SurfaceSize() const override { return {160, 120}; }
  void DrawFrame(const QImage& frame) override { last = frame; }
  QImage last;
};

class SectionLoopE2E : public ::testing::Test {
 protected:
  void SetUp() override {
    if (qEnvironmentVariableIsEmpty("SDL_AUDIODRIVER")) qputenv("SDL_AUDIODRIVER", "dummy");
    ASSERT_TRUE(dir.isValid());
    dev::RegisterMovieDevice(interpreter);
    moviegen::Spec spec;
    spec.path = dir.filePath(QStringLiteral("loop.avi"));
    spec.frames = kFrames;
    spec.audio = true;  // the sound goes round with the pictures
    QString error;
    ASSERT_TRUE(moviegen::MakeMovie(spec, &error)) << error.toStdString();
    hdc = ui::RegisterSurface(&surface);
    p.win.form1 = &f;
    p.win.form2 = &f2;
    p.st.Stopped = 1;
    p.st.Speed = 1000;
    p.study.DeviceLoops = true;
    p.st.MovieFileName = spec.path;
    ASSERT_EQ(OpenMovie(p, p.st.MovieFileName), 1);
    QueryLength(p);
  }
  void TearDown() override {
    if (p.st.FileOpen == 1) CloseMovie(p);
    interpreter.CloseAll();
    ui::UnregisterSurface(hdc);
  }

  // The frame number of the picture on screen.
  int Shown() {
    surface.last = QImage();
    QString answer;
    if (interpreter.Send(QStringLiteral("update MovieFile hdc %1").arg(hdc), answer) != 0) return -2;
    return surface.last.isNull() ? -2 : moviegen::FrameNumber(surface.last);
  }

  QTemporaryDir dir;
  mci::Interpreter interpreter;
  testing::Tap tap{interpreter};
  mci::ScopedBackend use{&tap};
  ui::ScriptedDialogs dialogs;
  ui::ScopedDialogs useDialogs{dialogs};
  KeepingSurface surface;
  int hdc = 0;
  Form1 f;
  Form2 f2;
  Player p;
};

TEST_F(SectionLoopE2E, TwentyPassesShowOnlyTheSectionAndTurnWithinAFrame) {
  constexpr int kA = 20, kB = 23, kPasses = 20;
  const struct Case {
    int speed;
    int16_t reverse;
  } cases[] = {{1000, 0}, {2000, 1}, {4000, 0}, {1000, 1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << "speed " << c.speed << (c.reverse ? " reverse" : " forward"));
    int32_t start = 30;  // outside: the play jumps into the section
    SeekTo(p, start);
    mci::mciExecute(QStringLiteral("set MovieFile speed %1").arg(c.speed));
    p.st.Reverse = c.reverse;
    p.st.MarkA = kA, p.st.MarkB = kB;
    p.st.MarkASet = 1, p.st.MarkBSet = 1;
    p.st.SectionRepeat = 1;
    PlayMovie(p);
    QTimer poll;
    poll.setInterval(kPollMs);
    QObject::connect(&poll, &QTimer::timeout, [&] { PollTick(p); });
    poll.start();

    const int farEnd = c.reverse ? kA : kB, home = c.reverse ? kB : kA;
    const double frameMs = kFrameMs * 1000 / c.speed;
    QElapsedTimer clock;
    clock.start();
    int last = -1, turns = 0;
    double farFirstMs = -1, farLastMs = -1;
    QList<int> outside;
    QList<double> holds;
    while (turns < kPasses && clock.elapsed() < 20000) {
      QCoreApplication::processEvents(QEventLoop::AllEvents, 1);
      const int n = Shown();
      const double now = clock.nsecsElapsed() / 1e6;
      if (n == farEnd && last == farEnd) farLastMs = now;
      if (n == last) continue;
      if (last >= 0 && (n < kA || n > kB)) outside << n;
      if (n == farEnd) farFirstMs = farLastMs = now;
      // How long the far end was seen: the samples may come late, never early, so this is what
      // it was held at least.
      if (last == farEnd && n == home) {
        ++turns;
        holds << farLastMs - farFirstMs;
      }
      if (n >= 0) last = n;
      QThread::usleep(500);
    }
    poll.stop();
    StopMovie(p);
    EXPECT_EQ(turns, kPasses);
    if (!holds.isEmpty())
      RecordProperty(QStringLiteral("longest_turn_ms_%1_%2").arg(c.speed).arg(c.reverse).toStdString(),
                     int(*std::max_element(holds.begin(), holds.end())));
    EXPECT_TRUE(outside.isEmpty()) << "frames outside " << kA << ".." << kB << ": " << outside.size();
    // The far end's frame stays its own time, then the other end follows: never two frames'.
    for (double held : holds) EXPECT_LE(held, 2 * frameMs) << "the far end was held " << held << " ms";
    EXPECT_GE(f.LastPolledPosition, kA);
    EXPECT_LE(f.LastPolledPosition, kB);
    // The poll had nothing to restart: the device went round by itself.
    EXPECT_EQ(tap.sent.count(QStringLiteral("set MovieFile loop from 20 to 23")), 1);
    tap.sent.clear();
  }
  EXPECT_TRUE(dialogs.shown.empty());
}

// Without the section the device plays on out of it, as every play does.
TEST_F(SectionLoopE2E, ClearingTheSectionLetsPlayRunOn) {
  p.st.MarkA = 10, p.st.MarkB = 14;
  p.st.SectionRepeat = 1;
  int32_t start = 10;
  SeekTo(p, start);
  PlayMovie(p);
  QElapsedTimer clock;
  clock.start();
  while (clock.elapsed() < 300) QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
  EXPECT_LE(QueryPosition(), 14);
  p.st.SectionRepeat = 0;
  PlayMovie(p);
  EXPECT_EQ(tap.sent.mid(tap.sent.size() - 2),
            (QStringList{"set MovieFile loop off", "play MovieFile "}));
  clock.restart();
  int highest = 0;
  while (clock.elapsed() < 600) {
    QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    highest = std::max(highest, int(QueryPosition()));
  }
  EXPECT_GT(highest, 16);
  StopMovie(p);
}

}  // namespace
}  // namespace orb
