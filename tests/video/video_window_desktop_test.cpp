// The video window of the program itself, on a small desktop of its own (a private Xvfb of
// 1600 x 1000 with openbox), driven by real input (xdotool, wmctrl): a 1080p movie opens at the
// largest size of its shape that fits, its title bar on the screen, where a fresh store puts it;
// the panel's keys and the wheel work while the picture has the focus, in full screen too; a
// video window closed with its close button comes back with the next size key, place or play.
// What the program did is read from its command trace (ORBELLE_MCI_LOG) and from the windows.
// With ORBELLE_SCREENSHOT_DIR set, the desktop with the fitted window is saved there as
// video-window-small-screen.png.
#include <gtest/gtest.h>

#include <QDir>
#include <QFileInfo>
#include <cmath>
#include <QFile>
#include <QGuiApplication>
#include <QProcess>
#include <QScreen>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>

#include "tools/moviegen/moviegen.h"

namespace {

constexpr int kWaitMs = 20000;
constexpr QSize kMovie(1920, 1080);

QString N(int v) { return QString::number(v); }

bool RunTool(const QString& program, const QStringList& arguments, QString* out = nullptr) {
  QProcess tool;
  tool.start(program, arguments);
  if (!tool.waitForFinished(10000)) {
    tool.kill();
    tool.waitForFinished();
    return false;
  }
  if (out) *out = QString::fromUtf8(tool.readAllStandardOutput()).trimmed();
  return tool.exitStatus() == QProcess::NormalExit && tool.exitCode() == 0;
}
bool Xdo(const QStringList& arguments, QString* out = nullptr) { return RunTool(QStringLiteral("xdotool"), arguments, out); }

// A window's outer rectangle on the screen: its inside as the window system tells it, grown by
// the frame the window manager put around it.
struct Outer {
  QRect inside, outer;
};

bool Geometry(const QString& id, Outer& g) {
  QString info, extents;
  if (!RunTool(QStringLiteral("xwininfo"), {QStringLiteral("-id"), id}, &info)) return false;
  int x = 0, y = 0, w = 0, h = 0;
  for (QString line : info.split('\n')) {
    line = line.trimmed();
    const int value = line.section(':', 1).trimmed().toInt();
    if (line.startsWith(QLatin1String("Absolute upper-left X:"))) x = value;
    if (line.startsWith(QLatin1String("Absolute upper-left Y:"))) y = value;
    if (line.startsWith(QLatin1String("Width:"))) w = value;
    if (line.startsWith(QLatin1String("Height:"))) h = value;
  }
  if (!RunTool(QStringLiteral("xprop"), {QStringLiteral("-id"), id, QStringLiteral("_NET_FRAME_EXTENTS")}, &extents))
    return false;
  const QStringList e = extents.section('=', 1).split(',');
  if (e.size() != 4) return false;
  const int left = e[0].trimmed().toInt(), right = e[1].trimmed().toInt();
  const int top = e[2].trimmed().toInt(), bottom = e[3].trimmed().toInt();
  g.inside = QRect(x, y, w, h);
  g.outer = g.inside.adjusted(-left, -top, right, bottom);
  return w > 0 && h > 0;
}

class VideoWindowOnASmallScreen : public ::testing::Test {
 protected:
  void SetUp() override {
    if (QGuiApplication::platformName() != QLatin1String("xcb")) GTEST_SKIP() << "needs an X display";
    ASSERT_TRUE(config_.isValid());
    movie_ = MovieOf(kMovie);
    log_ = config_.filePath(QStringLiteral("commands.log"));
  }
  void TearDown() override {
    if (program_.state() != QProcess::NotRunning) {
      program_.terminate();
      if (!program_.waitForFinished(10000)) program_.kill(), program_.waitForFinished();
    }
  }
  static QString MovieOf(QSize size) {
    static QTemporaryDir movies;
    moviegen::Spec s;
    s.width = size.width(), s.height = size.height(), s.frames = 30;
    s.path = movies.filePath(QStringLiteral("big%1.avi").arg(size.width()));
    QString error;
    if (!QFile::exists(s.path) && !moviegen::MakeMovie(s, &error)) ADD_FAILURE() << error.toStdString();
    return s.path;
  }
  // Starts the program with the movie, stopped, on a fresh store; waits for its video window.
  void Start() { Start(movie_); }
  void Start(const QString& movie) {
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("XDG_CONFIG_HOME"), config_.path());
    env.insert(QStringLiteral("ORBELLE_DIALOGS"), QStringLiteral("auto"));
    env.insert(QStringLiteral("SDL_AUDIODRIVER"), QStringLiteral("dummy"));
    env.insert(QStringLiteral("ORBELLE_MCI_LOG"), log_);
    env.insert(QStringLiteral("LANGUAGE"), QStringLiteral("ja"));
    env.remove(QStringLiteral("QT_QPA_PLATFORM"));
    program_.setProcessEnvironment(env);
    program_.start(QStringLiteral(ORBELLE_PLAYER), {movie, QStringLiteral("/STOP")});
    ASSERT_TRUE(program_.waitForStarted(10000));
    ASSERT_TRUE(QTest::qWaitFor([&] { return !(video_ = Shown(QFileInfo(movie).fileName())).isEmpty(); }, kWaitMs));
    ASSERT_TRUE(QTest::qWaitFor([&] { return !(main_ = Shown(QStringLiteral("Orbelle"))).isEmpty(); }, kWaitMs));
    QTest::qWait(500);  // the placing after the open (the stored place) is done
  }
  // The shown window of the program with this caption, or an empty text.
  QString Shown(const QString& caption) {
    QString ids;
    if (!Xdo({QStringLiteral("search"), QStringLiteral("--all"), QStringLiteral("--onlyvisible"), QStringLiteral("--pid"),
              N(int(program_.processId())), QStringLiteral("--name"),
              QLatin1Char('^') + QString(caption).replace(QLatin1Char('.'), QLatin1String("[.]")) + QLatin1Char('$')},
             &ids))
      return QString();
    return ids.split('\n').first();
  }
  bool Focus(const QString& id) {
    return Xdo({QStringLiteral("windowactivate"), QStringLiteral("--sync"), id}) &&
           QTest::qWaitFor([&] {
             QString active;
             return Xdo({QStringLiteral("getactivewindow")}, &active) && active == id;
           }, kWaitMs);
  }
  QStringList Commands() const {
    QFile file(log_);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text)) return {};
    QStringList commands;
    for (const QString& line : QString::fromUtf8(file.readAll()).split('\n', Qt::SkipEmptyParts))
      commands << line.section(QStringLiteral(" -> "), 0, 0);
    return commands;
  }
  // Waits until the program has sent the command (counted from `from` in its trace).
  bool Sent(const QString& command, qsizetype from) {
    return QTest::qWaitFor([&] { return Commands().mid(from).contains(command); }, kWaitMs);
  }
  void Store(const char* key, const char* value) {
    QSettings s(config_.filePath(QStringLiteral("ORBL220/ORBL220.ini")), QSettings::IniFormat);
    s.setValue(QStringLiteral("Setting/") + QLatin1String(key), QString::fromLatin1(value));
  }
  bool Ended() {
    if (!program_.waitForFinished(kWaitMs)) return false;
    return program_.exitStatus() == QProcess::NormalExit && program_.exitCode() == 0;
  }

  QTemporaryDir config_;
  QString movie_, log_, video_, main_;
  QProcess program_;
};

