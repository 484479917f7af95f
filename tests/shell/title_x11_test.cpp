// The title, the pop-up menu, the help window and the version dialog on a real X display with a
// real window manager (openbox) and real input (xdotool): in this process, and as the program.
// With ORBELLE_SCREENSHOT_DIR set, the open menu, the help window beside the panel and the
// version dialog are saved there as menu.png, help.png and version.png.
#include <functional>

#include <QDir>
#include <QPainter>
#include <QProcess>
#include <QScreen>
#include <QSettings>
#include <QTemporaryDir>
#include <QTimer>

#include "shell/form3.h"
#include "shell/form4.h"
#include "shell/shell.h"
#include "skin/skin.h"
#include "tests/shell/x11_desktop.h"
#include "tests/startup/startup_fixture.h"

namespace orb {
namespace {

[[maybe_unused]] const auto& kWindowManager = test::WindowManager::Shared();  // registered before the tests run

using test::MoveMouse;
using test::Xdo;

QString N(int v) { return QString::number(v); }

// Steps run one after another from a timer, so that they also run inside the menu's and the
// dialog's own waits. A step returns true when it is done.
class Script {
 public:
  using Step = std::function<bool()>;
  explicit Script(std::vector<Step> steps) : steps_(std::move(steps)) {
    timer_.setInterval(40);
    QObject::connect(&timer_, &QTimer::timeout, [this] { Run(); });
    timer_.start();
  }
  bool Finished() const { return next_ >= steps_.size(); }
  size_t Reached() const { return next_; }

 private:
  void Run() {
    if (running_ || Finished()) return;
    running_ = true;
    if (steps_[next_]()) ++next_;
    running_ = false;
    if (Finished()) timer_.stop();
  }
  std::vector<Step> steps_;
  size_t next_ = 0;
  bool running_ = false;
  QTimer timer_;
};

class TitleOnX11 : public testing::StartupFixture {
 protected:
  void SetUp() override {
    if (QGuiApplication::platformName() != QLatin1String("xcb")) GTEST_SKIP() << "needs an X display";
    if (!test::WindowManager::Shared().Ready()) GTEST_SKIP() << "no window manager";
    desktop_.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&desktop_));
    ui::OverrideTwipsPerPixel(0, 0);
  }
  ~TitleOnX11() override {
    if (!p.run.Ended && p.win.form1) QuitAll(p);
    Xdo({QStringLiteral("mouseup"), QStringLiteral("1")});
  }
  // The player with no movie, its main window at a place in pixels.
  void StartAt(QPoint place) {
    StartUp(p, {});
    form1->SetLeftTwips(place.x() * ui::TwipsPerPixelX());
    form1->SetTopTwips(place.y() * ui::TwipsPerPixelY());
    ASSERT_TRUE(QTest::qWaitForWindowExposed(form1.data()));
    ASSERT_TRUE(QTest::qWaitFor([&] { return form1->frameGeometry().topLeft() == place; }, 10000));
  }
  static QPoint Centre(const QWidget& w) { return w.mapToGlobal(w.rect().center()); }
  static bool Click(QPoint at, int button = 1) {
    return MoveMouse(at) && Xdo({QStringLiteral("click"), N(button)});
  }
  static QImage Grab(QRect r) {
    return QGuiApplication::primaryScreen()->grabWindow(0, r.x(), r.y(), r.width(), r.height()).toImage();
  }
  static void Save(const QImage& shot, const QString& name) {
    const QString dir = qEnvironmentVariable("ORBELLE_SCREENSHOT_DIR");
    if (dir.isEmpty()) return;
    QDir().mkpath(dir);
    shot.save(dir + QLatin1Char('/') + name);
  }
  bool Run(Script& script, int ms = 30000) {
    const bool done = QTest::qWaitFor([&] { return script.Finished(); }, ms);
    if (!done) ADD_FAILURE() << "the script stopped at step " << script.Reached();
    return done;
  }

  test::Desktop desktop_;
};

