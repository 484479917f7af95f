// The program (build/orbelle) on a real X display under a window manager, driven as a person does:
// "/CONTROL" and "/CAPTURE" show the side windows, the "Capture" button and the C key put the frame
// on the X clipboard, Q closes the capture window, and the places stored at quitting are where the
// windows open at the next start.
#include <csignal>

#include <QElapsedTimer>
#include <QGuiApplication>
#include <QProcess>
#include <QStandardPaths>
#include <QTest>

#include "tests/startup/startup_fixture.h"
#include "tools/moviegen/moviegen.h"

namespace orb {
namespace {

constexpr int kDeadlineMs = 30000;

// Runs a command to its end and gives its standard output, trimmed.
QString Command(const QString& program, const QStringList& arguments) {
  QProcess process;
  process.start(program, arguments);
  if (!process.waitForFinished(kDeadlineMs)) return {};
  return QString::fromLocal8Bit(process.readAllStandardOutput()).trimmed();
}

// The first visible window with this title, as an X window id; empty while there is none.
QString FindWindow(const QString& title) {
  return Command(QStringLiteral("xdotool"), {"search", "--onlyvisible", "--name", "^" + title + "$"})
      .split('\n')
      .value(0);
}

QString WaitForWindow(const QString& title) {
  QString id;
  if (!QTest::qWaitFor([&] { return !(id = FindWindow(title)).isEmpty(); }, kDeadlineMs)) return {};
  return id;
}

// A window's place on the screen (its inside), in pixels.
QPoint WindowPlace(const QString& id) {
  QPoint at(-1, -1);
  for (const QString& line : Command(QStringLiteral("xdotool"), {"getwindowgeometry", "--shell", id}).split('\n')) {
    if (line.startsWith("X=")) at.setX(line.mid(2).toInt());
    if (line.startsWith("Y=")) at.setY(line.mid(2).toInt());
  }
  return at;
}

QImage ClipboardPicture() {
  QProcess xclip;
  xclip.start(QStringLiteral("xclip"), {"-selection", "clipboard", "-t", "image/png", "-o"});
  if (!xclip.waitForFinished(kDeadlineMs)) return {};
  QImage image;
  image.loadFromData(xclip.readAllStandardOutput(), "PNG");
  return image;
}

class SideWindowsProgram : public ::testing::Test {
 protected:
  void SetUp() override {
    if (QGuiApplication::platformName() != QLatin1String("xcb")) GTEST_SKIP() << "needs an X display";
    for (const char* tool : {"xdotool", "xclip", "openbox"})
      if (QStandardPaths::findExecutable(QLatin1String(tool)).isEmpty()) GTEST_SKIP() << tool << " is missing";
    ASSERT_TRUE(dir.isValid());
    moviegen::Spec spec;
    spec.path = dir.filePath(QStringLiteral("side windows.avi"));
    spec.frames = 30;
    QString error;
    ASSERT_TRUE(moviegen::MakeMovie(spec, &error)) << error.toStdString();
    movie = spec.path;
    windowManager.start(QStringLiteral("openbox"), {});
    ASSERT_TRUE(windowManager.waitForStarted(kDeadlineMs));
    ASSERT_TRUE(QTest::qWaitFor(
        [] { return !Command("xprop", {"-root", "_NET_SUPPORTING_WM_CHECK"}).contains("not found"); }, kDeadlineMs));
  }
  void TearDown() override {
    Quit();
    windowManager.terminate();
    windowManager.waitForFinished(kDeadlineMs);
  }
  void Start(const QStringList& arguments) {
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("XDG_CONFIG_HOME", qgetenv("XDG_CONFIG_HOME"));
    env.insert("ORBELLE_DIALOGS", "auto");
    env.insert("SDL_AUDIODRIVER", "dummy");
    env.remove("QT_QPA_PLATFORM");
    player.setProcessEnvironment(env);
    player.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    player.start(QStringLiteral(ORBELLE_PLAYER), arguments);
    ASSERT_TRUE(player.waitForStarted(kDeadlineMs));
  }
  // Quits as the user does, by a double click on the title: every window unloads and writes its
  // place. (A program that does not end is stopped.)
  void Quit() {
    if (player.state() == QProcess::NotRunning) return;
    const QString main = FindWindow(QStringLiteral("Orbelle"));
    if (!main.isEmpty()) Command("xdotool", {"mousemove", "--window", main, "45", "11", "click", "--repeat", "2", "1"});
    if (player.waitForFinished(kDeadlineMs)) return;
    ADD_FAILURE() << "the player did not quit";
    ::kill(pid_t(player.processId()), SIGKILL);
    player.waitForFinished(kDeadlineMs);
  }
  void Key(const QString& window, const QString& key) {
    Command("xdotool", {"windowactivate", "--sync", window});
    Command("xdotool", {"key", "--clearmodifiers", key});
  }

