// Every place computed on the screen lands on the primary screen, wherever that lies on the
// desktop, and a remembered place on no screen comes back onto it: the start place, the
// remembered place, "/ORBLPOSITION" with "LAST", the corner anchors, the wide mode's right edge
// and the video window's nine anchors, on a desktop of two screens with the primary one to the
// right of the other and lower.
#include <gtest/gtest.h>

#include "platform/screen.h"
#include "engine/engine.h"
#include "shell/shell.h"
#include "startup_fixture.h"
#include "video/video.h"

namespace orb {
namespace {

const QRect kPrimary(1280, 200, 1024, 768);
const QRect kLeft(0, 0, 1280, 1024);

class TwoScreens : public testing::StartupFixture {
 protected:
  TwoScreens() { ui::OverrideScreens({kPrimary, kLeft}); }
  ~TwoScreens() override { ui::OverrideScreens({}); }
  int WidthPixels() const { return form1->WidthTwips() / 15; }
  int HeightPixels() const { return form1->HeightTwips() / 15; }
  void ReadBeforeOpen(const QString& cmdLine) {
    p.st.CmdLine = cmdLine;
    ReadSwitches(p, p.st.Scratch.StartUp, SwitchStage::BeforeOpen);
  }
  void ExpectAt(int x, int y) const {
    EXPECT_EQ(form1->LeftTwips(), x * 15);
    EXPECT_EQ(form1->TopTwips(), y * 15);
  }
};

TEST_F(TwoScreens, TheStartPlaceIsNearThePrimaryScreensTopRightCorner) {
  InitialLayout(p);
  EXPECT_EQ(form1->LeftTwips(), (1280 + 1024) * 15 - (form1->WidthTwips() + 900));
  EXPECT_EQ(form1->TopTwips(), 200 * 15 + 500);
}

TEST_F(TwoScreens, ARememberedPlaceStaysOnAnyScreenAndComesBackFromNone) {
  const struct {
    const char *x, *y;  // stored twips
    int wantX, wantY;   // pixels; -1: the primary screen's far edge for the window
  } cases[] = {
      {"1500", "1500", 100, 100},    // on the left screen
      {"22500", "4500", 1500, 300},  // on the primary screen
      {"60000", "4500", -1, 300},    // on a screen that is gone, to the right
      {"22500", "-30000", 1500, 200},  // above everything
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.x);
    config.Store("ChkMain0", "1");
    config.Store("TxtMainX", c.x);
    config.Store("TxtMainY", c.y);
    const int farX = 1280 + 1024 - WidthPixels();
    InitialLayout(p);
    ExpectAt(c.wantX < 0 ? farX : c.wantX, c.wantY);
    form1->SetLeftTwips(0);
    MainWindowLoad(p);
    ExpectAt(c.wantX < 0 ? farX : c.wantX, c.wantY);
  }
}

TEST_F(TwoScreens, WindowPositionSwitchAndCornerAnchorsAreOnThePrimaryScreen) {
  const int farX = 1024 - WidthPixels(), farY = 768 - HeightPixels();
  ReadBeforeOpen(QStringLiteral("/ORBLPOSITION 100.50"));
  ExpectAt(1280 + 100, 200 + 50);
  ReadBeforeOpen(QStringLiteral("/ORBLPOSITION LAST.LAST"));
  ExpectAt(1280 + farX, 200 + farY);

  const struct {
    const char* corner;
    int x, y;  // on the primary screen
  } corners[] = {{"1", 30, 40}, {"2", 30, 768 - 40}, {"3", 1024 - 30, 40}, {"4", 1024 - 30, 768 - 40}};
  for (const auto& c : corners) {
    SCOPED_TRACE(c.corner);
    config.Store("Combo2", c.corner);
    config.Store("TxtMainX", "30");
    config.Store("TxtMainY", "40");
    ReadBeforeOpen(SettingsToSwitches());
    ExpectAt(1280 + c.x, 200 + c.y);
  }
}

TEST_F(TwoScreens, TheWideModeKeepsClearOfThePrimaryScreensRightEdge) {
  form1->SetLeftTwips((1280 + 1000) * 15);
  ApplyStyleMode(p, 5);
  EXPECT_EQ(form1->LeftTwips(), (1280 + 1024) * 15 - (form1->WidthTwips() + 400));
  form1->SetLeftTwips(100 * 15);  // on the left screen, clear of the edge: stays
  ApplyStyleMode(p, 5);
  EXPECT_EQ(form1->LeftTwips(), 100 * 15);
}

TEST_F(TwoScreens, TheVideoWindowsNineAnchorsAreOnThePrimaryScreen) {
  p.st.FileOpen = 1;
  rec.Answer(QStringLiteral("where MovieFile window "), QStringLiteral("5 6 200 100"));
  const struct {
    int16_t anchor;
    int x, y;  // on the primary screen
  } cases[] = {{0, 412, 334}, {1, 0, 0},   {2, 0, 668}, {3, 824, 0}, {4, 824, 668},
               {5, 412, 0},   {6, 0, 334}, {7, 412, 668}, {8, 824, 334}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.anchor);
    rec.Clear();
    PlaceVideoWindow(p, c.anchor);
    EXPECT_EQ(rec.Sent().value(1), QStringLiteral("put MovieFile window at %1 %2  200  100 wait ")
                                       .arg(SignedText(1280 + c.x), SignedText(200 + c.y)));
  }
}

}  // namespace
}  // namespace orb
