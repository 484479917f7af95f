// The input path of a real X display (run under Xvfb): key codes from the keyboard's layout,
// a shown window's double clicks and focused keys through the X connection.
#include <gtest/gtest.h>

#include <QGuiApplication>
#include <QLineEdit>
#include <QProcess>
#include <QStandardPaths>
#include <QTest>

#include "platform/controls.h"
#include "platform/key_releases.h"
#include "platform/keys.h"
#include "tests/platform/ui_fixture.h"

namespace {

using ui_test::Log;

bool OnX11() { return QGuiApplication::platformName() == "xcb"; }

// A key without a code of its own is known by its place: Shift+1 ("!") is still 49.
TEST(X11Input, KeysWithoutCodeAreKnownByTheirPlace) {
  if (!OnX11()) GTEST_SKIP() << "needs an X display";
  struct Case { int qtKey; Qt::KeyboardModifiers mods; quint32 scanCode; const char* text; int vk; };
  const Case cases[] = {
      {Qt::Key_Exclam, Qt::ShiftModifier, 10, "!", 49},
      {Qt::Key_ParenRight, Qt::ShiftModifier, 19, ")", 48},
      {0x0444, Qt::NoModifier, 38, "ф", 65},  // a Cyrillic layout's A key
      {Qt::Key_unknown, Qt::NoModifier, 58, "", 77},
      {Qt::Key_K, Qt::NoModifier, 45, "k", 75},
      {Qt::Key_unknown, Qt::NoModifier, 200, "", 0},
  };
  for (const Case& c : cases) {
    const QKeyEvent e(QEvent::KeyPress, c.qtKey, c.mods, c.scanCode, 0, 0, QString::fromUtf8(c.text));
    EXPECT_EQ(ui::VirtualKey(e), c.vk) << "scan code " << c.scanCode;
  }
}

TEST(X11Input, ShownWindowGetsDoubleClicksAndFocusedKeys) {
  if (!OnX11()) GTEST_SKIP() << "needs an X display";
  ui::Window window(ui::Scale::Pixels);
  ui::Image image(&window);
  ui::TextBox box(&window);
  image.Move(10, 10, 20, 20);
  box.Move(10, 50, 100, 24);
  window.SetBorderless(true);
  window.resize(200, 100);
  window.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
  Log log;
  image.MouseDown = [&log](int b, int, float, float) { log.push_back("down " + std::to_string(b)); };
  image.MouseUp = [&log](int b, int, float, float) { log.push_back("up " + std::to_string(b)); };
  image.Click = [&log] { log.push_back("click"); };
  image.DblClick = [&log] { log.push_back("dblclick"); };
  QTest::mouseDClick(window.windowHandle(), Qt::LeftButton, Qt::NoModifier, QPoint(15, 15));
  EXPECT_EQ(log, (Log{"down 1", "up 1", "click", "dblclick", "up 1"}));

  window.activateWindow();
  box.setFocus();
  ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
  log.clear();
  window.SetKeyPreview(true);
  window.KeyDown = [&log](int& code, int) { log.push_back("form " + std::to_string(code)); };
  box.KeyDown = [&log](int& code, int) { log.push_back("text " + std::to_string(code)); };
  QTest::keyClick(window.windowHandle(), Qt::Key_4, Qt::KeypadModifier);
  EXPECT_EQ(log, (Log{"form 100", "text 100"}));
  EXPECT_EQ(box.Text(), "4");
}

// A key held for a second through the real server's repeat, in both forms the server can send it
// (presses only, or release and press pairs): the window hears repeated key-downs and one key-up.
TEST(X11Input, AHeldKeyGivesRepeatedKeyDownsAndOneKeyUp) {
  if (!OnX11()) GTEST_SKIP() << "needs an X display";
  if (QStandardPaths::findExecutable(QStringLiteral("xdotool")).isEmpty()) GTEST_SKIP() << "needs xdotool";
  QProcess::execute(QStringLiteral("xset"), {QStringLiteral("r"), QStringLiteral("on")});
  for (const bool asPresses : {true, false}) {
    ui::Window window(ui::Scale::Pixels);
    window.resize(200, 100);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    ASSERT_TRUE(ui::SetRepeatsAsPresses(asPresses));
    window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    int downs = 0, ups = 0;
    window.KeyDown = [&](int& code, int) { downs += code == 'V' ? 1 : 0; };
    window.KeyUp = [&](int& code, int) { ups += code == 'V' ? 1 : 0; };
    QProcess xdo;
    xdo.start(QStringLiteral("xdotool"), {"keydown", "v", "sleep", "1.0", "keyup", "v"});
    ASSERT_TRUE(QTest::qWaitFor([&] { return xdo.state() == QProcess::NotRunning; }, 20000));
    ASSERT_TRUE(QTest::qWaitFor([&] { return ups > 0; }, 20000));
    QTest::qWait(300);
    EXPECT_GT(downs, 2) << (asPresses ? "presses only" : "pairs");  // the server repeated it
    EXPECT_EQ(ups, 1) << (asPresses ? "presses only" : "pairs") << ", " << downs << " key-downs";
  }
  ui::SetRepeatsAsPresses(true);
}

}  // namespace
