// The program build/orbelle on a real X display, driven by real key presses (xdotool) on its
// focused main window: what it sends to the movie device is read from its command trace.
#include <gtest/gtest.h>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QWidget>

#include "tools/moviegen/moviegen.h"

namespace {

constexpr int kDeadlineMs = 20000;
// What winding forward with a held V sends, from the press to the release.
const QStringList kWindForward{"set MovieFile speed 7000", "play MovieFile ", "set MovieFile speed 1000",
                               "stop MovieFile"};

// Runs xdotool and returns what it printed; empty when it failed.
QString Xdo(const QStringList& args) {
  QProcess xdo;
  xdo.start(QStringLiteral("xdotool"), args);
  if (!xdo.waitForFinished(kDeadlineMs) || xdo.exitCode() != 0) return {};
  return QString::fromUtf8(xdo.readAllStandardOutput()).trimmed();
}

class KeysOnScreen : public ::testing::Test {
 protected:
  void SetUp() override {
    if (qEnvironmentVariableIsEmpty("DISPLAY")) GTEST_SKIP() << "needs an X display";
    if (QStandardPaths::findExecutable(QStringLiteral("xdotool")).isEmpty()) GTEST_SKIP() << "needs xdotool";
    moviegen::Spec spec;
    spec.path = dir.filePath(QStringLiteral("clip.avi"));
    spec.frames = 250;
    QString error;
    ASSERT_TRUE(moviegen::MakeMovie(spec, &error)) << error.toStdString();
    trace = dir.filePath(QStringLiteral("trace.txt"));
    // The main window's place is to be stored at the end: the quit writes the settings.
    QDir().mkpath(dir.filePath(QStringLiteral("config/ORBL220")));
    QFile ini(dir.filePath(QStringLiteral("config/ORBL220/ORBL220.ini")));
    ASSERT_TRUE(ini.open(QIODevice::WriteOnly));
    ini.write("[Setting]\nChkMain0=1\n");
    ini.close();
    // The X server's own key repeat is on, as on a user's desktop: a held key repeats as pairs of
    // releases and presses.
    QProcess::execute(QStringLiteral("xset"), {QStringLiteral("r"), QStringLiteral("on")});
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("XDG_CONFIG_HOME"), dir.filePath(QStringLiteral("config")));
    env.insert(QStringLiteral("ORBELLE_DIALOGS"), QStringLiteral("auto"));
    env.insert(QStringLiteral("ORBELLE_MCI_LOG"), trace);
    env.insert(QStringLiteral("SDL_AUDIODRIVER"), QStringLiteral("dummy"));
    env.remove(QStringLiteral("QT_QPA_PLATFORM"));
    player.setProcessEnvironment(env);
    player.start(QStringLiteral(ORBELLE_PLAYER), {spec.path, QStringLiteral("/STOP")});
    ASSERT_TRUE(player.waitForStarted(kDeadlineMs));
    ASSERT_TRUE(QTest::qWaitFor([&] {
      window = Xdo({"search", "--onlyvisible", "--name", "^Orbelle$"}).section('\n', 0, 0);
      return !window.isEmpty() && !Sent().isEmpty();
    }, kDeadlineMs)) << window.toStdString() << " " << Sent().join(" | ").toStdString();
    QTest::qWait(500);  // the start-up ends
    Xdo({"windowfocus", "--sync", window});
    QTest::qWait(200);
  }
  void TearDown() override {
    if (player.state() != QProcess::NotRunning) player.kill(), player.waitForFinished();
  }