// A drag of (-300, +200) in twenty steps moves the window by (-300, +200): the point grabbed stays
// under the pointer, the first step's way included.
TEST_F(TitleOnX11, DraggingTheTitleMovesTheWindowByTheDrag) {
  StartAt({400, 200});
  const QPoint grab = form1->Label2.mapToGlobal(QPoint(30, 8));
  ASSERT_TRUE(MoveMouse(grab));
  ASSERT_TRUE(Xdo({QStringLiteral("mousedown"), QStringLiteral("1")}));
  QTest::qWait(300);
  // The move begins with the first move of the pointer (a press alone, as in a double click, leaves
  // the window be); from there the window follows the pointer.
  ASSERT_TRUE(MoveMouse(grab + QPoint(-15, 10)));
  QTest::qWait(300);
  for (int step = 2; step <= 20; ++step) {
    ASSERT_TRUE(MoveMouse(grab + QPoint(-15 * step, 10 * step)));
    QTest::qWait(40);
  }
  QTest::qWait(200);
  ASSERT_TRUE(Xdo({QStringLiteral("mouseup"), QStringLiteral("1")}));
  EXPECT_TRUE(QTest::qWaitFor([&] { return form1->frameGeometry().topLeft() == QPoint(100, 400); }, 10000))
      << form1->frameGeometry().x() << "," << form1->frameGeometry().y();
  EXPECT_EQ(form1->LeftTwips(), 100 * ui::TwipsPerPixelX());
  EXPECT_EQ(form1->TopTwips(), 400 * ui::TwipsPerPixelY());
  EXPECT_TRUE(QTest::qWaitFor([&] { return !form1->Moving(); }, 10000));  // the release ends the move
}

TEST_F(TitleOnX11, RightClickOpensTheMenuAtThePointerAndModeFiveGivesTheWideWindow) {
  StartAt({400, 200});
  const QPoint at = form1->Label2.mapToGlobal(QPoint(40, 9));
  QPoint menuAt;
  Script script({
      [&] { return Click(at, 3); },
      [&] {
        if (!form2->Menu.isVisible()) return false;
        menuAt = form2->Menu.pos();
        const QRect item = form2->Menu.actionGeometry(form2->MnuResize.menuAction());
        return MoveMouse(form2->Menu.mapToGlobal(item.center()));
      },
      [&] {
        if (!form2->MnuResize.isVisible()) return false;
        const QRect item = form2->MnuResize.actionGeometry(form2->MnuMode[5]);
        return Click(form2->MnuResize.mapToGlobal(item.center()));
      },
      [&] { return !form2->Menu.isVisible(); },
  });
  ASSERT_TRUE(Run(script));
  // The pointer less the title's offset in the window (7, 6).
  EXPECT_EQ(menuAt, at - form1->Label2.pos());
  EXPECT_EQ(form1->Label2.pos(), QPoint(7, 6));
  EXPECT_TRUE(QTest::qWaitFor([&] { return form1->size() == QSize(275, 100); }, 5000));
  EXPECT_EQ(form1->Background().size(), QSize(275, 100));
}

TEST_F(TitleOnX11, TheVersionDialogBlocksTheMainWindowUntilOk) {
  StartAt({900, 60});
  int keys = 0;
  form1->KeyDown = [&keys](int&, int) { ++keys; };
  const QPoint repeat = Centre(form1->Label7);
  form2->MnuVer->trigger();
  int waited = 0;
  Script script({
      [&] { return p.win.form4 && QTest::qWaitForWindowExposed(p.win.form4); },
      [&] {
        EXPECT_FALSE(p.win.form4->frameGeometry().contains(repeat));
        QTest::keyClick(form1->windowHandle(), Qt::Key_C);  // keys to the main window: blocked
        return Click(repeat);
      },
      [&] { return ++waited > 10; },  // the click has long arrived
      [&] {
        EXPECT_EQ(p.st.RepeatOn, 0);
        EXPECT_EQ(keys, 0);
        return Click(Centre(p.win.form4->Command1));
      },
      [&] { return p.win.form4 == nullptr; },
      [&] { return Click(repeat); },  // the same click, with the dialog gone, reaches the panel
      [&] { return p.st.RepeatOn == 1; },
  });
  ASSERT_TRUE(Run(script));
  QTest::keyClick(form1->windowHandle(), Qt::Key_C);
  EXPECT_EQ(keys, 1);
}

