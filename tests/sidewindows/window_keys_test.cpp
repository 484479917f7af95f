// The keys that move between the windows, pressed in each window as real key events: K to the
// main window, J to the control panel, P to the capture window, L to the settings window, Q
// closing the window it is pressed in. A window that is open gets the focus; a closed one is shown
// and the focus goes back to the main window. In a text box the keys are typed, not acted on.
#include <functional>
#include <string>
#include <QApplication>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTest>

#include "shell/shell.h"
#include "sidewindows/form_control.h"
#include "sidewindows/form_setting.h"
#include "sidewindows/sidewindows.h"
#include "tests/startup/startup_fixture.h"
#include "video/form_picture.h"
#include "video/video.h"

namespace orb {
namespace {

enum class Win { Main, Control, Capture, Setting };

const char* Name(Win w) {
  switch (w) {
    case Win::Main: return "main window";
    case Win::Control: return "control panel";
    case Win::Capture: return "capture window";
    case Win::Setting: return "settings window";
  }
  return "?";
}

class WindowKeys : public testing::StartupFixture {
 protected:
  WindowKeys() {
    StartUp(p, {});
    if (!QTest::qWaitForWindowActive(form1.data())) skip = true;
  }
  ~WindowKeys() override {
    if (!p.run.Ended) QuitAll(p);
  }

  QWidget* Window(Win w) const {
    switch (w) {
      case Win::Main: return form1.data();
      case Win::Control: return static_cast<QWidget*>(p.win.formControl);
      case Win::Capture: return static_cast<QWidget*>(p.win.formPicture);
      case Win::Setting: return static_cast<QWidget*>(p.win.formSetting);
    }
    return nullptr;
  }
  int16_t OpenFlag(Win w) const {
    switch (w) {
      case Win::Main: return 1;
      case Win::Control: return p.st.ControlOpen;
      case Win::Capture: return p.st.CaptureOpen;
      case Win::Setting: return p.st.SettingOpen;
    }
    return 0;
  }
  void Show(Win w) {
    switch (w) {
      case Win::Main: break;
      case Win::Control: ShowControlPanel(p); break;
      case Win::Capture: ShowCaptureWindow(p); break;
      case Win::Setting: ShowSettingWindow(p); break;
    }
  }
  void Close(Win w) {
    switch (w) {
      case Win::Main: break;
      case Win::Control: UnloadControlPanel(p); break;
      case Win::Capture: UnloadCaptureWindow(p); break;
      case Win::Setting: UnloadSettingWindow(p); break;
    }
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  }
  bool Activate(QWidget* w) {
    w->activateWindow();
    w->raise();
    return QTest::qWaitFor([w] { return QApplication::activeWindow() == w; }, 5000);
  }
  static bool Active(QWidget* w) {
    return QTest::qWaitFor([w] { return QApplication::activeWindow() == w; }, 5000);
  }
  // A control of the window that takes the focus and is not a text box (a text box types the keys).
  QWidget* KeyTarget(QWidget* window) const {
    if (window == static_cast<QWidget*>(p.win.formControl)) return &p.win.formControl->CmdSet;
    if (window == static_cast<QWidget*>(p.win.formPicture)) return &p.win.formPicture->Command1;
    if (window == static_cast<QWidget*>(p.win.formSetting)) return p.win.formSetting->CmdSelect[0];
    return window;
  }
  // A key pressed and released with the focus on a button of the window, as the keyboard gives it.
  void Stroke(QWidget* window, Qt::Key key) {
    QWidget* target = KeyTarget(window);
    target->setFocus();
    QTest::keyPress(target, key);
    QTest::keyRelease(target, key);
  }

