// Handlers inside handlers. The poll lets pending events run, so another poll tick, a timer or a
// window event may run inside it; no device command may do the same ("wait" included), or a tick
// runs inside OpenMovie, CloseMovie or a seek and sends commands to a movie that is not open. The
// whole player runs here with the real device and the poll at 1 ms, on one core kept busy, through
// start-up, seeks, the playlist's closes and opens and the quit at its end; the command trace must
// hold no command sent to a closed movie and no error box.
#include <gtest/gtest.h>
#include <QPointer>
#include <QTemporaryDir>
#include <QTest>
#include <atomic>
#include <pthread.h>
#include <sched.h>
#include <thread>
#include <vector>

#include "engine/engine.h"
#include "device/movie_device.h"
#include "mci/errors.h"
#include "mci/interpreter.h"
#include "mci/recorder.h"
#include "platform/scripted_dialogs.h"
#include "shell/form1.h"
#include "shell/form2.h"
#include "startup/startup.h"
#include "startup_fixture.h"
#include "tools/moviegen/moviegen.h"

namespace orb {
namespace {

// Every command with its result, passed on to the interpreter.
class Trace : public mci::Backend {
 public:
  explicit Trace(mci::Backend& inner) : inner_(inner) {}
  uint32_t Send(const QString& command, QString& answer) override {
    const uint32_t code = inner_.Send(command, answer);
    lines << command + QStringLiteral(" -> ") + QString::number(code) + QLatin1Char(' ') + answer;
    if (code == mci::kDeviceNotOpen) toClosed << command;
    return code;
  }
  QString ErrorText(uint32_t code) override { return inner_.ErrorText(code); }
  QStringList lines;
  QStringList toClosed;  // commands that found no open movie

 private:
  mci::Backend& inner_;
};

// This thread (and every thread it starts from now on) on the one core it runs on, with two more
// threads spinning there: a loaded single-core machine for as long as the object lives.
class OneBusyCore {
 public:
  OneBusyCore() {
    sched_getaffinity(0, sizeof saved_, &saved_);
    cpu_set_t one;
    CPU_ZERO(&one);
    CPU_SET(std::max(0, sched_getcpu()), &one);
    sched_setaffinity(0, sizeof one, &one);
    for (int i = 0; i < 2; ++i)
      spinners_.emplace_back([this] {
        while (!stop_) spins_.fetch_add(1, std::memory_order_relaxed);
      });
  }
  ~OneBusyCore() {
    stop_ = true;
    for (std::thread& t : spinners_) t.join();
    sched_setaffinity(0, sizeof saved_, &saved_);
  }

 private:
  cpu_set_t saved_;
  std::atomic<bool> stop_{false};
  std::atomic<uint64_t> spins_{0};
  std::vector<std::thread> spinners_;
};

QString MakeMovie(const QTemporaryDir& dir, const QString& name, int frames) {
  moviegen::Spec spec;
  spec.path = dir.filePath(name);
  spec.frames = frames;
  spec.audio = true;  // the sound starts and stops with every open, play and close
  QString error;
  EXPECT_TRUE(moviegen::MakeMovie(spec, &error)) << error.toStdString();
  return spec.path;
}

TEST(Reentrancy, PollTicksAtOneMillisecondNeverReachAClosedMovie) {
  testing::TemporaryConfig config;
  QTemporaryDir dir;
  const QString a = MakeMovie(dir, QStringLiteral("a.avi"), 8);
  const QString b = MakeMovie(dir, QStringLiteral("b b.avi"), 6);
  const QString c = MakeMovie(dir, QStringLiteral("c.avi"), 5);
  struct Case {
    const char* what;
    QStringList arguments;
    QStringList opened;  // the files opened, in order
  } cases[] = {
      {"one file, quit at its end", {a, "/CLOSE"}, {a}},
      {"three files in turn", {a, b, c, "/CLOSE"}, {a, b, c}},
      {"a seek at start-up, in every file", {a, b, "/POSITION", "3", "/CLOSE"}, {a, b}},
      {"reverse to the start", {c, "/REVERSE", "/POSITION", "4", "/CLOSE"}, {c}},
  };
  OneBusyCore busy;
  for (const Case& k : cases) {
    SCOPED_TRACE(k.what);
    mci::Interpreter interpreter;
    dev::RegisterMovieDevice(interpreter);
    Trace trace(interpreter);
    mci::ScopedBackend use(&trace);
    ui::ScriptedDialogs dialogs;
    ui::ScopedDialogs useDialogs(dialogs);
    Player p;
    QPointer<Form1> form1 = new Form1();
    p.win.form1 = form1;
    p.win.form2 = new Form2();
    form1->Timer1.SetInterval(1);
    WireWindows(p);
    StartUp(p, k.arguments);
    EXPECT_TRUE(QTest::qWaitFor([&] { return p.run.Ended; }, 60000)) << "the list did not end: "
                                                                   << trace.lines.mid(trace.lines.size() - 12).join('\n').toStdString();
    if (!p.run.Ended) QuitAll(p);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    interpreter.CloseAll();

    EXPECT_TRUE(trace.toClosed.isEmpty()) << trace.toClosed.join('\n').toStdString();
    EXPECT_TRUE(dialogs.shown.empty()) << dialogs.shown.front().text.toStdString();
    EXPECT_EQ(p.run.ExitStatus, 0);
    QStringList opened;
    for (const QString& line : trace.lines)
      if (line.startsWith(QStringLiteral("open \"")))
        opened << line.section(u'"', 1, 1);
    EXPECT_EQ(opened, k.opened);
    EXPECT_EQ(trace.lines.filter(QStringLiteral("play MovieFile")).isEmpty(), false);
    EXPECT_EQ(trace.lines.last(), QStringLiteral("close MovieFile wait -> 0 "));
  }
}

}  // namespace
}  // namespace orb
