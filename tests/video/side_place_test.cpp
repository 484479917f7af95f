// The opening place of the side windows: every stored anchor, the remembered place, the defaults of
// the capture window and the control panel, and the window kept on the primary screen.
#include <QCoreApplication>

#include "platform/screen.h"
#include "sidewindows/form_control.h"
#include "sidewindows/sidewindows.h"
#include "tests/engine/engine_fixture.h"
#include "tests/startup/startup_fixture.h"
#include "video/form_picture.h"
#include "video/video.h"

namespace orb {
namespace {

const SideWindowKeys kKeys{"ChkPict0", "CboPict0", "TxtPictX", "TxtPictY"};

class SidePlace : public testing::PlayerFixture {
 protected:
  SidePlace() {
    ui::OverrideTwipsPerPixel(15, 15);
    screen = PrimaryScreenTwips();
    window.resize(200, 100);  // 3000 x 1500 twips
    f.SetLeftTwips(1500);
    f.SetTopTwips(750);
  }
  ~SidePlace() override {
    UnloadCaptureWindow(p);
    UnloadControlPanel(p);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    ui::OverrideTwipsPerPixel(0, 0);
  }
  QPoint Placed() {
    PlaceSideWindow(p, window, kKeys, 1500, 1200);
    return {window.LeftTwips(), window.TopTwips()};
  }