  bool skip = false;
};

struct SwitchKey {
  Qt::Key key;
  Win target;
};
const SwitchKey kSwitchKeys[] = {
    {Qt::Key_K, Win::Main},
    {Qt::Key_J, Win::Control},
    {Qt::Key_P, Win::Capture},
    {Qt::Key_L, Win::Setting},
};

// Each window's keys to each other window, once with the target closed and once open.
TEST_F(WindowKeys, EachWindowsKeysShowOrFocusTheirWindow) {
  if (skip) GTEST_SKIP() << "the platform activates no windows";
  for (Win from : {Win::Main, Win::Control, Win::Capture, Win::Setting}) {
    for (const SwitchKey& k : kSwitchKeys) {
      if (k.target == from) continue;                      // a window has no key of its own
      if (from == Win::Main && k.target == Win::Main) continue;
      for (bool targetOpen : {false, true}) {
        if (k.target == Win::Main && !targetOpen) continue;  // the main window is always open
        SCOPED_TRACE(std::string(Name(from)) + " -> " + Name(k.target) + (targetOpen ? " (open)" : " (closed)"));
        Show(from);
        if (targetOpen) Show(k.target); else Close(k.target);
        QWidget* window = Window(from);
        ASSERT_NE(window, nullptr);
        ASSERT_TRUE(Activate(window));
        Stroke(window, k.key);
        QWidget* target = Window(k.target);
        ASSERT_NE(target, nullptr) << "the key did not load its window";
        EXPECT_TRUE(target->isVisible());
        EXPECT_EQ(OpenFlag(k.target), 1);
        EXPECT_EQ(Window(from), window) << "the window the key was pressed in stays";
        // An open target takes the focus; a newly shown one gives it back to the main window.
        QWidget* focused = (targetOpen || k.target == Win::Main) ? target : form1.data();
        EXPECT_TRUE(Active(focused)) << "active: "
                                     << (QApplication::activeWindow() ? QApplication::activeWindow()->metaObject()->className()
                                                                      : "none");
        Close(Win::Control);
        Close(Win::Capture);
        Close(Win::Setting);
      }
    }
  }
}

// Q closes the side window it is pressed in, and that window only.
TEST_F(WindowKeys, QClosesTheWindowItIsPressedIn) {
  if (skip) GTEST_SKIP() << "the platform activates no windows";
  for (Win from : {Win::Control, Win::Capture, Win::Setting}) {
    SCOPED_TRACE(Name(from));
    for (Win w : {Win::Control, Win::Capture, Win::Setting}) Show(w);
    QWidget* window = Window(from);
    ASSERT_TRUE(Activate(window));
    Stroke(window, Qt::Key_Q);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    for (Win w : {Win::Control, Win::Capture, Win::Setting}) {
      EXPECT_EQ(Window(w) == nullptr, w == from) << Name(w);
      EXPECT_EQ(OpenFlag(w), w == from ? 0 : 1) << Name(w);
    }
    EXPECT_FALSE(p.run.Ended);
    EXPECT_TRUE(form1->isVisible());
    for (Win w : {Win::Control, Win::Capture, Win::Setting}) Close(w);
  }
}

// With a text box of the control panel or the settings window focused, the keys are typed into
// it: no window opens, none takes the focus, Q closes nothing.
TEST_F(WindowKeys, InATextBoxTheKeysAreTyped) {
  if (skip) GTEST_SKIP() << "the platform activates no windows";
  struct Box {
    Win in;
    std::function<ui::TextBox&()> box;
  };
  const Box boxes[] = {
      {Win::Control, [&]() -> ui::TextBox& { return p.win.formControl->TxtSpeed; }},
      {Win::Control, [&]() -> ui::TextBox& { return p.win.formControl->TxtMarkA; }},
      {Win::Setting, [&]() -> ui::TextBox& { return p.win.formSetting->TxtMainX; }},
  };
  for (const Box& b : boxes) {
    SCOPED_TRACE(Name(b.in));
    Show(b.in);
    if (b.in == Win::Setting) {  // the main window's page on view, its distances in use
      p.win.formSetting->CmdSelect[1]->Click();
      p.win.formSetting->Combo2.SetListIndex(1);
    }
    QWidget* window = Window(b.in);
    ASSERT_TRUE(Activate(window));
    QWidget* editor = b.box().findChild<QPlainTextEdit*>();
    if (!editor) editor = b.box().findChild<QLineEdit*>();
    ASSERT_NE(editor, nullptr);
    editor->setFocus();
    ASSERT_TRUE(QTest::qWaitFor([&] { return b.box().HasFocus(); }, 2000));
    for (Qt::Key key : {Qt::Key_K, Qt::Key_J, Qt::Key_P, Qt::Key_L, Qt::Key_Q}) {
      SCOPED_TRACE(std::string(Name(b.in)) + " key " + std::to_string(int(key)));
      QTest::keyPress(editor, key);
      QTest::keyRelease(editor, key);
      QTest::qWait(20);
      EXPECT_EQ(Window(b.in), window) << "the window closed";
      EXPECT_EQ(QApplication::activeWindow(), window);
      for (Win other : {Win::Control, Win::Capture, Win::Setting})
        if (other != b.in) {
          EXPECT_EQ(Window(other), nullptr) << Name(other) << " opened";
        }
    }
    Close(b.in);
  }
}

}  // namespace
}  // namespace orb