  // The commands that act on the movie, in the order sent (queries left out).
  QStringList Sent() const {
    QFile file(trace);
    QStringList out;
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text)) return out;
    for (const QString& line : QString::fromUtf8(file.readAll()).split('\n')) {
      const QString command = line.section(QStringLiteral(" -> "), 0, 0);
      if (command.isEmpty() || command.startsWith(QStringLiteral("status ")) ||
          command.startsWith(QStringLiteral("where ")) || command.startsWith(QStringLiteral("set MovieFile time")) ||
          command.startsWith(QStringLiteral("update ")))
        continue;
      out << command;
    }
    return out;
  }
  // What was sent from `from` on, once at least `count` commands came and nothing more followed
  // for a while (a held key's repeat would have sent more by then).
  QStringList SettledSince(int from, qsizetype count) {
    QStringList last;
    if (!QTest::qWaitFor([&] { return Sent().mid(from).size() >= count; }, kDeadlineMs)) return Sent().mid(from);
    for (int quiet = 0; quiet < 4;) {
      QTest::qWait(250);
      const QStringList now = Sent().mid(from);
      quiet = now == last ? quiet + 1 : 0;
      last = now;
    }
    return last;
  }
  int Width() {
    const QString geometry = Xdo({"getwindowgeometry", window});
    const QString size = geometry.section(QStringLiteral("Geometry: "), 1).section('\n', 0, 0);
    return size.section('x', 0, 0).toInt();
  }

  QTemporaryDir dir;
  QString trace;
  QProcess player;
  QString window;
};

TEST_F(KeysOnScreen, KeysPlayWindShuttleChangeTheModeAndQuit) {
  // C plays, C again stops.
  int from = int(Sent().size());
  Xdo({"key", "--window", window, "c"});
  ASSERT_TRUE(QTest::qWaitFor([&] { return Sent().mid(from) == QStringList{"play MovieFile "}; }, kDeadlineMs))
      << Sent().mid(from).join(" | ").toStdString();
  from = int(Sent().size());
  Xdo({"key", "c"});
  ASSERT_TRUE(QTest::qWaitFor([&] { return Sent().mid(from) == QStringList{"stop MovieFile"}; }, kDeadlineMs))
      << Sent().mid(from).join(" | ").toStdString();

  // Holding V winds forward at 7000 once, however long it repeats; its release ends the wind.
  from = int(Sent().size());
  Xdo({"keydown", "v", "sleep", "0.8", "keyup", "v"});
  EXPECT_EQ(SettledSince(from, kWindForward.size()), kWindForward) << Sent().mid(from).join(" | ").toStdString();

  // A playing movie, Space and Right: the ring plays forward; Space up plays on at the user's speed.
  from = int(Sent().size());
  Xdo({"key", "c"});
  ASSERT_TRUE(QTest::qWaitFor([&] { return Sent().mid(from) == QStringList{"play MovieFile "}; }, kDeadlineMs))
      << Sent().mid(from).join(" | ").toStdString();
  from = int(Sent().size());
  Xdo({"keydown", "space", "sleep", "0.2", "key", "Right", "sleep", "0.3", "keyup", "space"});
  ASSERT_TRUE(QTest::qWaitFor([&] {
    const QStringList s = Sent().mid(from);
    return s.size() >= 2 && s.mid(s.size() - 2) == QStringList{"set MovieFile speed 1000", "play MovieFile "};
  }, kDeadlineMs)) << Sent().mid(from).join(" | ").toStdString();
  const QStringList ring = Sent().mid(from);
  EXPECT_EQ(ring.first(), QStringLiteral("stop MovieFile"));
  EXPECT_TRUE(ring.contains(QStringLiteral("play MovieFile ")));
  EXPECT_TRUE(ring.contains(QStringLiteral("set MovieFile speed 100")));
  EXPECT_FALSE(ring.contains(QStringLiteral("play MovieFile  reverse ")));
  Xdo({"key", "c"});

  // 5 gives the wide mode, 0 the full panel again.
  EXPECT_EQ(Width(), 100);
  Xdo({"key", "5"});
  EXPECT_TRUE(QTest::qWaitFor([&] { return Width() == 275; }, kDeadlineMs));
  Xdo({"key", "0"});
  EXPECT_TRUE(QTest::qWaitFor([&] { return Width() == 100; }, kDeadlineMs));

  // Q quits with status 0, the settings written.
  Xdo({"key", "q"});
  ASSERT_TRUE(player.waitForFinished(kDeadlineMs));
  EXPECT_EQ(player.exitStatus(), QProcess::NormalExit);
  EXPECT_EQ(player.exitCode(), 0) << player.readAllStandardError().toStdString();
  QFile settings(dir.filePath(QStringLiteral("config/ORBL220/ORBL220.ini")));
  ASSERT_TRUE(settings.open(QIODevice::ReadOnly));
  const QString stored = QString::fromUtf8(settings.readAll());
  EXPECT_TRUE(stored.contains(QStringLiteral("TxtMainX=")) && stored.contains(QStringLiteral("TxtMainY="))) << stored.toStdString();
  EXPECT_TRUE(Sent().contains(QStringLiteral("close MovieFile wait")));
}