  testing::TemporaryConfig config;
  QTemporaryDir dir;
  QString movie;
  QProcess windowManager;
  QProcess player;
};

TEST_F(SideWindowsProgram, SwitchesCaptureCopyCloseAndPlacesAtTheNextStart) {
  config.Store("ChkCont0", "1");
  config.Store("ChkPict0", "1");
  Start({movie, "/CONTROL", "/CAPTURE", "/STOP", "/POSITION", "17"});
  const QString panel = WaitForWindow(QStringLiteral("制御パネル"));
  const QString capture = WaitForWindow(QStringLiteral("ORBLPicture"));
  ASSERT_FALSE(panel.isEmpty());
  ASSERT_FALSE(capture.isEmpty());

  // "Capture" with the mouse, then C with the keyboard: the frame of the position is copied.
  // A click that reaches the window before it takes input is lost (the box then still holds the
  // start-up picture at the window's size), so the two are repeated until the frame is copied.
  QImage copied;
  (void)QTest::qWaitFor([&] {
    Command("xdotool", {"mousemove", "--window", capture, "76", "8", "click", "1"});
    QTest::qWait(300);
    Key(capture, "c");
    QTest::qWait(200);
    copied = ClipboardPicture();
    return moviegen::FrameNumber(copied) == 17 && copied.size() == QSize(160, 120);
  }, kDeadlineMs);
  EXPECT_EQ(moviegen::FrameNumber(copied), 17);
  EXPECT_EQ(copied.size(), QSize(160, 120));

  // Moved by the user, the windows keep their places: Q stores the capture window's, quitting
  // the panel's.
  Command("xdotool", {"windowmove", capture, "120", "610"});
  Command("xdotool", {"windowmove", panel, "520", "640"});
  QTest::qWait(300);
  const QPoint capturePlace = WindowPlace(capture), panelPlace = WindowPlace(panel);
  Key(capture, "q");
  EXPECT_TRUE(QTest::qWaitFor([] { return FindWindow(QStringLiteral("ORBLPicture")).isEmpty(); }, kDeadlineMs));
  const QString storedCapture = config.Stored("TxtPictX");
  EXPECT_NE(storedCapture, QStringLiteral("<absent>"));
  Quit();
  EXPECT_NE(config.Stored("TxtContX"), QStringLiteral("<absent>"));

  Start({"/CONTROL", "/CAPTURE"});
  const QString panel2 = WaitForWindow(QStringLiteral("制御パネル"));
  const QString capture2 = WaitForWindow(QStringLiteral("ORBLPicture"));
  ASSERT_FALSE(panel2.isEmpty());
  ASSERT_FALSE(capture2.isEmpty());
  QTest::qWait(300);
  EXPECT_EQ(WindowPlace(capture2), capturePlace);
  EXPECT_EQ(WindowPlace(panel2), panelPlace);
}

}  // namespace
}  // namespace orb