// 1920 x 1080 on 1600 x 1000: the largest window of the movie's shape that fits, wholly on the
// screen with its title bar, at the middle of the left edge (a fresh store's place, keypad 4).
TEST_F(VideoWindowOnASmallScreen, ALargeMovieOpensAtTheLargestSizeThatFitsWithItsTitleBarOnTheScreen) {
  Start();
  const QRect screen = QGuiApplication::primaryScreen()->geometry();
  ASSERT_EQ(screen.size(), QSize(1600, 1000));
  Outer g;
  ASSERT_TRUE(QTest::qWaitFor([&] { return Geometry(video_, g) && screen.contains(g.outer); }, kWaitMs))
      << g.outer.x() << "," << g.outer.y() << " " << g.outer.width() << "x" << g.outer.height();
  // The same shape, within a pixel, as large as the screen allows on one side.
  EXPECT_NEAR(double(g.inside.width()) / g.inside.height(), 16.0 / 9.0, 2.0 / g.inside.height());
  EXPECT_TRUE(g.outer.width() == screen.width() || g.outer.height() == screen.height())
      << g.outer.width() << "x" << g.outer.height();
  // Where the window opens on a fresh store: the left edge, its middle.
  EXPECT_EQ(g.outer.left(), 0);
  EXPECT_NEAR(g.outer.top(), (screen.height() - g.outer.height()) / 2.0, 1.0);
  const QString dir = qEnvironmentVariable("ORBELLE_SCREENSHOT_DIR");
  if (!dir.isEmpty()) {
    QDir().mkpath(dir);
    QTest::qWait(500);
    RunTool(QStringLiteral("import"), {QStringLiteral("-window"), QStringLiteral("root"),
                                   dir + QStringLiteral("/video-window-small-screen.png")});
  }
  // The size steps start from there: smaller divides the picture part by 1.414.
  ASSERT_TRUE(Focus(main_));
  const qsizetype from = Commands().size();
  ASSERT_TRUE(Xdo({QStringLiteral("key"), QStringLiteral("f")}));
  const QString smaller = QStringLiteral("put MovieFile window at %1 %2 %3 %4")
                              .arg(g.outer.left()).arg(g.outer.top())
                              .arg(int(std::floor(g.inside.width() / 1.414)) + g.outer.width() - g.inside.width())
                              .arg(int(std::floor(g.inside.height() / 1.414)) + g.outer.height() - g.inside.height());
  EXPECT_TRUE(Sent(smaller, from)) << smaller.toStdString() << "\n" << Commands().mid(from).join('\n').toStdString();
}

