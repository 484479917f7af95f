// The main window's key tables row by row, each key held by what a user sees it do: the style
// mode each digit gives, the corner or edge each keypad digit puts the video window at, I
// minimising, Ctrl and Alt turning the wind keys into jumps, and P, J and L on key up opening
// their windows.
#include <functional>
#include <string>
#include <QApplication>
#include <QTest>

#include "engine/engine.h"
#include "platform/screen.h"
#include "shell/shell.h"
#include "sidewindows/form_control.h"
#include "sidewindows/form_setting.h"
#include "sidewindows/sidewindows.h"
#include "skin/skin.h"
#include "startup/startup.h"
#include "tests/panel/ring_fixture.h"
#include "video/form_picture.h"
#include "video/video.h"

namespace orb {
namespace {

using testing::RingFixture;

class KeyTable : public RingFixture {
 protected:
  KeyTable() {
    WireWindows(p);
    f.Timer1.SetEnabled(false);
    f.Unload = nullptr;
    f.Deactivate = nullptr;  // the window's own activation must not end the holds of the test
  }
  ~KeyTable() override {
    UnloadControlPanel(p);
    UnloadCaptureWindow(p);
    UnloadSettingWindow(p);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  }
  void Down(int code, int shift = 0) { MainKeyDown(p, code, shift); }
  void Up(int code, int shift = 0) { MainKeyUp(p, code, shift); }
  void Stroke(int code, int shift = 0) { Down(code, shift), Up(code, shift); }
};

// Each digit gives its own mode: the window takes that mode's panel picture and size.
TEST_F(KeyTable, EachDigitGivesItsOwnStyleMode) {
  struct Case {
    int code;
    int mode;
  };
  const Case cases[] = {{'1', 1}, {'2', 2}, {'3', 3}, {'4', 4}, {'5', 5},
                        {'0', 0}, {'3', 3}, {243, 0}, {'2', 2}, {244, 0}};
  f.EnsureLoaded();
  InitialLayout(p);
  for (const Case& c : cases) {
    SCOPED_TRACE("key " + std::to_string(c.code) + " mode " + std::to_string(c.mode));
    Stroke(c.code);
    const QImage expected = skin::ModeBackground(c.mode);
    ASSERT_FALSE(expected.isNull());
    EXPECT_EQ(f.Background().size(), expected.size());
    EXPECT_EQ(f.Background().convertToFormat(QImage::Format_RGB32), expected.convertToFormat(QImage::Format_RGB32));
    EXPECT_EQ(f.WidthTwips(), expected.width() * ui::TwipsPerPixelX());
    EXPECT_EQ(f.HeightTwips(), expected.height() * ui::TwipsPerPixelY());
  }
}

// Each keypad digit puts the video window where the digit lies on the pad.
TEST_F(KeyTable, EachKeypadDigitPutsTheVideoWindowAtItsOwnPlace) {
  const int32_t screenW = ui::ScreenWidthTwips() / 15, screenH = ui::ScreenHeightTwips() / 15;
  // Free room of 100 by 200 pixels: halves 50 and 100.
  const int32_t w = screenW - 100, h = screenH - 200;
  rec.Answer(QStringLiteral("where MovieFile window "), QStringLiteral("7 9 %1 %2").arg(w).arg(h));
  struct Case {
    int code;
    const char* place;
    int32_t x, y;
  };
  const Case cases[] = {
      {101, "centre", 50, 100},      {103, "top left", 0, 0},       {97, "bottom left", 0, 200},
      {105, "top right", 100, 0},    {99, "bottom right", 100, 200}, {104, "top centre", 50, 0},
      {100, "middle left", 0, 100},  {98, "bottom centre", 50, 200}, {102, "middle right", 100, 100},
  };
  Opened();
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string("keypad ") + std::to_string(c.code - 96) + ": " + c.place);
    rec.Clear();
    Stroke(c.code);
    EXPECT_EQ(rec.Sent(), (QStringList{QStringLiteral("where MovieFile window "),
                                       QStringLiteral("put MovieFile window at ") + SignedText(c.x) + " " +
                                           SignedText(c.y) + " " + SignedText(w) + " " + SignedText(h) + " wait "}));
  }
  // Without a movie none of them moves the window.
  p.st.FileOpen = 0;
  rec.Clear();
  for (const Case& c : cases) Stroke(c.code);
  EXPECT_TRUE(rec.Sent().isEmpty());
}

