// The screens: the primary screen's place on the desktop and bringing a window back onto a screen.
#include <gtest/gtest.h>

#include "platform/screen.h"

namespace {

// A desktop of two screens with the primary one to the right of the other and lower.
const QRect kPrimary(1280, 200, 1024, 768);
const QRect kLeft(0, 0, 1280, 1024);

class Screens : public ::testing::Test {
 protected:
  Screens() {
    ui::OverrideTwipsPerPixel(15, 15);
    ui::OverrideScreens({kPrimary, kLeft});
  }
  ~Screens() override {
    ui::OverrideScreens({});
    ui::OverrideTwipsPerPixel(0, 0);
  }
};

TEST_F(Screens, ThePrimaryScreensPlaceAndSize) {
  EXPECT_EQ(ui::ScreenLeftPixels(), 1280);
  EXPECT_EQ(ui::ScreenTopPixels(), 200);
  EXPECT_EQ(ui::ScreenLeftTwips(), 1280 * 15);
  EXPECT_EQ(ui::ScreenTopTwips(), 200 * 15);
  EXPECT_EQ(ui::ScreenWidthPixels(), 1024);
  EXPECT_EQ(ui::ScreenHeightTwips(), 768 * 15);
  EXPECT_EQ(ui::ScreenGeometries(), (QList<QRect>{kPrimary, kLeft}));
}

TEST_F(Screens, AWindowOnNoScreenComesBackOntoThePrimaryOne) {
  const struct {
    QRect window;
    QPoint want;
  } cases[] = {
      {{100, 100, 300, 200}, {100, 100}},      // on the left screen: stays
      {{1500, 300, 300, 200}, {1500, 300}},    // on the primary screen: stays
      {{1200, 50, 300, 200}, {1200, 50}},      // across both: stays
      {{2200, 900, 300, 200}, {2200, 900}},    // partly off the primary screen's corner: stays
      {{3000, 400, 300, 200}, {2004, 400}},    // right of every screen: at the primary's right edge
      {{1500, 1100, 300, 200}, {1500, 768}},   // below the primary one, beside nothing
      {{-900, -700, 300, 200}, {1280, 200}},   // above and left of everything
      {{5000, 5000, 2000, 1000}, {1280, 200}}, // larger than the screen: its top-left corner
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.window.x() << "," << c.window.y());
    EXPECT_EQ(ui::OntoAScreen(c.window), c.want);
  }
}

}  // namespace
