// The main window's keys on the recording backend: which control's handler each key raises (with
// its button, modifier state and place), the held keys once a keystroke, Space driving the ring,
// the speed keys through the control panel's bar.
#include <functional>
#include <string>
#include <vector>
#include <QApplication>
#include <QTest>

#include "sidewindows/form_control.h"
#include "sidewindows/form_setting.h"
#include "sidewindows/sidewindows.h"
#include "video/video.h"
#include "shell/shell.h"
#include "startup/startup.h"
#include "tests/panel/ring_fixture.h"

namespace orb {
namespace {

using testing::RingFixture;
using Log = std::vector<std::string>;

constexpr int kLeft = 37, kUp = 38, kRight = 39, kDown = 40, kSpace = 32;

class Keys : public RingFixture {
 protected:
  void Down(int code, int shift = 0) { MainKeyDown(p, code, shift); }
  void Up(int code, int shift = 0) { MainKeyUp(p, code, shift); }
  void Stroke(int code, int shift = 0) { Down(code, shift), Up(code, shift); }
};

// Every control handler a key can raise writes a line into the log instead of acting.
class KeyTargets : public Keys {
 protected:
  KeyTargets() {
    Click(f.Label2.DblClick, "Label2.DblClick");
    Click(f.Label4.DblClick, "Label4.DblClick");
    Click(f.Label5.Click, "Label5.Click");
    Click(f.Label6.Click, "Label6.Click");
    Click(f.Label7.Click, "Label7.Click");
    Click(f.Label8.Click, "Label8.Click");
    Click(f.Label9.Click, "Label9.Click");
    Click(f.Label10.Click, "Label10.Click");
    Click(f.LblVolLeft.Click, "LblVolLeft.Click");
    Click(f.LblVolRight.Click, "LblVolRight.Click");
    Click(f.ImageCapture.Click, "ImageCapture.Click");
    Click(f.Image5.DblClick, "Image5.DblClick");
    Click(f.Image6.DblClick, "Image6.DblClick");
    Mouse(f.Label2.MouseUp, "Label2.MouseUp");
    Mouse(f.PicVol.MouseDown, "PicVol.MouseDown");
    Mouse(f.Image7.MouseDown, "Image7.MouseDown");
    for (auto [image, name] : {std::pair{&f.Image4, "Image4"}, {&f.Image5, "Image5"},
                               {&f.Image6, "Image6"}, {&f.ImgRplayButton, "ImgRplayButton"},
                               {&f.Image2, "Image2"}}) {
      Mouse(image->MouseDown, std::string(name) + ".MouseDown");
      Mouse(image->MouseUp, std::string(name) + ".MouseUp");
      Mouse(image->MouseMove, std::string(name) + ".MouseMove");
    }
    p.st.VolLeft = 700;
    p.st.VolRight = 300;
  }
  void Click(ui::Handler& h, std::string name) {
    h = [this, name] { log.push_back(name); };
  }
  void Mouse(ui::MouseHandler& h, std::string name) {
    h = [this, name](int b, int s, float x, float y) {
      log.push_back(name + " " + std::to_string(b) + " " + std::to_string(s) + " " +
                    std::to_string(int(x)) + " " + std::to_string(int(y)));
    };
  }
  Log log;
};

struct TargetCase {
  int code, shift;
  Log withMovie;  // the handlers raised by the key-down with a movie open
  bool needsMovie;
};

TEST_F(KeyTargets, EachKeyRaisesItsControlsHandler) {
  const TargetCase cases[] = {
      {'Q', 0, {"Label2.DblClick"}, false},
      {'Q', 2, {"Label2.DblClick"}, false},
      {'O', 0, {"Label4.DblClick"}, false},
      {'M', 0, {"Label2.MouseUp 2 0 1 1"}, false},
      {'N', 0, {"Label5.Click"}, false},
      {'T', 0, {"Label6.Click"}, false},
      {'R', 0, {"Label7.Click"}, false},
      {188, 0, {"Image5.DblClick"}, false},
      {190, 0, {"Image6.DblClick"}, false},
      {'Z', 0, {"Image5.MouseDown 1 0 10 10"}, false},
      {'Z', 1, {"Image5.MouseDown 1 1 10 10"}, false},  // Shift: the eighth jump
      {'V', 1, {"Image6.MouseDown 1 1 10 10"}, false},
      {'X', 1, {"ImgRplayButton.MouseDown 1 0 10 10"}, false},
      {'C', 1, {"Image4.MouseDown 1 0 10 10"}, false},
      {kSpace, 1, {"Image2.MouseDown 1 1 650 200"}, false},
      {'A', 0, {"Label8.Click"}, true},
      {'E', 0, {"Label9.Click"}, true},
      {'B', 0, {"Label10.Click"}, true},
      {45, 0, {"LblVolLeft.Click"}, true},
      {46, 0, {"LblVolRight.Click"}, true},
      {36, 1, {"PicVol.MouseDown 1 0 600 25"}, true},   // Home: left down 100
      {33, 0, {"PicVol.MouseDown 1 0 800 25"}, true},   // Page Up: left up 100
      {35, 0, {"PicVol.MouseDown 1 0 200 125"}, true},  // End: right down 100
      {34, 0, {"PicVol.MouseDown 1 0 400 125"}, true},  // Page Down: right up 100
      {'S', 0, {"ImageCapture.Click"}, true},
      {106, 0, {"ImageCapture.Click"}, true},
      {'D', 0, {"Image7.MouseDown 1 0 100 10"}, true},
      {96, 0, {"Image7.MouseDown 1 0 100 10"}, true},
      {'F', 0, {"Image7.MouseDown 1 0 300 10"}, true},
      {109, 0, {"Image7.MouseDown 1 0 300 10"}, true},
      {'G', 0, {"Image7.MouseDown 1 0 400 10"}, true},
      {107, 0, {"Image7.MouseDown 1 0 400 10"}, true},
      {'H', 0, {"Image7.MouseDown 1 0 600 10"}, true},
      {110, 0, {"Image7.MouseDown 1 0 600 10"}, true},
      {'W', 0, {}, true},
      {'K', 0, {}, true},
  };
  for (bool open : {true, false}) {
    for (const TargetCase& c : cases) {
      SCOPED_TRACE(std::to_string(c.code) + " shift " + std::to_string(c.shift) + (open ? " open" : " closed"));
      p.st.FileOpen = open ? 1 : 0;
      log.clear();
      rec.Clear();
      Down(c.code, c.shift);
      EXPECT_EQ(log, (open || !c.needsMovie) ? c.withMovie : Log{});
      EXPECT_TRUE(rec.Sent().isEmpty());
      Up(c.code, c.shift);  // lets go of the held keys and the ring
      f.RewindKeyHeld = f.ReverseKeyHeld = f.PlayKeyHeld = f.ForwardKeyHeld = f.KeyShuttleActive = 0;
    }
  }
}

TEST_F(KeyTargets, TheSizeBarColumnFollowsTheScreensTwips) {
  Opened();
  ui::OverrideTwipsPerPixel(12, 12);
  Down('F');
  EXPECT_EQ(log, (Log{"Image7.MouseDown 1 0 240 10"}));  // 12 x 300 / 15
}

struct UpCase {
  int code, shift;
  Log atUp;
};

TEST_F(KeyTargets, KeyUpsReleaseWhatTheirKeyDownsHeld) {
  const UpCase cases[] = {
      {'Z', 1, {"Image5.MouseUp 1 1 10 10"}},
      {'X', 0, {"ImgRplayButton.MouseUp 1 0 10 10"}},
      {'C', 0, {"Image4.MouseUp 1 0 10 10"}},
      {'V', 4, {"Image6.MouseUp 1 4 10 10"}},
      {kSpace, 1, {"Image2.MouseUp 1 1 650 200"}},  // Shift locks the ring
      {kSpace, 0, {"Image2.MouseUp 1 0 650 200"}},
  };
  Opened();
  for (const UpCase& c : cases) {
    SCOPED_TRACE(c.code);
    Down(c.code, c.shift);
    for (int i = 0; i < 5; ++i) Down(c.code, c.shift);  // auto-repeat
    log.clear();
    Up(c.code, c.shift);
    EXPECT_EQ(log, c.atUp);
    log.clear();
    Up(c.code, c.shift);  // a second key-up releases nothing
    EXPECT_EQ(log, Log{});
  }
  // A key-up whose key-down went to another window releases nothing either.
  for (int code : {int('Z'), int('X'), int('C'), int('V'), kSpace, int('Q'), int('A'), kLeft}) Up(code, 0);
  EXPECT_EQ(log, Log{});
}

TEST_F(KeyTargets, SpaceHoldsTheRingAndTheArrowsMoveItsPointer) {
  Opened();
  Down(kSpace);
  Down(kUp);
  Down(kUp, 1);
  Down(kLeft);
  Down(kDown);
  Down(kRight);
  Down(kSpace);        // its auto-repeat: a move at the same place
  Down('Q');           // a key of the table above: taken there, no move
  Down('W');           // any other key: a move at the same place, then nothing
  Down('A');           // a move, then the movie's key
  Up(kSpace);
  EXPECT_EQ(log, (Log{"Image2.MouseDown 1 0 650 200", "Image2.MouseMove 1 0 1050 200",
                      "Image2.MouseMove 1 1 1450 200", "Image2.MouseMove 1 0 1350 200",
                      "Image2.MouseMove 1 0 950 200", "Image2.MouseMove 1 0 1050 200",
                      "Image2.MouseMove 1 0 1050 200", "Label2.DblClick",
                      "Image2.MouseMove 1 0 1050 200", "Image2.MouseMove 1 0 1050 200",
                      "Label8.Click", "Image2.MouseUp 1 0 1050 200"}));
  // Without the ring the arrows step: 1 and 10 frames either way.
  rec.Clear();
  for (int code : {kLeft, kRight, kUp, kDown}) Stroke(code);
  EXPECT_EQ(Moves(), (QStringList{"seek MovieFile wait to 499", "seek MovieFile wait to 501",
                                  "seek MovieFile wait to 510", "seek MovieFile wait to 490"}));
}

TEST_F(KeyTargets, TheWindowLosingTheFocusEndsEveryHoldOnce) {
  Opened();
  for (int code : {int('Z'), int('X'), int('C'), int('V'), kSpace}) Down(code, 1);
  log.clear();
  MainKeysFocusLost(p);
  EXPECT_EQ(log, (Log{"Image5.MouseUp 1 0 10 10", "ImgRplayButton.MouseUp 1 0 10 10",
                      "Image4.MouseUp 1 0 10 10", "Image6.MouseUp 1 0 10 10",
                      "Image2.MouseUp 1 0 650 200"}));
  log.clear();
  MainKeysFocusLost(p);
  for (int code : {int('Z'), int('X'), int('C'), int('V'), kSpace}) Up(code, 0);  // the key-ups, if they come back
  EXPECT_EQ(log, Log{});
  Down('Z');  // the next keystroke holds again
  EXPECT_EQ(log, (Log{"Image5.MouseDown 1 0 10 10"}));
}

TEST_F(Keys, DigitsAndTheWidthKeysChangeTheStyleMode) {
  f.EnsureLoaded();
  InitialLayout(p);
  struct Case { int code; int width; };
  const Case cases[] = {{'5', 275}, {'0', 100}, {'4', 100}, {'5', 275}, {243, 100}, {'5', 275}, {244, 100}};
  for (const Case& c : cases) {
    Stroke(c.code);
    EXPECT_EQ(f.WidthTwips() / ui::TwipsPerPixelX(), c.width) << c.code;
  }
  Stroke('4');
  EXPECT_EQ(f.HeightTwips() / ui::TwipsPerPixelY(), 30);
  Stroke('1');
  EXPECT_EQ(f.HeightTwips() / ui::TwipsPerPixelY(), 200);
}

TEST_F(Keys, TheKeypadPlacesTheVideoWindowOnlyWithAMovie) {
  rec.Answer(QStringLiteral("where MovieFile window "), QStringLiteral("0 0 320 240"));
  for (int code = 97; code <= 105; ++code) Stroke(code);
  EXPECT_TRUE(rec.Sent().isEmpty());
  Opened();
  QStringList places;
  for (int code = 97; code <= 105; ++code) {
    rec.Clear();
    Stroke(code);
    ASSERT_FALSE(Moves().isEmpty()) << code;
    EXPECT_TRUE(Moves().last().startsWith(QStringLiteral("put MovieFile window at "))) << code;
    places << Moves().last();
  }
  places.removeDuplicates();
  EXPECT_EQ(places.size(), 9);
}

// The keys with the real handlers wired: one wind, one play, one ring per keystroke.
class WiredKeys : public Keys {
 protected:
  WiredKeys() {
    WireWindows(p);
    f.Timer1.SetEnabled(false);
    f.Unload = nullptr;
    f.Deactivate = nullptr;  // the window's own activation must not end the holds of the test
  }
  int Count(const char* command) const { return rec.Count(QString::fromLatin1(command)); }
};

// L on key up brings the settings window forward from the main window, the control panel and the
// capture window, loading it when it is closed.
TEST_F(WiredKeys, LShowsTheSettingsWindowFromEachWindow) {
  Up('L');
  ASSERT_NE(p.win.formSetting, nullptr);
  EXPECT_EQ(p.st.SettingOpen, 1);
  UnloadSettingWindow(p);
  ASSERT_EQ(p.win.formSetting, nullptr);
  ShowControlPanel(p);
  int l = 'L';
  ControlPanelKeyUp(p, l, 0);
  EXPECT_NE(p.win.formSetting, nullptr);
  UnloadSettingWindow(p);
  ShowCaptureWindow(p);
  l = 'L';
  CaptureWindowKeyUp(p, l, 0);
  EXPECT_NE(p.win.formSetting, nullptr);
  UnloadSettingWindow(p);
  UnloadCaptureWindow(p);
  UnloadControlPanel(p);
}

// L from each window: a closed settings window is shown and the focus goes back to the main
// window; an open one gets the focus.
TEST_F(WiredKeys, LGivesTheFocusBackToTheMainWindowOrToTheOpenSettingsWindow) {
  f.show();
  f.TakeFocus();
  if (!QTest::qWaitForWindowActive(&f)) GTEST_SKIP() << "the platform activates no windows";
  struct From {
    const char* name;
    std::function<void()> pressL;
  };
  const From froms[] = {
      {"main window", [&] { Up('L'); }},
      {"control panel", [&] { int l = 'L'; ControlPanelKeyUp(p, l, 0); }},
      {"capture window", [&] { int l = 'L'; CaptureWindowKeyUp(p, l, 0); }},
  };
  ShowControlPanel(p);
  ShowCaptureWindow(p);
  for (const From& from : froms) {
    f.TakeFocus();
    ASSERT_TRUE(QTest::qWaitFor([&] { return QApplication::activeWindow() == &f; }, 10000)) << from.name;
    from.pressL();
    ASSERT_NE(p.win.formSetting, nullptr) << from.name;
    EXPECT_TRUE(p.win.formSetting->isVisible()) << from.name;
    QTest::qWait(50);
    EXPECT_EQ(QApplication::activeWindow(), &f) << from.name << ": the settings window took the focus";
    from.pressL();  // open now: it gets the focus
    EXPECT_TRUE(QTest::qWaitFor([&] { return QApplication::activeWindow() == p.win.formSetting; }, 10000))
        << from.name;
    UnloadSettingWindow(p);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  }
  UnloadCaptureWindow(p);
  UnloadControlPanel(p);
}

TEST_F(WiredKeys, HeldKeysWindOnceHoweverLongTheyRepeat) {
  Opened();
  for (int i = 0; i < 20; ++i) Down('Z');
  EXPECT_EQ(Moves(), (QStringList{"set MovieFile speed 7000", "play MovieFile  reverse "}));
  Up('Z');
  Up('Z');
  EXPECT_EQ(Moves().mid(2), (QStringList{"set MovieFile speed 1000", "stop MovieFile"}));
  rec.Clear();
  for (int i = 0; i < 20; ++i) Down('V');
  MainKeysFocusLost(p);  // its key-up goes to another window
  Up('V');
  EXPECT_EQ(Moves(), (QStringList{"set MovieFile speed 7000", "play MovieFile ",
                                  "set MovieFile speed 1000", "stop MovieFile"}));
  // Shift+Z jumps back an eighth, once.
  rec.Clear();
  for (int i = 0; i < 5; ++i) Down('Z', 1);
  Up('Z', 1);
  EXPECT_EQ(Moves(), (QStringList{"seek MovieFile wait to 375"}));
}

TEST_F(WiredKeys, CPlaysAndStopsXPlaysBackward) {
  Opened();
  for (int i = 0; i < 5; ++i) Down('C');
  Up('C');
  EXPECT_EQ(Moves(), (QStringList{"play MovieFile "}));
  Stroke('C');
  EXPECT_EQ(Moves().mid(1), (QStringList{"stop MovieFile"}));
  rec.Clear();
  for (int i = 0; i < 5; ++i) Down('X');
  Up('X');
  EXPECT_EQ(Moves(), (QStringList{"play MovieFile  reverse "}));
}

TEST_F(WiredKeys, SpaceAndTheArrowsDriveTheRingThroughBothModes) {
  Opened();
  p.st.Stopped = 0;  // playing: Space gives speed mode
  Down(kSpace);
  Down(kUp);
  Down(kUp);  // 900 from the reference point: 700
  rec.Clear();
  ShuttleTimerTick(p);
  EXPECT_EQ(Moves(), (QStringList{"play MovieFile ", "set MovieFile speed 700"}));
  Up(kSpace, 1);  // Shift: locked, the ring keeps running
  EXPECT_TRUE(f.TimerJog.Enabled());
  Down(kSpace);   // the press is ignored; the pointer starts again at 650
  Down(kLeft);
  Down(kLeft);
  Down(kLeft);    // 250 left of the reference point: backward at 100
  rec.Clear();
  ShuttleTimerTick(p);
  EXPECT_EQ(Moves(), (QStringList{"play MovieFile  reverse ", "set MovieFile speed 100"}));
  Up(kSpace);
  EXPECT_FALSE(f.TimerJog.Enabled());
  EXPECT_EQ(Moves().mid(2), (QStringList{"set MovieFile speed 1000", "play MovieFile "}));

  // Stopped: frame mode, stepping at the pointer's pace.
  StopMovie(p);
  Down(kSpace);
  Down(kUp);
  Down(kUp);  // zone 9: 3 frames every 10 ms
  rec.Clear();
  ShuttleTimerTick(p);
  EXPECT_EQ(Moves(), (QStringList{"seek MovieFile wait to 503"}));
  EXPECT_EQ(f.TimerJog.Interval(), 10);
  Up(kSpace);
  EXPECT_FALSE(f.TimerJog.Enabled());
  EXPECT_EQ(Moves().last(), QStringLiteral("stop MovieFile"));
}

struct SpeedKeyCase {
  int code, shift;
  int16_t range;        // the range the panel opens with
  int32_t speed;        // Speed afterwards (unchanged: 1000)
  int16_t rangeAfter;
};

TEST_F(WiredKeys, SpeedKeysSetTheSpeedThroughThePanelsBar) {
  const SpeedKeyCase cases[] = {
      {112, 0, 1, 1000, 1}, {112, 1, 1, 1000, 1},  // F1, Shift+F1
      {113, 0, 1, 1250, 1}, {113, 1, 1, 800, 1},
      {116, 0, 1, 2000, 2},                       // F5 widens "2000" to "4000"
      {123, 0, 1, 3750, 2}, {123, 1, 1, 260, 1},  // F12, Shift+F12
      {123, 0, 3, 3750, 3},                       // "8000" holds it already
      {114, 0, 0, 1500, 2},                       // F3 in "1000" widens too
      {114, 0, 1, 1500, 1},
      {116, 2, 1, 1000, 1}, {116, 5, 1, 1000, 1},  // Ctrl+F5, Shift+Alt+F5: nothing
  };
  Opened();
  for (const SpeedKeyCase& c : cases) {
    SCOPED_TRACE(std::to_string(c.code) + " shift " + std::to_string(c.shift) + " range " + std::to_string(c.range));
    p.st.ScrollWidthIndex = c.range;
    p.st.SpeedScroll = 100;
    p.st.Speed = 1000;
    Stroke(c.code, c.shift);
    EXPECT_EQ(p.st.Speed, c.speed);
    EXPECT_EQ(p.st.SpeedScroll, c.speed / 10);
    EXPECT_EQ(p.st.ScrollWidthIndex, c.rangeAfter);
    EXPECT_EQ(p.st.ControlOpen, 0);  // loaded hidden and unloaded again
    EXPECT_EQ(p.win.formControl, nullptr);
  }
  // With the panel open the bar moves in the shown panel, which stays open.
  p.st.ScrollWidthIndex = 1;
  ShowControlPanel(p);
  ASSERT_NE(p.win.formControl, nullptr);
  rec.Clear();
  Stroke(115);  // F4
  EXPECT_EQ(Moves(), (QStringList{"set MovieFile speed 1750"}));
  EXPECT_EQ(p.win.formControl->TxtSpeed.Text(), QStringLiteral("1750"));
  EXPECT_EQ(p.st.ControlOpen, 1);
  UnloadControlPanel(p);
  // Without a movie the function keys do nothing.
  p.st.FileOpen = 0;
  rec.Clear();
  Stroke(123);
  EXPECT_EQ(p.st.Speed, 1750);
  EXPECT_TRUE(rec.Sent().isEmpty());
}

// Every key, down and up, with every modifier, without a movie and with one: nothing breaks and
// every hold ends.
TEST_F(WiredKeys, EveryKeyWithAndWithoutAMovieLeavesNothingHeld) {
  rec.AnswerPrefix(QStringLiteral("where MovieFile"), QStringLiteral("0 0 320 240"));
  for (int open : {0, 1}) {
    if (open) Opened();
    for (int shift : {0, 1, 2, 4}) {
      for (int code = 8; code <= 255; ++code) {
        if (code == 'Q' || code == 'O' || code == 'M' || code == 'I' || code == 'H' || code == 110) continue;
        Down(code, shift);
        Down(code, shift);
        Up(code, shift);
        if (code == kSpace) Stroke(kSpace);  // Space released with Shift locks: a plain stroke ends it
      }
    }
    EXPECT_FALSE(f.TimerJog.Enabled());
    EXPECT_EQ(f.RewindKeyHeld + f.ReverseKeyHeld + f.PlayKeyHeld + f.ForwardKeyHeld, 0);
    EXPECT_EQ(f.KeyShuttleActive, 0);
    EXPECT_EQ(p.st.RewindHeld + p.st.ForwardHeld, 0);
  }
  UnloadControlPanel(p);
  UnloadCaptureWindow(p);
}

}  // namespace
}  // namespace orb