// A fresh store and the store the settings window's first close writes (its defaults) start the
// video window at the same place: keypad 4, the middle of the left edge.
TEST_F(VideoWindowOnASmallScreen, AFreshStoreAndTheSettingsWindowsDefaultsPlaceTheWindowAlike) {
  const QString small = MovieOf(QSize(320, 240));
  const QRect screen = QGuiApplication::primaryScreen()->geometry();
  QRect first;
  for (int run = 0; run < 2; ++run) {
    SCOPED_TRACE(run == 0 ? "a fresh store" : "the settings window's defaults");
    if (run == 1) {
      for (const char* key : {"ChkFile0", "ChkFileRevers", "ChkFileRepeat", "ChkFullScreen", "Combo1", "ChkCont1"})
        Store(key, "0");
      Store("ChkFilePlay", "1");
      Store("Option4", "4");
    }
    Start(small);
    Outer g;
    // At the left edge (the window manager may put a thin frame a pixel beyond it).
    ASSERT_TRUE(QTest::qWaitFor([&] { return Geometry(video_, g) && std::abs(g.outer.left()) <= 1; }, kWaitMs))
        << g.outer.x() << "," << g.outer.y();
    // Halfway down (a window placed before its first show may stand its frame's height higher).
    EXPECT_NEAR(g.outer.top(), (screen.height() - g.outer.height()) / 2.0, 1.0 + g.inside.top() - g.outer.top());
    if (run == 0) first = g.outer;
    else EXPECT_EQ(g.outer, first);
    ASSERT_TRUE(Focus(main_));
    ASSERT_TRUE(Xdo({QStringLiteral("key"), QStringLiteral("q")}));
    ASSERT_TRUE(Ended());
  }
}

