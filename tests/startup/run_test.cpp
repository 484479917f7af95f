// The whole player with the movie device and short generated movies: in this process (the windows
// and the real command interpreter, driven by the event loop) and as the program build/orbelle run
// as a process with its message boxes answered automatically.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>

#include <cstdio>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QElapsedTimer>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include "engine/engine.h"
#include "device/movie_device.h"
#include "mci/grammar.h"
#include "mci/interpreter.h"
#include "mci/recorder.h"
#include "platform/file_names.h"
#include "platform/scripted_dialogs.h"
#include "startup_fixture.h"
#include "tests/startup/live_player.h"
#include "tools/moviegen/moviegen.h"

namespace orb {
namespace {

using testing::TemporaryConfig;

constexpr int kFrames = 10;  // frames of each test movie: 0.4 s at 25 frames a second

// Short movies made for the test, each with its own name.
class Movies {
 public:
  QString Make(const QString& name, int frames = kFrames, bool audio = false) {
    moviegen::Spec spec;
    spec.path = dir_.filePath(name);
    spec.frames = frames;
    spec.audio = audio;
    QString error;
    EXPECT_TRUE(moviegen::MakeMovie(spec, &error)) << error.toStdString();
    return spec.path;
  }
  QString Missing() const { return dir_.filePath(QStringLiteral("missing.avi")); }
  QString Folder() const { return dir_.path(); }

 private:
  QTemporaryDir dir_;
};

// The player in this process with the real interpreter and movie device, and movies of its own.
class LivePlayer : public testing::LivePlayerFixture {
 protected:
  Movies movies;
};

TEST_F(LivePlayer, ThreeFilesWithoutClosePlayInTurnAndThenThePlayerWaits) {
  const QStringList files = {movies.Make(QStringLiteral("one.avi")),
                             movies.Make(QStringLiteral("two words.avi")),
                             movies.Make(QStringLiteral("Three.avi"))};
  StartUp(p, files);
  ASSERT_EQ(p.st.FileOpen, 1);
  QStringList seen = {p.st.MovieFileName};
  const bool finished = WaitFor([&] {
    if (p.st.FileOpen == 1 && seen.last() != p.st.MovieFileName) seen << p.st.MovieFileName;
    return p.st.PlaylistIndex == 4 && p.st.FileOpen == 0;
  });
  EXPECT_TRUE(finished);
  EXPECT_EQ(seen, files);
  QTest::qWait(500);  // it keeps waiting with no movie
  EXPECT_FALSE(p.run.Ended);
  EXPECT_EQ(p.st.FileOpen, 0);
  EXPECT_NE(p.win.form1, nullptr);
  EXPECT_TRUE(dialogs.shown.empty());
}

TEST_F(LivePlayer, StopLeavesTheMovieStoppedAtItsStart) {
  StartUp(p, {movies.Make(QStringLiteral("a.avi")), QStringLiteral("/STOP")});
  ASSERT_EQ(p.st.FileOpen, 1);
  QTest::qWait(800);  // two polls
  EXPECT_EQ(QueryPlaying(), 0);
  EXPECT_EQ(QueryPosition(), 0);
  EXPECT_EQ(p.st.Stopped, 1);
}

TEST_F(LivePlayer, PositionLastSeeksToTheEnd) {
  StartUp(p, {movies.Make(QStringLiteral("a.avi"), 40), QStringLiteral("/POSITION"),
              QStringLiteral("LAST"), QStringLiteral("/STOP")});
  ASSERT_EQ(p.st.FileOpen, 1);
  EXPECT_EQ(p.st.TotalLength, 40);
  EXPECT_EQ(QueryPosition(), 40);
}

// build/orbelle as a process, unattended, on the offscreen platform.
class PlayerProcess : public ::testing::Test {
 protected:
  struct Result {
    int status = -1;
    bool finished = false;
    QString out, err;
  };
  // Starts the program in the movies' folder; `mciLog` (optional) receives every command sent.
  void Start(QProcess& process, const QStringList& arguments, bool offscreen = true,
             const QString& mciLog = QString()) {
    process.setProcessEnvironment(Environment(offscreen, mciLog));
    process.setWorkingDirectory(movies.Folder());
    process.start(QStringLiteral(ORBELLE_PLAYER), arguments);
  }
  QProcessEnvironment Environment(bool offscreen, const QString& mciLog) {
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("XDG_CONFIG_HOME"), configDir.path());
    env.insert(QStringLiteral("ORBELLE_DIALOGS"), QStringLiteral("auto"));
    env.insert(QStringLiteral("SDL_AUDIODRIVER"), QStringLiteral("dummy"));
    if (!mciLog.isEmpty()) env.insert(QStringLiteral("ORBELLE_MCI_LOG"), mciLog);
    if (offscreen) env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    else env.remove(QStringLiteral("QT_QPA_PLATFORM")), env.remove(QStringLiteral("DISPLAY"));
    return env;
  }
  static Result Finish(QProcess& process, int ms) {
    Result r;
    r.finished = process.waitForFinished(ms);
    if (!r.finished) process.kill(), process.waitForFinished();
    r.status = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    r.out = QString::fromUtf8(process.readAllStandardOutput());
    r.err = QString::fromUtf8(process.readAllStandardError());
    return r;
  }
  Result Run(const QStringList& arguments, bool offscreen = true, int ms = 30000,
             const QString& mciLog = QString()) {
    QProcess process;
    Start(process, arguments, offscreen, mciLog);
    return Finish(process, ms);
  }
  QTemporaryDir configDir;
  Movies movies;
};

TEST_F(PlayerProcess, HelpAndVersionPrintAndExitWithoutAWindow) {
  const Result version = Run({QStringLiteral("--version")}, false);
  EXPECT_TRUE(version.finished);
  EXPECT_EQ(version.status, 0);
  EXPECT_EQ(version.out, QStringLiteral("Orbelle Ver 2.30\n"));
  const Result help = Run({QStringLiteral("--help")}, false);
  EXPECT_EQ(help.status, 0);
  for (const char* word : {"/MODE", "/ORBLPOSITION", "/SPEED", "/SOFTMPEG", "/HARDMPEG", "/REPEAT",
                           "/CONTROL", "/CAPTURE", "/CLOSE", "/FULLSCREEN", "/VIDEOPOSITION",
                           "/REVERSE", "/POSITION", "/A n", "/B n", "/STOP", "FILE"})
    EXPECT_TRUE(help.out.contains(QLatin1String(word))) << word;
}

TEST_F(PlayerProcess, TwoFilesWithCloseEndWithStatusZero) {
  const Result r = Run({movies.Make(QStringLiteral("a.avi")), movies.Make(QStringLiteral("b c.avi")),
                        QStringLiteral("/CLOSE")});
  EXPECT_TRUE(r.finished);
  EXPECT_EQ(r.status, 0) << r.err.toStdString();
  EXPECT_FALSE(r.err.contains(QLatin1String("[message]"))) << r.err.toStdString();
}

TEST_F(PlayerProcess, AMissingFirstFileShowsTheBoxesAndEndsWithStatusOne) {
  const Result r = Run({movies.Missing()});
  EXPECT_TRUE(r.finished);
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.err.count(QLatin1String("[device error]")), 1) << r.err.toStdString();
  EXPECT_EQ(r.err.count(QLatin1String("[message]")), 2) << r.err.toStdString();
  EXPECT_TRUE(r.err.contains(
      QStringLiteral("コマンドラインが不正です。指定されたファイルのOPENが不可能です。byORBL")));
}