  testing::TemporaryConfig config;
  ScreenTwips screen;
  ui::Window window{ui::Scale::Twips};
};

TEST_F(SidePlace, EveryAnchorAndTheRememberedPlace) {
  ASSERT_GE(screen.width, 9000);
  ASSERT_GE(screen.height, 6000);
  const int W = screen.left + screen.width, H = screen.top + screen.height;
  struct Case {
    const char *remember, *anchor, *x, *y;
    QPoint place;
  } cases[] = {
      {"0", "0", "600", "300", {1500, 1200}},                            // the default
      {"0", "9", "600", "300", {1500, 1200}},                            // any other text: default
      {"0", "", "600", "300", {1500, 1200}},
      {"0", "1", "600", "300", {1500 + 600, 750 + 300}},                 // from the main window
      {"0", "2", "600", "300", {screen.left + 600, screen.top + 300}},  // top left
      {"0", "3", "600", "3000", {screen.left + 600, H - 3000}},          // bottom left
      {"0", "4", "4500", "300", {W - 4500, screen.top + 300}},           // top right
      {"0", "5", "3000", "2000", {W - 3000, H - 2000}},                  // bottom right
      {"1", "5", "4500", "3015", {4500, 3015}},                          // remembered, anchor unused
      {"1", "0", "abc", "", {0, 0}},                                     // unreadable: the default 0
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(QStringLiteral("remember %1 anchor %2 x %3 y %4").arg(c.remember, c.anchor, c.x, c.y).toStdString());
    config.Store("ChkPict0", c.remember);
    config.Store("CboPict0", c.anchor);
    config.Store("TxtPictX", c.x);
    config.Store("TxtPictY", c.y);
    EXPECT_EQ(Placed(), c.place);
  }
}

// A place that would put the window partly or wholly off the primary screen is moved the least
// distance that puts it on.
TEST_F(SidePlace, TheWindowIsKeptOnThePrimaryScreen) {
  const int W = screen.left + screen.width, H = screen.top + screen.height;
  struct Case {
    const char *remember, *anchor, *x, *y;
    QPoint place;
  } cases[] = {
      {"0", "2", "-5000", "-90", {screen.left, screen.top}},
      {"0", "5", "1000", "500", {W - 3000, H - 1500}},
      {"1", "0", "99999999", "-99999999", {W - 3000, screen.top}},
      {"1", "0", "99999999999", "0", {screen.left, screen.top}},  // beyond any window: 0
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(QStringLiteral("anchor %1 x %2 y %3").arg(c.anchor, c.x, c.y).toStdString());
    config.Store("ChkPict0", c.remember);
    config.Store("CboPict0", c.anchor);
    config.Store("TxtPictX", c.x);
    config.Store("TxtPictY", c.y);
    EXPECT_EQ(Placed(), c.place);
  }
}

// With nothing stored the capture window opens 800 twips left of the main window and just below
// it, or at top 50 when there is less than 2000 twips below; the control panel 5600 twips left of
// the main window and 100 below it, or near the screen's right edge when the main window is near
// the left one.
TEST_F(SidePlace, DefaultPlacesOfBothWindows) {
  const int mainH = f.HeightTwips();
  f.SetLeftTwips(screen.left + 7500);
  f.SetTopTwips(screen.top + 1500);
  ShowCaptureWindow(p);
  ASSERT_NE(p.win.formPicture, nullptr);
  EXPECT_EQ(p.win.formPicture->LeftTwips(), screen.left + 7500 - 800);
  EXPECT_EQ(p.win.formPicture->TopTwips(), screen.top + 1500 + mainH + 50);
  ShowControlPanel(p);
  ASSERT_NE(p.win.formControl, nullptr);
  EXPECT_EQ(p.win.formControl->LeftTwips(), screen.left + 7500 - 5600);
  EXPECT_EQ(p.win.formControl->TopTwips(), screen.top + 1500 + mainH + 100);
  UnloadCaptureWindow(p);
  UnloadControlPanel(p);

  f.SetLeftTwips(screen.left + 2250);  // less than 3000 from the left edge
  f.SetTopTwips(screen.top + screen.height - mainH - 1995);  // less than 2000 below
  ShowCaptureWindow(p);
  EXPECT_EQ(p.win.formPicture->LeftTwips(), screen.left + 2250 - 800);
  EXPECT_EQ(p.win.formPicture->TopTwips(), screen.top + 50);
  ShowControlPanel(p);
  EXPECT_EQ(p.win.formControl->LeftTwips(), screen.left + screen.width - 6500);
  EXPECT_EQ(p.win.formControl->TopTwips(), screen.top + 50);
}

// With "remember" ticked, unloading stores the window's place; without it nothing is written.
TEST_F(SidePlace, UnloadStoresThePlaceOnlyWhenAskedTo) {
  ShowCaptureWindow(p);
  ShowControlPanel(p);
  p.win.formPicture->SetLeftTwips(1200);
  p.win.formPicture->SetTopTwips(2400);
  UnloadCaptureWindow(p);
  UnloadControlPanel(p);
  EXPECT_EQ(config.Stored("TxtPictX"), QStringLiteral("<absent>"));
  EXPECT_EQ(config.Stored("TxtContX"), QStringLiteral("<absent>"));

  config.Store("ChkPict0", "1");
  config.Store("ChkCont0", "1");
  config.Store("CboPict0", "5");
  ShowCaptureWindow(p);
  ShowControlPanel(p);
  p.win.formPicture->SetLeftTwips(1200);
  p.win.formPicture->SetTopTwips(2400);
  p.win.formControl->SetLeftTwips(3300);
  p.win.formControl->SetTopTwips(4500);
  UnloadCaptureWindow(p);
  UnloadControlPanel(p);
  EXPECT_EQ(p.st.CaptureOpen, 0);
  EXPECT_EQ(p.st.ControlOpen, 0);
  EXPECT_EQ(config.Stored("TxtPictX"), QStringLiteral("1200"));
  EXPECT_EQ(config.Stored("TxtPictY"), QStringLiteral("2400"));
  EXPECT_EQ(config.Stored("TxtContX"), QStringLiteral("3300"));
  EXPECT_EQ(config.Stored("TxtContY"), QStringLiteral("4500"));
  ShowCaptureWindow(p);
  EXPECT_EQ(p.win.formPicture->LeftTwips(), 1200) << "whatever the anchor says";
  EXPECT_EQ(p.win.formPicture->TopTwips(), 2400);
}

}  // namespace
}  // namespace orb