// The panel's keys in the video window: the arrows step, C plays and stops, the wheel steps a
// frame a notch (ten with Shift); in full screen too, where Q quits.
TEST_F(VideoWindowOnASmallScreen, ThePanelsKeysAndTheWheelWorkWhereThePictureIs) {
  Start();
  ASSERT_TRUE(Focus(video_));
  qsizetype from = Commands().size();
  ASSERT_TRUE(Xdo({QStringLiteral("key"), QStringLiteral("Right")}));
  EXPECT_TRUE(Sent(QStringLiteral("seek MovieFile wait to 1"), from));
  ASSERT_TRUE(Xdo({QStringLiteral("key"), QStringLiteral("Up")}));
  EXPECT_TRUE(Sent(QStringLiteral("seek MovieFile wait to 11"), from));
  ASSERT_TRUE(Xdo({QStringLiteral("key"), QStringLiteral("Left")}));
  EXPECT_TRUE(Sent(QStringLiteral("seek MovieFile wait to 10"), from));
  // The wheel over the picture: away from the user is forward.
  Outer g;
  ASSERT_TRUE(Geometry(video_, g));
  const QPoint centre = g.inside.center();
  ASSERT_TRUE(Xdo({QStringLiteral("mousemove"), N(centre.x()), N(centre.y())}));
  ASSERT_TRUE(Xdo({QStringLiteral("click"), QStringLiteral("4")}));
  EXPECT_TRUE(Sent(QStringLiteral("seek MovieFile wait to 11"), from));
  from = Commands().size();
  ASSERT_TRUE(Xdo({QStringLiteral("click"), QStringLiteral("5")}));
  EXPECT_TRUE(Sent(QStringLiteral("seek MovieFile wait to 10"), from));
  from = Commands().size();
  ASSERT_TRUE(Xdo({QStringLiteral("keydown"), QStringLiteral("shift")}));
  ASSERT_TRUE(Xdo({QStringLiteral("click"), QStringLiteral("4")}));
  ASSERT_TRUE(Xdo({QStringLiteral("keyup"), QStringLiteral("shift")}));
  EXPECT_TRUE(Sent(QStringLiteral("seek MovieFile wait to 20"), from));
  // C holds the play button: play, and a second press stops.
  ASSERT_TRUE(Focus(video_));
  from = Commands().size();
  ASSERT_TRUE(Xdo({QStringLiteral("key"), QStringLiteral("c")}));
  EXPECT_TRUE(Sent(QStringLiteral("play MovieFile "), from));
  // Full screen by its key, from the picture; there the keys still work, and Q quits.
  ASSERT_TRUE(Focus(video_));
  from = Commands().size();
  ASSERT_TRUE(Xdo({QStringLiteral("key"), QStringLiteral("h")}));
  EXPECT_TRUE(Sent(QStringLiteral("play MovieFile fullscreen "), from) ||
              Sent(QStringLiteral("play MovieFile fullscreen"), from))
      << Commands().mid(from).join('\n').toStdString();
  QString full;
  ASSERT_TRUE(QTest::qWaitFor([&] {
    QString active;
    if (!Xdo({QStringLiteral("getactivewindow")}, &active)) return false;
    Outer a;
    if (!Geometry(active, a)) return false;
    full = active;
    return a.inside.size() == QSize(1600, 1000);
  }, kWaitMs));
  from = Commands().size();
  ASSERT_TRUE(Xdo({QStringLiteral("key"), QStringLiteral("q")}));
  EXPECT_TRUE(Ended()) << Commands().mid(from).join('\n').toStdString();
}

// Closed with its close button the window hides; a size key and play bring it back.
TEST_F(VideoWindowOnASmallScreen, AClosedVideoWindowComesBack) {
  Start();
  struct Back {
    const char* key;
    const char* what;
  };
  for (const Back& b : {Back{"g", "larger"}, Back{"d", "own size"}, Back{"c", "play"}}) {
    SCOPED_TRACE(b.what);
    ASSERT_TRUE(RunTool(QStringLiteral("wmctrl"), {QStringLiteral("-i"), QStringLiteral("-c"), video_}));
    ASSERT_TRUE(QTest::qWaitFor([&] { return Shown(QFileInfo(movie_).fileName()).isEmpty(); }, kWaitMs));
    ASSERT_TRUE(Focus(main_));
    ASSERT_TRUE(Xdo({QStringLiteral("key"), QString::fromLatin1(b.key)}));
    EXPECT_TRUE(QTest::qWaitFor([&] { return !(video_ = Shown(QFileInfo(movie_).fileName())).isEmpty(); }, kWaitMs));
    if (video_.isEmpty()) return;
  }
  EXPECT_EQ(program_.state(), QProcess::Running);
}

}  // namespace
