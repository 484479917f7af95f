// build/orbelle as a process against the faults of a desktop, each made for real: its X server
// killed while a movie plays, HOME and the XDG folders unset or pointing at nothing, file names
// with a line break, and a list of 5000 files on the command line.
#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

#include <cstdio>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <sys/prctl.h>

#include "tools/moviegen/moviegen.h"

namespace {

QString ReadText(const QString& path) {
  QFile file(path);
  return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

class DesktopFaults : public ::testing::Test {
 protected:
  struct Result {
    bool finished = false;
    bool crashed = false;
    int status = -1;
    QString err;
  };
  QString Make(const QString& name, int frames, bool audio = false) {
    moviegen::Spec spec;
    spec.path = dir_.filePath(name);
    spec.frames = frames;
    spec.audio = audio;
    QString error;
    EXPECT_TRUE(moviegen::MakeMovie(spec, &error)) << error.toStdString();
    return spec.path;
  }
  QString Log() const { return dir_.filePath(QStringLiteral("commands.log")); }
  // The player's environment: unattended, without sound hardware, its commands logged.
  QProcessEnvironment Environment() const {
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("XDG_CONFIG_HOME"), dir_.filePath(QStringLiteral("config")));
    env.insert(QStringLiteral("XDG_CACHE_HOME"), dir_.filePath(QStringLiteral("cache")));
    env.insert(QStringLiteral("ORBELLE_DIALOGS"), QStringLiteral("auto"));
    env.insert(QStringLiteral("SDL_AUDIODRIVER"), QStringLiteral("dummy"));
    env.insert(QStringLiteral("ORBELLE_MCI_LOG"), Log());
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    return env;
  }
  void Start(QProcess& process, const QStringList& arguments, const QProcessEnvironment& env) {
    process.setProcessEnvironment(env);
    process.setWorkingDirectory(dir_.path());
    process.start(QStringLiteral(ORBELLE_PLAYER), arguments);
  }
  static Result Finish(QProcess& process, int ms) {
    Result r;
    r.finished = process.waitForFinished(ms);
    if (!r.finished) process.kill(), process.waitForFinished();
    r.crashed = process.exitStatus() == QProcess::CrashExit;
    r.status = r.crashed ? -1 : process.exitCode();
    r.err = QString::fromUtf8(process.readAllStandardError());
    return r;
  }
  bool WaitForPlay(int ms = 60000) {
    return QTest::qWaitFor([&] { return ReadText(Log()).contains(QLatin1String("play MovieFile")); }, ms);
  }
  // Core files the player may have left in its folder.
  QStringList Cores() const { return QDir(dir_.path()).entryList({QStringLiteral("core*")}, QDir::Files); }

  QTemporaryDir dir_;
};

// A private X server on a display of its own, ended with the object.
class PrivateXServer {
 public:
  PrivateXServer() {
    for (int n = 200 + ::getpid() % 300; n < 1000 && display_ < 0; ++n) {
      if (QFileInfo::exists(QStringLiteral("/tmp/.X%1-lock").arg(n))) continue;
      server_.setChildProcessModifier([] { prctl(PR_SET_PDEATHSIG, SIGKILL); });
      server_.setProcessChannelMode(QProcess::ForwardedErrorChannel);
      server_.start(QStringLiteral("Xvfb"), {QStringLiteral(":%1").arg(n), QStringLiteral("-screen"),
                                             QStringLiteral("0"), QStringLiteral("800x600x24"),
                                             QStringLiteral("-nolisten"), QStringLiteral("tcp")});
      if (!server_.waitForStarted(10000)) return;
      const QString socket = QStringLiteral("/tmp/.X11-unix/X%1").arg(n);
      if (QTest::qWaitFor([&] { return QFileInfo::exists(socket) || server_.state() == QProcess::NotRunning; }, 10000) &&
          server_.state() == QProcess::Running)
        display_ = n;
      else
        server_.kill(), server_.waitForFinished();
    }
  }
  ~PrivateXServer() { Kill(); }
  bool Running() const { return display_ >= 0 && server_.state() == QProcess::Running; }
  QString Display() const { return QStringLiteral(":%1").arg(display_); }
  void Kill() {
    if (server_.state() == QProcess::NotRunning) return;
    server_.kill();
    server_.waitForFinished(10000);
  }