TEST_F(TitleOnX11, ScreenshotsOfTheMenuTheHelpWindowAndTheVersionDialog) {
  StartAt({700, 60});
  Script script({
      [&] {
        form2->MnuHowto->trigger();
        return p.win.form3 && QTest::qWaitForWindowExposed(p.win.form3);
      },
      [&] { return MoveMouse(Centre(form1->Image5)); },  // hover over rewind
      [&] { return p.win.form3->Text1.Text() == p.win.form3->Text(10).Text(); },
      [&] {
        QTest::qWait(200);
        const QRect both = form1->frameGeometry().united(p.win.form3->frameGeometry()).adjusted(-16, -16, 16, 16);
        Save(Grab(both), QStringLiteral("help.png"));
        UnloadHelpWindow(p);
        return Click(form1->Label2.mapToGlobal(QPoint(40, 9)), 3);
      },
      [&] {
        if (!form2->Menu.isVisible()) return false;
        const QRect item = form2->Menu.actionGeometry(form2->MnuResize.menuAction());
        return MoveMouse(form2->Menu.mapToGlobal(item.center()));
      },
      [&] {
        if (!form2->MnuResize.isVisible()) return false;
        const QRect item = form2->MnuResize.actionGeometry(form2->MnuMode[0]);
        return MoveMouse(form2->MnuResize.mapToGlobal(item.center()));
      },
      [&] {
        QTest::qWait(300);
        const QRect all = form1->frameGeometry()
                              .united(form2->Menu.geometry())
                              .united(form2->MnuResize.geometry())
                              .adjusted(-16, -16, 16, 16);
        Save(Grab(all), QStringLiteral("menu.png"));
        return Xdo({QStringLiteral("key"), QStringLiteral("Escape")}) &&
               Xdo({QStringLiteral("key"), QStringLiteral("Escape")});
      },
      [&] {
        if (form2->Menu.isVisible()) return false;
        form2->MnuVer->trigger();
        return true;
      },
      [&] { return p.win.form4 && QTest::qWaitForWindowExposed(p.win.form4); },
      [&] {
        QTest::qWait(300);
        Save(Grab(p.win.form4->frameGeometry().adjusted(-16, -16, 16, 16)), QStringLiteral("version.png"));
        UnloadVersionDialog(p);
        return true;
      },
  });
  ASSERT_TRUE(Run(script, 60000));
  EXPECT_EQ(p.win.form4, nullptr);
}

// ---- The program as a process -----------------------------------------------------------------