QString ReadText(const QString& path) {
  QFile file(path);
  return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

// kill, Ctrl+C and logout end a player that plays a movie within moments: the movie is closed,
// the window's place written, and the status is 0.
TEST_F(PlayerProcess, QuitSignalsEndAPlayingMovieWithStatusZeroAndItsSettingsWritten) {
  // 10 s, repeated; its sound starts the sound system, which must leave the signals alone.
  const QString movie = movies.Make(QStringLiteral("long.avi"), 250, true);
  const struct {
    int signo;
    const char* name;
  } quitSignals[] = {{SIGTERM, "SIGTERM"}, {SIGINT, "SIGINT"}, {SIGHUP, "SIGHUP"}};
  for (const auto& s : quitSignals) {
    SCOPED_TRACE(s.name);
    const QString settings = configDir.filePath(QStringLiteral("ORBL220/ORBL220.ini"));
    QDir().mkpath(QFileInfo(settings).path());
    QFile file(settings);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write("[Setting]\nChkMain0=1\nTxtMainX=1500\nTxtMainY=1500\n");
    file.close();
    const QString log = movies.Folder() + QStringLiteral("/commands-%1.log").arg(s.name);

    QProcess process;
    Start(process, {movie, QStringLiteral("/REPEAT"), QStringLiteral("/ORBLPOSITION"), QStringLiteral("200.100")},
          true, log);
    ASSERT_TRUE(process.waitForStarted(30000));
    ASSERT_TRUE(QTest::qWaitFor([&] { return ReadText(log).contains(QLatin1String("play MovieFile")); }, 60000))
        << ReadText(log).toStdString();
    QElapsedTimer clock;
    clock.start();
    ASSERT_EQ(::kill(pid_t(process.processId()), s.signo), 0);
    const Result r = Finish(process, 30000);
    std::printf("%s: the player ended %lld ms after the signal\n", s.name, (long long)clock.elapsed());
    EXPECT_TRUE(r.finished);
    EXPECT_EQ(r.status, 0) << r.err.toStdString();
    EXPECT_TRUE(ReadText(log).contains(QLatin1String("close MovieFile"))) << ReadText(log).toStdString();
    const QString written = ReadText(settings);
    EXPECT_TRUE(written.contains(QLatin1String("TxtMainX=3000\n"))) << written.toStdString();
    EXPECT_TRUE(written.contains(QLatin1String("TxtMainY=1500\n"))) << written.toStdString();
  }
}

// A second quit signal ends a quit that hangs, at once.
TEST(QuitSignals, ASecondSignalEndsAHangingQuit) {
  QProcess probe;
  probe.start(QStringLiteral(ORBELLE_QUIT_SIGNAL_PROBE), QStringList());
  ASSERT_TRUE(QTest::qWaitFor([&] { return probe.canReadLine() || probe.state() == QProcess::NotRunning; }, 30000));
  ASSERT_EQ(probe.readLine().trimmed(), QByteArray("ready"));
  ASSERT_EQ(::kill(pid_t(probe.processId()), SIGTERM), 0);
  ASSERT_TRUE(QTest::qWaitFor([&] { return probe.canReadLine() || probe.state() == QProcess::NotRunning; }, 30000));
  ASSERT_EQ(probe.readLine().trimmed(), QByteArray("quitting"));
  EXPECT_FALSE(probe.waitForFinished(300));  // the quit hangs: the first signal does not end it
  ASSERT_EQ(::kill(pid_t(probe.processId()), SIGTERM), 0);
  ASSERT_TRUE(probe.waitForFinished(30000));
  EXPECT_EQ(probe.exitStatus(), QProcess::CrashExit);  // ended by the signal itself
}

// Names with quotes, blanks, the command words, leading dashes, Japanese text and bytes that are
// not UTF-8 open and play through the real interpreter and movie device.
TEST_F(LivePlayer, NamesOfEveryKindOpenAndPlay) {
  const QByteArray names[] = {
      "a \"b\" c.avi", "\"\"\".avi", "x alias y type z style w.avi", " wait", "to end notify.avi",
      "-a --stop .avi", "\xe6\x97\xa5\xe6\x9c\xac\xe8\xaa\x9e \xe3\x81\xae\xe6\x98\xa0\xe7\x94\xbb.avi",
      "caf\xe9 \xff\xfe.avi",
  };
  QStringList files;
  for (const QByteArray& bytes : names) {
    const QString made = movies.Make(QStringLiteral("made.avi"));
    const QByteArray folder = QFile::encodeName(movies.Folder());
    ASSERT_EQ(::rename(QFile::encodeName(made).constData(), (folder + '/' + bytes).constData()), 0);
    files << ui::FileNameFromBytes(folder + '/' + bytes);
  }
  StartUp(p, files);
  ASSERT_EQ(p.st.FileOpen, 1);
  QStringList seen = {p.st.MovieFileName};
  const bool finished = WaitFor([&] {
    if (p.st.FileOpen == 1 && seen.last() != p.st.MovieFileName) seen << p.st.MovieFileName;
    return p.st.PlaylistIndex == files.size() + 1 && p.st.FileOpen == 0;
  }, 60000);
  EXPECT_TRUE(finished);
  EXPECT_EQ(seen, files);
  for (const auto& box : dialogs.shown) ADD_FAILURE() << box.text.toStdString();
}

// File names the command grammar or the switch reader could misread open from the command line:
// quotes, blanks, the open command's words, leading dashes, Japanese text.
TEST_F(PlayerProcess, NamesWithQuotesBlanksAndCommandWordsOpenFromTheCommandLine) {
  const QString names[] = {
      QStringLiteral("a \"b\" c.avi"),
      QStringLiteral("\"\"quoted\"\".avi"),
      QStringLiteral("x alias y type z style w wait to end.avi"),
      QStringLiteral("--stop.avi"),
      QStringLiteral("-x  two blanks.avi"),
      QStringLiteral("日本語の 映画.avi"),
  };
  for (const QString& name : names) {
    SCOPED_TRACE(name.toStdString());
    movies.Make(name);
    const QString log = movies.Folder() + QStringLiteral("/commands.log");
    QFile::remove(log);
    const Result r = Run({name, QStringLiteral("/CLOSE")}, true, 60000, log);
    EXPECT_TRUE(r.finished);
    EXPECT_EQ(r.status, 0) << r.err.toStdString();
    EXPECT_FALSE(r.err.contains(QLatin1String("[message]"))) << r.err.toStdString();
    const QString commands = ReadText(log);
    EXPECT_TRUE(commands.contains(QStringLiteral("open ") + mci::QuotedName(name) +
                                  QStringLiteral(" alias MovieFile style overlapped")))
        << commands.toStdString();
    EXPECT_TRUE(commands.contains(QLatin1String("play MovieFile"))) << commands.toStdString();
  }
}

// A name whose bytes are not UTF-8, given on the command line as those bytes.
TEST_F(PlayerProcess, ANameThatIsNotUtf8OpensFromTheCommandLine) {
  const QString made = movies.Make(QStringLiteral("made.avi"));
  const QByteArray bytes("caf\xe9 \xff.avi");
  ASSERT_EQ(::rename(QFile::encodeName(made).constData(), (QFile::encodeName(movies.Folder()) + '/' + bytes).constData()), 0);
  const QString log = movies.Folder() + QStringLiteral("/commands.log");
  QProcess shell;  // QProcess passes text; the shell passes the bytes
  shell.setProcessEnvironment(Environment(true, log));
  shell.setWorkingDirectory(movies.Folder());
  shell.start(QStringLiteral("/bin/sh"), {QStringLiteral("-c"), QStringLiteral("exec \"$0\" \"$(printf 'caf\\351 \\377.avi')\" /CLOSE"),
                                          QStringLiteral(ORBELLE_PLAYER)});
  const Result r = Finish(shell, 60000);
  EXPECT_TRUE(r.finished);
  EXPECT_EQ(r.status, 0) << r.err.toStdString();
  EXPECT_FALSE(r.err.contains(QLatin1String("[message]"))) << r.err.toStdString();
  EXPECT_TRUE(ReadText(log).contains(QLatin1String("play MovieFile"))) << ReadText(log).toStdString();
}

// A folder a shell glob hands over whole: empty files named like Qt's options ("--platform KEY
// -platformpluginpath DIR"), a folder holding a library that poses as a platform plugin for that
// key, and a movie. Every one of them stays the player's argument: the library is never loaded and
// the movie plays.
TEST_F(PlayerProcess, FileNamesThatLookLikeQtsOptionsNeverLoadAPlugin) {
  QTemporaryDir folder;
  ASSERT_TRUE(folder.isValid());
  for (const char* name : {"--platform", "--pp-key", "-platformpluginpath"}) {
    QFile empty(folder.filePath(QString::fromLatin1(name)));
    ASSERT_TRUE(empty.open(QIODevice::WriteOnly));
  }
  ASSERT_TRUE(QDir(folder.path()).mkdir(QStringLiteral("-pp")));
  ASSERT_TRUE(QFile::copy(QStringLiteral(ORBELLE_HOSTILE_PLUGIN), folder.filePath(QStringLiteral("-pp/libhostile.so"))));
  // "+" sorts before "-": the glob gives the movie first, then the names that look like options.
  ASSERT_TRUE(QFile::copy(movies.Make(QStringLiteral("made.avi")), folder.filePath(QStringLiteral("+movie.avi"))));
  const QString mark = movies.Folder() + QStringLiteral("/plugin-loaded");
  const QString log = movies.Folder() + QStringLiteral("/commands.log");

  QProcess shell;
  QProcessEnvironment env = Environment(true, log);
  env.insert(QStringLiteral("ORBELLE_HOSTILE_PLUGIN_MARK"), mark);
  env.insert(QStringLiteral("LC_ALL"), QStringLiteral("C"));  // the glob's order
  shell.setProcessEnvironment(env);
  shell.setWorkingDirectory(folder.path());
  shell.start(QStringLiteral("/bin/sh"), {QStringLiteral("-c"), QStringLiteral("exec \"$0\" * /CLOSE"),
                                          QStringLiteral(ORBELLE_PLAYER)});
  const Result r = Finish(shell, 60000);
  EXPECT_FALSE(QFileInfo::exists(mark)) << "the library was loaded";
  EXPECT_TRUE(r.finished);
  // The movie plays; the empty "--platform" after it is a file that cannot be played, which ends
  // the run as any such file on the command line does.
  const QString commands = ReadText(log);
  EXPECT_TRUE(commands.contains(QLatin1String("open \"+movie.avi\""))) << commands.toStdString();
  EXPECT_TRUE(commands.contains(QLatin1String("play MovieFile"))) << commands.toStdString();
  EXPECT_TRUE(commands.contains(QLatin1String("open \"--platform\""))) << commands.toStdString();
  EXPECT_EQ(r.status, 1) << r.err.toStdString();
  EXPECT_TRUE(r.err.contains(QLatin1String("The file is empty: --platform"))) << r.err.toStdString();
}

// A movie named "-platform" between two others plays as the second of three, not as Qt's option
// taking the next movie for a platform's name.
TEST_F(PlayerProcess, AFileNamedLikeQtsPlatformOptionIsAFile) {
  movies.Make(QStringLiteral("a.avi"));
  movies.Make(QStringLiteral("b.avi"));
  movies.Make(QStringLiteral("-platform"));
  const QString log = movies.Folder() + QStringLiteral("/commands.log");
  const Result r = Run({QStringLiteral("a.avi"), QStringLiteral("-platform"), QStringLiteral("b.avi"), QStringLiteral("/CLOSE")},
                       true, 60000, log);
  EXPECT_TRUE(r.finished);
  EXPECT_EQ(r.status, 0) << r.err.toStdString();
  const QString commands = ReadText(log);
  EXPECT_TRUE(commands.contains(QLatin1String("open \"-platform\""))) << commands.toStdString();
  EXPECT_TRUE(commands.contains(QLatin1String("open \"b.avi\""))) << commands.toStdString();
}

// A FIFO in the settings file's place never holds up the start-up: the movie plays, and SIGTERM
// ends the player as it always does; the FIFO is left as it is.
TEST_F(PlayerProcess, AFifoInPlaceOfTheSettingsFileNeitherBlocksTheStartNorOutlivesSigterm) {
  const QString settings = configDir.filePath(QStringLiteral("ORBL220/ORBL220.ini"));
  QDir().mkpath(QFileInfo(settings).path());
  ASSERT_EQ(::mkfifo(QFile::encodeName(settings).constData(), 0600), 0);
  const QString movie = movies.Make(QStringLiteral("long.avi"), 100);
  const QString log = movies.Folder() + QStringLiteral("/commands.log");
  QProcess process;
  Start(process, {movie, QStringLiteral("/REPEAT")}, true, log);
  ASSERT_TRUE(process.waitForStarted(30000));
  const bool played = QTest::qWaitFor([&] { return ReadText(log).contains(QLatin1String("play MovieFile")); }, 20000);
  ASSERT_EQ(::kill(pid_t(process.processId()), SIGTERM), 0);
  const Result r = Finish(process, 20000);
  EXPECT_TRUE(played) << "the start-up waited on the FIFO";
  EXPECT_TRUE(r.finished) << "SIGTERM did not end the player";
  EXPECT_EQ(r.status, 0) << r.err.toStdString();
  struct stat st = {};
  ASSERT_EQ(::stat(QFile::encodeName(settings).constData(), &st), 0);
  EXPECT_TRUE(S_ISFIFO(st.st_mode));
}

// A newline in a file's name cannot forge a line of the command trace: each command sent is one
// line, the name's line break written as "\n".
TEST_F(PlayerProcess, ANewlineInANameStaysOnItsLineOfTheTrace) {
  const QString name = QStringLiteral("a\nforged -> 0 \tline\nb.avi");
  movies.Make(name);
  const QString log = movies.Folder() + QStringLiteral("/commands.log");
  const Result r = Run({name, QStringLiteral("/CLOSE")}, true, 60000, log);
  EXPECT_TRUE(r.finished);
  EXPECT_EQ(r.status, 0) << r.err.toStdString();
  const QStringList lines = ReadText(log).split(u'\n', Qt::SkipEmptyParts);
  ASSERT_FALSE(lines.isEmpty());
  EXPECT_TRUE(lines.first().startsWith(QLatin1String("open \"a\\nforged -> 0 \\tline\\nb.avi\" alias MovieFile")))
      << lines.first().toStdString();
  for (const QString& line : lines) {
    EXPECT_FALSE(line.startsWith(QLatin1String("forged"))) << line.toStdString();
    EXPECT_FALSE(line.startsWith(QLatin1String("b.avi"))) << line.toStdString();
  }
  EXPECT_TRUE(ReadText(log).contains(QLatin1String("play MovieFile"))) << ReadText(log).toStdString();
}

}  // namespace
}  // namespace orb