// Each held key, held for a second with the server's repeat on: one press passed on, and the
// release ends what it began, once. C's second hold stops what its first one started.
TEST_F(KeysOnScreen, EachHeldKeyActsOncePerHoldWithTheServersRepeatOn) {
  struct Case {
    const char* key;
    QStringList first, second;
  };
  const Case cases[] = {
      {"v", kWindForward, {}},
      {"z", {"set MovieFile speed 7000", "play MovieFile  reverse ", "set MovieFile speed 1000", "stop MovieFile"}, {}},
      {"c", {"play MovieFile "}, {"stop MovieFile"}},
      {"x", {"play MovieFile  reverse "}, {}},  // reverse play has no stop of its own
  };
  for (const Case& c : cases) {
    for (const QStringList& expected : {c.first, c.second}) {
      if (expected.isEmpty()) continue;
      const int from = int(Sent().size());
      Xdo({"keydown", c.key, "sleep", "1.0", "keyup", c.key});
      const QStringList sent = SettledSince(from, expected.size());
      EXPECT_EQ(sent, expected) << c.key << ": " << sent.join(" | ").toStdString();
    }
  }
}

// V held while another window takes the focus: another program's window, or the capture window
// that P (pressed during the hold) gives the focus to when it is open. The wind ends at the loss,
// once, and the key's release, which goes to the other window, changes nothing.
TEST_F(KeysOnScreen, AKeyHeldWhileTheWindowLosesTheFocusEndsItsWind) {
  QWidget other;
  other.setWindowTitle(QStringLiteral("elsewhere"));
  other.setGeometry(600, 600, 200, 100);
  other.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&other));
  struct Case {
    const char* what;
    QStringList before;        // xdotool's arguments, with the main window focused
    QStringList takeTheFocus;  // the same, while V is held
  };
  const Case cases[] = {
      {"another program's window", {"sleep", "0"}, {"windowfocus", "--sync", QString::number(other.winId())}},
      // P opens the capture window and gives the focus back; P again gives the open one the focus.
      {"the capture window (P)", {"key", "p", "sleep", "0.5"}, {"key", "p"}},
  };
  for (const Case& c : cases) {
    Xdo({"windowfocus", "--sync", window});
    QTest::qWait(200);
    Xdo(c.before);
    const int from = int(Sent().size());
    Xdo({"keydown", "v", "sleep", "0.6"});
    ASSERT_TRUE(QTest::qWaitFor([&] { return Sent().mid(from).size() >= 2; }, kDeadlineMs)) << c.what;
    Xdo(c.takeTheFocus);
    const QStringList atTheLoss = SettledSince(from, kWindForward.size());
    Xdo({"sleep", "0.4", "keyup", "v"});
    EXPECT_EQ(atTheLoss, kWindForward) << c.what << ": " << atTheLoss.join(" | ").toStdString();
    EXPECT_EQ(SettledSince(from, kWindForward.size()), kWindForward) << c.what << ": " << Sent().mid(from).join(" | ").toStdString();
  }
}

}  // namespace