// I minimises the main window, with a movie and without one.
TEST_F(KeyTable, IMinimisesTheMainWindow) {
  for (bool open : {false, true}) {
    SCOPED_TRACE(open ? "with a movie" : "without a movie");
    p.st.FileOpen = open ? 1 : 0;
    f.showNormal();
    ASSERT_FALSE(f.isMinimized());
    Stroke('I');
    EXPECT_TRUE(QTest::qWaitFor([&] { return f.isMinimized(); }, 2000));
    EXPECT_TRUE(Moves().isEmpty());
  }
}

// Z and V with a modifier jump by an eighth of the movie instead of winding; X and C give their
// press no modifier, so they play as they do without one.
TEST_F(KeyTable, ModifiersTurnTheWindKeysIntoJumps) {
  struct Case {
    int code, shift;
    QStringList moves;  // from the key-down to the key-up, at position 500 of 1000 frames
  };
  const Case cases[] = {
      {'Z', 0, {"set MovieFile speed 7000", "play MovieFile  reverse ", "set MovieFile speed 1000", "stop MovieFile"}},
      {'Z', 1, {"seek MovieFile wait to 375"}},
      {'Z', 2, {"seek MovieFile wait to 375"}},
      {'Z', 4, {"seek MovieFile wait to 375"}},
      {'Z', 6, {"seek MovieFile wait to 375"}},
      {'V', 0, {"set MovieFile speed 7000", "play MovieFile ", "set MovieFile speed 1000", "stop MovieFile"}},
      {'V', 1, {"seek MovieFile wait to 625"}},
      {'V', 2, {"seek MovieFile wait to 625"}},
      {'V', 4, {"seek MovieFile wait to 625"}},
      {'X', 2, {"play MovieFile  reverse "}},
      {'C', 4, {"play MovieFile "}},
  };
  Opened();
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(1, char(c.code)) + " shift " + std::to_string(c.shift));
    p.st.Stopped = 1;
    p.st.Reverse = 0;
    rec.Clear();
    for (int i = 0; i < 3; ++i) Down(c.code, c.shift);  // with its auto-repeat
    Up(c.code, c.shift);
    EXPECT_EQ(Moves(), c.moves);
  }
}

// P, J and L on key up show their window, closed, with the main window keeping the focus; open,
// the window gets the focus.
TEST_F(KeyTable, PJAndLShowTheirWindowsOnKeyUp) {
  struct Case {
    int code;
    const char* window;
    std::function<QWidget*()> shown;
    std::function<int16_t()> open;
  };
  const Case cases[] = {
      {'P', "capture window", [&]() -> QWidget* { return p.win.formPicture; }, [&] { return p.st.CaptureOpen; }},
      {'J', "control panel", [&]() -> QWidget* { return p.win.formControl; }, [&] { return p.st.ControlOpen; }},
      {'L', "settings window", [&]() -> QWidget* { return p.win.formSetting; }, [&] { return p.st.SettingOpen; }},
  };
  f.show();
  f.TakeFocus();
  const bool activates = QTest::qWaitForWindowActive(&f);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.window);
    Down(c.code);
    EXPECT_EQ(c.shown(), nullptr) << "the key-down opens nothing";
    Up(c.code);
    ASSERT_NE(c.shown(), nullptr);
    EXPECT_TRUE(c.shown()->isVisible());
    EXPECT_EQ(c.open(), 1);
    for (const Case& other : cases)
      if (other.code != c.code) {
        EXPECT_EQ(other.shown(), nullptr) << other.window << " opened too";
      }
    if (activates) {
      QTest::qWait(50);
      EXPECT_EQ(QApplication::activeWindow(), &f) << "the new window took the focus";
      f.TakeFocus();
      ASSERT_TRUE(QTest::qWaitFor([&] { return QApplication::activeWindow() == &f; }, 5000));
      Stroke(c.code);  // open now: it gets the focus
      EXPECT_TRUE(QTest::qWaitFor([&] { return QApplication::activeWindow() == c.shown(); }, 5000));
    }
    UnloadControlPanel(p);
    UnloadCaptureWindow(p);
    UnloadSettingWindow(p);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    f.TakeFocus();
  }
}

}  // namespace
}  // namespace orb