class PlayerOnX11 : public ::testing::Test {
 protected:
  void SetUp() override {
    if (QGuiApplication::platformName() != QLatin1String("xcb")) GTEST_SKIP() << "needs an X display";
    if (!test::WindowManager::Shared().Ready()) GTEST_SKIP() << "no window manager";
  }
  void Store(const char* key, const QString& value) {
    QSettings s(config_.filePath(QStringLiteral("ORBL220/ORBL220.ini")), QSettings::IniFormat);
    s.setValue(QStringLiteral("Setting/") + QLatin1String(key), value);
  }
  QString Stored(const char* key) {
    QSettings s(config_.filePath(QStringLiteral("ORBL220/ORBL220.ini")), QSettings::IniFormat);
    return s.value(QStringLiteral("Setting/") + QLatin1String(key), QStringLiteral("<absent>")).toString();
  }
  // Starts the program and waits for its main window; its place in pixels.
  bool Start(QProcess& process, QPoint& place) {
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("XDG_CONFIG_HOME"), config_.path());
    env.insert(QStringLiteral("ORBELLE_DIALOGS"), QStringLiteral("auto"));
    env.insert(QStringLiteral("SDL_AUDIODRIVER"), QStringLiteral("dummy"));
    env.remove(QStringLiteral("QT_QPA_PLATFORM"));
    process.setProcessEnvironment(env);
    process.start(QStringLiteral(ORBELLE_PLAYER), {});
    if (!process.waitForStarted(10000)) return false;
    return QTest::qWaitFor([&] { return Place(process, place); }, 20000);
  }
  // The shown main window of the process (its caption is the program's name).
  bool Place(QProcess& process, QPoint& place) {
    QString id;
    if (!test::RunTool(QStringLiteral("xdotool"),
                       {QStringLiteral("search"), QStringLiteral("--onlyvisible"), QStringLiteral("--pid"),
                        N(int(process.processId())), QStringLiteral("--name"), QStringLiteral("^Orbelle$")},
                       &id))
      return false;
    QString shell;
    if (!test::RunTool(QStringLiteral("xdotool"),
                       {QStringLiteral("getwindowgeometry"), QStringLiteral("--shell"), id.split('\n').first()},
                       &shell))
      return false;
    int x = -1, y = -1;
    for (const QString& line : shell.split('\n')) {
      if (line.startsWith(QLatin1String("X="))) x = line.mid(2).toInt();
      if (line.startsWith(QLatin1String("Y="))) y = line.mid(2).toInt();
    }
    place = QPoint(x, y);
    return x >= 0 && y >= 0;
  }
  static bool DoubleClick(QPoint at) {
    return MoveMouse(at) && Xdo({QStringLiteral("click"), QStringLiteral("--repeat"), QStringLiteral("2"),
                                 QStringLiteral("--delay"), QStringLiteral("80"), QStringLiteral("1")});
  }
  // The window moves from the first move of the pointer on, that first step's way included: `by`
  // in eight steps.
  static bool Drag(QPoint from, QPoint by) {
    if (!MoveMouse(from) || !Xdo({QStringLiteral("mousedown"), QStringLiteral("1")})) return false;
    QTest::qWait(400);
    if (!MoveMouse(from + by / 8)) return false;
    QTest::qWait(400);
    for (int step = 2; step <= 8; ++step) {
      if (!MoveMouse(from + by * step / 8)) return false;
      QTest::qWait(40);
    }
    return Xdo({QStringLiteral("mouseup"), QStringLiteral("1")});
  }
  static bool Ended(QProcess& process) {
    if (process.waitForFinished(20000)) return true;
    process.kill();
    process.waitForFinished();
    return false;
  }

  QTemporaryDir config_;
};

// The title (7, 6 in the window) at a point inside it.
constexpr QPoint kOnTitle(40, 12);

TEST_F(PlayerOnX11, DoubleClickOnTheTitleQuitsWithStatusZeroAndTheMovedPlaceIsKept) {
  Store("ChkMain0", QStringLiteral("1"));
  const int tx = ui::TwipsPerPixelX(), ty = ui::TwipsPerPixelY();  // the program's factors too
  Store("TxtMainX", N(200 * tx));
  Store("TxtMainY", N(100 * ty));
  QProcess first;
  QPoint place;
  ASSERT_TRUE(Start(first, place));
  EXPECT_EQ(place, QPoint(200, 100));
  ASSERT_TRUE(Drag(place + kOnTitle, QPoint(80, 64)));
  QPoint moved;
  EXPECT_TRUE(QTest::qWaitFor([&] { return Place(first, moved) && moved == QPoint(280, 164); }, 10000))
      << moved.x() << "," << moved.y();
  QTest::qWait(300);
  ASSERT_TRUE(DoubleClick(moved + kOnTitle));
  ASSERT_TRUE(Ended(first));
  EXPECT_EQ(first.exitStatus(), QProcess::NormalExit);
  EXPECT_EQ(first.exitCode(), 0);
  EXPECT_EQ(Stored("TxtMainX").toInt(), 280 * tx);
  EXPECT_EQ(Stored("TxtMainY").toInt(), 164 * ty);

  QProcess second;  // the next start opens where the drag left the window
  ASSERT_TRUE(Start(second, place));
  EXPECT_EQ(place, QPoint(280, 164));
  QTest::qWait(300);
  ASSERT_TRUE(DoubleClick(place + kOnTitle));
  ASSERT_TRUE(Ended(second));
  EXPECT_EQ(second.exitCode(), 0);
}

}  // namespace
}  // namespace orb
