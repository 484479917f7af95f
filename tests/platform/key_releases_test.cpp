// Held keys on a window system that reports their repeat as release and press pairs (X11): the
// pairs reach no handler, the last release reaches it once, and the focus loss delivers a waiting
// release before the window hears of the loss.
#include <gtest/gtest.h>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPointer>
#include <QTest>

#include "platform/controls.h"
#include "platform/key_releases.h"
#include "tests/platform/ui_fixture.h"

namespace {

using ui_test::Log;

constexpr int kLongWaitMs = 60000;  // no release ends its wait by itself inside a case

class ScopedWait {
 public:
  explicit ScopedWait(int ms) { ui::OverrideKeyReleaseWait(ms); }
  ~ScopedWait() { ui::OverrideKeyReleaseWait(-1); }
};

// One key event as the X server gives it: the key's place (scan code) and the server's time.
struct Stroke {
  bool press;
  char key;        // 'V' or 'C'
  quint64 time;    // 0: the event carries no time stamp
};

void Send(QWidget* target, const Stroke& s) {
  const int qtKey = s.key == 'V' ? Qt::Key_V : Qt::Key_C;
  const quint32 scanCode = s.key == 'V' ? 55 : 54;
  QKeyEvent e(s.press ? QEvent::KeyPress : QEvent::KeyRelease, qtKey, Qt::NoModifier, scanCode, 0, 0,
              QString(QChar(s.key).toLower()));
  e.setTimestamp(s.time);
  QApplication::sendEvent(target, &e);
}

void Record(ui::Window& w, Log& log) {
  w.KeyDown = [&log](int& code, int) { log.push_back("down " + std::string(1, char(code))); };
  w.KeyUp = [&log](int& code, int) { log.push_back("up " + std::string(1, char(code))); };
}

struct Case {
  const char* name;
  std::vector<Stroke> strokes;
  Log beforeTheWait;        // what the handlers heard by the last event
  const char* atTheEnd;     // what they heard next, once every wait is over
};

const Case kCases[] = {
    {"a held key's repeat pairs, stamped alike",
     {{true, 'V', 1000}, {false, 'V', 1500}, {true, 'V', 1500}, {false, 'V', 1540}, {true, 'V', 1540},
      {false, 'V', 1580}, {true, 'V', 1580}, {false, 'V', 1800}},
     {"down V", "down V", "down V", "down V"},
     "up V"},
    {"a pair stamped a millisecond apart",
     {{true, 'V', 1000}, {false, 'V', 1500}, {true, 'V', 1501}, {false, 'V', 1700}},
     {"down V", "down V"},
     "up V"},
    {"two quick keystrokes stay two",
     {{true, 'C', 1000}, {false, 'C', 1080}, {true, 'C', 1110}, {false, 'C', 1190}},
     {"down C", "up C", "down C"},
     "up C"},
    {"events without time stamps: a press while the release waits is a repeat",
     {{true, 'V', 0}, {false, 'V', 0}, {true, 'V', 0}, {false, 'V', 0}},
     {"down V", "down V"},
     "up V"},
    {"another key's press: the waiting release comes first",
     {{true, 'V', 1000}, {false, 'V', 1200}, {true, 'C', 1200}, {false, 'C', 1300}},
     {"down V", "up V", "down C"},
     "up C"},
};

// The window itself and a text box inside it (the window previewing its keys) hear the same.
TEST(KeyReleases, RepeatPairsOfAHeldKeyReachNoHandler) {
  ScopedWait wait(kLongWaitMs);
  for (const bool throughControl : {false, true}) {
    for (const Case& c : kCases) {
      ui::Window window(ui::Scale::Pixels);
      ui::TextBox box(&window);
      window.SetKeyPreview(true);
      Log log;
      Record(window, log);
      QWidget* target = throughControl ? static_cast<QWidget*>(box.findChild<QLineEdit*>()) : &window;
      for (const Stroke& s : c.strokes) Send(target, s);
      EXPECT_EQ(log, c.beforeTheWait) << c.name << (throughControl ? " (text box)" : "");
      window.Releases().DeliverAll();
      Log atTheEnd = c.beforeTheWait;
      atTheEnd.push_back(c.atTheEnd);
      EXPECT_EQ(log, atTheEnd) << c.name << (throughControl ? " (text box)" : "");
      EXPECT_FALSE(window.Releases().Waiting());
    }
  }
}

// The wait ends by itself: the release comes once, a moment later.
TEST(KeyReleases, AWaitingReleaseArrivesByItselfOnce) {
  ScopedWait wait(30);
  ui::Window window(ui::Scale::Pixels);
  Log log;
  Record(window, log);
  for (const Stroke& s : {Stroke{true, 'V', 1000}, Stroke{false, 'V', 1500}, Stroke{true, 'V', 1500},
                          Stroke{false, 'V', 1600}})
    Send(&window, s);
  EXPECT_EQ(log, (Log{"down V", "down V"}));
  EXPECT_TRUE(QTest::qWaitFor([&] { return log.size() == 3; }, 10000));
  QTest::qWait(100);
  EXPECT_EQ(log, (Log{"down V", "down V", "up V"}));
}

// The focus goes while the release waits: the release first, then the loss, each once.
TEST(KeyReleases, TheFocusLossDeliversAWaitingReleaseFirst) {
  ScopedWait wait(kLongWaitMs);
  ui::Window window(ui::Scale::Pixels);
  Log log;
  Record(window, log);
  window.Deactivate = [&log] { log.push_back("focus lost"); };
  Send(&window, {true, 'V', 1000});
  Send(&window, {false, 'V', 1500});
  QEvent change(QEvent::ActivationChange);  // the window is not the active one
  QApplication::sendEvent(&window, &change);
  Send(&window, {true, 'V', 1500});  // a repeat's press that comes late: a key-down, nothing more
  window.Releases().DeliverAll();
  EXPECT_EQ(log, (Log{"down V", "up V", "focus lost", "down V"}));
}

// A release whose handler closes and destroys the window: nothing of it is touched afterwards.
TEST(KeyReleases, AHandlerMayDestroyTheWindow) {
  ScopedWait wait(kLongWaitMs);
  auto* window = new ui::Window(ui::Scale::Pixels);
  QPointer<ui::Window> alive(window);
  window->KeyUp = [&](int&, int) { delete window; };
  Send(window, {true, 'V', 1000});
  Send(window, {false, 'V', 1200});
  Send(window, {false, 'C', 1210});
  window->Releases().DeliverAll();
  EXPECT_TRUE(alive.isNull());
}

}  // namespace