 private:
  QProcess server_;
  int display_ = -1;
};

// The X server goes away while a movie plays (its sound on): the player ends at once, by itself,
// without a crash or a core.
TEST_F(DesktopFaults, TheXServerGoingAwayEndsThePlayerAtOnceWithoutACrash) {
  if (QStandardPaths::findExecutable(QStringLiteral("Xvfb")).isEmpty()) GTEST_SKIP() << "no Xvfb";
  const QString movie = Make(QStringLiteral("long.avi"), 250, true);  // 10 s, repeated
  PrivateXServer x;
  ASSERT_TRUE(x.Running());
  QProcessEnvironment env = Environment();
  env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
  env.insert(QStringLiteral("DISPLAY"), x.Display());
  env.remove(QStringLiteral("WAYLAND_DISPLAY"));
  QProcess player;
  Start(player, {movie, QStringLiteral("/REPEAT")}, env);
  ASSERT_TRUE(player.waitForStarted(30000));
  ASSERT_TRUE(WaitForPlay()) << ReadText(Log()).toStdString();
  QTest::qWait(300);
  ASSERT_EQ(player.state(), QProcess::Running);

  QElapsedTimer clock;
  clock.start();
  x.Kill();
  const Result r = Finish(player, 10000);
  const qint64 ms = clock.elapsed();
  std::printf("the player ended %lld ms after its X server\n", (long long)ms);
  EXPECT_TRUE(r.finished) << "still running 10 s after its X server went";
  EXPECT_FALSE(r.crashed) << r.err.toStdString();
  EXPECT_LT(ms, 5000);
  EXPECT_TRUE(Cores().isEmpty());
}

// Without HOME and the XDG folders, or with them naming folders that are not there, a movie plays
// and the player ends as asked.
TEST_F(DesktopFaults, HomeAndTheXdgFoldersUnsetOrMissing) {
  const QString movie = Make(QStringLiteral("a.avi"), 10);
  const char* vars[] = {"HOME", "XDG_CONFIG_HOME", "XDG_CACHE_HOME", "XDG_DATA_HOME", "XDG_RUNTIME_DIR"};
  for (bool unset : {true, false}) {
    SCOPED_TRACE(unset ? "unset" : "pointing at nothing");
    QFile::remove(Log());
    QProcessEnvironment env = Environment();
    for (const char* v : vars) {
      if (unset) env.remove(QLatin1String(v));
      else env.insert(QLatin1String(v), QStringLiteral("/nonexistent/orbelle-test/") + QLatin1String(v));
    }
    QProcess player;
    Start(player, {movie, QStringLiteral("/CLOSE")}, env);
    const Result r = Finish(player, 60000);
    EXPECT_TRUE(r.finished);
    EXPECT_FALSE(r.crashed) << r.err.toStdString();
    EXPECT_EQ(r.status, 0) << r.err.toStdString();
    EXPECT_FALSE(r.err.contains(QLatin1String("[message]"))) << r.err.toStdString();
    EXPECT_TRUE(ReadText(Log()).contains(QLatin1String("play MovieFile"))) << ReadText(Log()).toStdString();
  }
  EXPECT_FALSE(QFileInfo::exists(QStringLiteral("/nonexistent")));
}

// Names with a line break, at the end and in the middle, open and play from the command line.
TEST_F(DesktopFaults, NamesWithALineBreakOpenFromTheCommandLine) {
  const QString names[] = {QStringLiteral("two\nlines.avi"), QStringLiteral("ends in a break.avi\n"),
                           QStringLiteral("\nstarts.avi"), QStringLiteral("cr\r\nlf.avi")};
  QStringList files;
  for (const QString& name : names) {
    const QString made = Make(QStringLiteral("made.avi"), 10);
    const QString path = dir_.filePath(name);
    ASSERT_TRUE(QFile::rename(made, path));
    files << path;
  }
  QProcess player;
  Start(player, files + QStringList{QStringLiteral("/CLOSE")}, Environment());
  const Result r = Finish(player, 60000);
  EXPECT_TRUE(r.finished);
  EXPECT_EQ(r.status, 0) << r.err.toStdString();
  EXPECT_FALSE(r.err.contains(QLatin1String("[message]"))) << r.err.toStdString();
  const QString log = ReadText(Log());
  // The trace writes line breaks as \n and \r, so that each command stays on its own line.
  for (QString file : files) {
    file.replace(QLatin1Char('\r'), QLatin1String("\\r")).replace(QLatin1Char('\n'), QLatin1String("\\n"));
    EXPECT_TRUE(log.contains(QStringLiteral("open \"") + file + QStringLiteral("\" alias MovieFile"))) << log.toStdString();
  }
  EXPECT_GE(log.count(QLatin1String("play MovieFile")), files.size()) << log.toStdString();
}

// 5000 files on the command line: the first plays at once, and the player ends at a quit signal
// as it does with one.
TEST_F(DesktopFaults, AListOfFiveThousandFilesOnTheCommandLine) {
  const QString movie = Make(QStringLiteral("first.avi"), 250);
  QStringList files{movie};
  for (int i = 1; i < 5000; ++i) {
    const QString link = dir_.filePath(QStringLiteral("movie number %1 of the long list.avi").arg(i, 4, 10, QLatin1Char('0')));
    ASSERT_TRUE(QFile::link(movie, link));
    files << link;
  }
  QProcess player;
  Start(player, files, Environment());
  ASSERT_TRUE(player.waitForStarted(30000));
  ASSERT_TRUE(WaitForPlay()) << ReadText(Log()).toStdString();
  EXPECT_TRUE(ReadText(Log()).contains(QStringLiteral("open \"") + movie + QLatin1Char('"')));
  ASSERT_EQ(::kill(pid_t(player.processId()), SIGTERM), 0);
  const Result r = Finish(player, 30000);
  EXPECT_TRUE(r.finished);
  EXPECT_EQ(r.status, 0) << r.err.toStdString();
  EXPECT_FALSE(r.err.contains(QLatin1String("[message]"))) << r.err.left(2000).toStdString();
}

}  // namespace
