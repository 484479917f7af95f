// Picture boxes: the user scale, the persistent drawing and the surface handle.
#include <gtest/gtest.h>

#include <memory>
#include <thread>

#include "platform/colors.h"
#include "platform/controls.h"
#include "platform/surfaces.h"
#include "tests/platform/ui_fixture.h"

namespace {

// Red is in the low byte here but in the third byte of a QRgb, so expected pixels go through
// RgbFromColorRef.
constexpr uint32_t kRed = 0x000000FF;    // COLORREF 0x00BBGGRR
constexpr uint32_t kGreen = 0x0000FF00;
constexpr uint32_t kBlue = 0x00FF0000;
constexpr uint32_t kBlack = 0x00000000;

// A 100 x 50 pixel box with the volume meter's scale, 1000 x 150.
class PictureBoxTest : public ::testing::Test {
 protected:
  PictureBoxTest() : box_(&window_) {
    box_.Move(0, 0, 100, 50);
    // One pixel is 10 units wide and 3 units high; the pixel positions in the tests that keep this
    // scale follow from that.
    box_.SetScale(1000, 150);
    box_.SetBackColor(kBlack);
    box_.SetAutoRedraw(true);
  }
  // Takes a new snapshot at each call, so it sees the drawing as it is at that moment. Alpha is
  // forced to 255 so that a pixel compares equal to an opaque colour whatever its alpha byte
  // holds.
  QRgb At(int x, int y) const { return box_.Snapshot().pixel(x, y) | 0xFF000000u; }
  // Must stay declared before box_, which is constructed with its address and has to be destroyed
  // first.
  ui::Window window_{ui::Scale::Pixels};
  ui::PictureBox box_;
};

TEST_F(PictureBoxTest, UserScaleMapsBothWays) {
  EXPECT_EQ(box_.ToPixels({500, 75}), QPointF(50, 25));
  EXPECT_EQ(box_.ToPixels({1000, 150}), QPointF(100, 50));
  EXPECT_EQ(box_.ToUnits({50, 25}), QPointF(500, 75));
  EXPECT_EQ(box_.ToUnits({1, 1}), QPointF(10, 3));
  // The point becomes pixel (12.35, 5.75) on the way; rounding to whole pixels there would miss
  // the tolerance.
  const QPointF back = box_.ToUnits(box_.ToPixels({123.5, 17.25}));
  EXPECT_NEAR(back.x(), 123.5, 1e-4);
  EXPECT_NEAR(back.y(), 17.25, 1e-4);
  box_.SetScale(40, 40);
  EXPECT_EQ(box_.ToPixels({20, 20}), QPointF(50, 25));
}

TEST_F(PictureBoxTest, FillBoxIncludesBothCorners) {
  box_.FillBox(100, 30, 500, 75, kRed);  // pixels (10, 10) to (50, 25)
  const QRgb red = ui::RgbFromColorRef(kRed), black = ui::RgbFromColorRef(kBlack);
  EXPECT_EQ(At(10, 10), red);
  EXPECT_EQ(At(50, 25), red);
  EXPECT_EQ(At(30, 17), red);
  EXPECT_EQ(At(9, 10), black);
  EXPECT_EQ(At(51, 25), black);
  EXPECT_EQ(At(50, 26), black);
  EXPECT_EQ(At(10, 9), black);
  // The first corner maps to pixel (100, 50), one past the last pixel (99, 49), and the other to
  // (90, 40).
  box_.FillBox(1000, 150, 900, 120, kGreen);  // corners in either order; clipped at the edge
  EXPECT_EQ(At(99, 49), ui::RgbFromColorRef(kGreen));
  EXPECT_EQ(At(90, 40), ui::RgbFromColorRef(kGreen));
  EXPECT_EQ(At(89, 40), black);
}

TEST_F(PictureBoxTest, FillCircleUsesTheRadiusInXUnits) {
  box_.SetScale(40, 20);  // 2.5 pixels per unit both ways
  box_.FillCircle(20, 10, 4, kBlue);  // centre (50, 25), radius 10 pixels
  const QRgb blue = ui::RgbFromColorRef(kBlue), black = ui::RgbFromColorRef(kBlack);
  // Pixels whose centres lie within the radius: columns 40..59 on the middle row.
  EXPECT_EQ(At(40, 25), blue);
  // Pixel (59, 24) has its centre at (59.5, 24.5), about 9.5 from the circle's centre and so
  // inside; column 60 is at least 10.5 away.
  EXPECT_EQ(At(59, 24), blue);
  EXPECT_EQ(At(39, 25), black);
  EXPECT_EQ(At(60, 24), black);
  EXPECT_EQ(At(50, 15), blue);
  EXPECT_EQ(At(50, 34), blue);
  EXPECT_EQ(At(50, 14), black);
  EXPECT_EQ(At(50, 35), black);
  // Its centre is 8.5 and 7.5 pixels away, and 72.25 + 56.25 = 128.5 is more than the squared
  // radius of 100.
  EXPECT_EQ(At(41, 17), black);  // outside the circle, inside its square
  int count = 0;
  const QImage shot = box_.Snapshot();
  for (int y = 0; y < shot.height(); ++y)
    for (int x = 0; x < shot.width(); ++x) count += (shot.pixel(x, y) | 0xFF000000u) == blue;
  EXPECT_NEAR(count, 314, 12);  // about pi r^2
}

TEST_F(PictureBoxTest, ClsKeepsThePictureAndClearsTheDrawing) {
  QImage picture(10, 10, QImage::Format_RGB32);
  picture.fill(ui::ColorFromRef(kGreen));
  // The picture covers only the top-left 10 x 10 pixels, so after Cls (5, 5) shows it and (50, 25)
  // shows the back colour.
  box_.SetPicture(picture);
  box_.FillBox(0, 0, 1000, 150, kRed);
  EXPECT_EQ(At(5, 5), ui::RgbFromColorRef(kRed));  // the drawing covers the picture
  box_.Cls();
  EXPECT_EQ(At(5, 5), ui::RgbFromColorRef(kGreen));
  EXPECT_EQ(At(50, 25), ui::RgbFromColorRef(kBlack));
  EXPECT_EQ(box_.Snapshot().size(), QSize(100, 50));
}

TEST_F(PictureBoxTest, DrawingSurvivesAGrowingBox) {
  box_.FillBox(0, 0, 100, 30, kRed);  // pixels (0, 0) to (10, 10)
  // Growing needs a larger surface: the old pixels must be carried over and the added area filled
  // with the back colour.
  box_.Move(0, 0, 200, 80);
  EXPECT_EQ(box_.Surface().size(), QSize(200, 80));
  EXPECT_EQ(At(10, 10), ui::RgbFromColorRef(kRed));
  EXPECT_EQ(At(150, 70), ui::RgbFromColorRef(kBlack));
}

TEST_F(PictureBoxTest, DrawLineJoinsBothEnds) {
  // The end at 1000 maps to column 100, just past the box, so the line has to reach column 99.
  box_.DrawLine(0, 30, 1000, 30, kRed);  // row 10, across the box
  EXPECT_EQ(At(0, 10), ui::RgbFromColorRef(kRed));
  EXPECT_EQ(At(99, 10), ui::RgbFromColorRef(kRed));
  EXPECT_EQ(At(50, 11), ui::RgbFromColorRef(kBlack));
}

TEST_F(PictureBoxTest, HandleDrawsFramesIntoTheBox) {
  ui::DrawSurface* surface = ui::FindSurface(box_.Hdc());
  ASSERT_NE(surface, nullptr);
  EXPECT_GT(box_.Hdc(), 0);
  EXPECT_EQ(surface->SurfaceSize(), QSize(100, 50));
  QImage frame(2, 2, QImage::Format_RGB32);  // four coloured quarters
  frame.setPixel(0, 0, ui::RgbFromColorRef(kRed));
  frame.setPixel(1, 0, ui::RgbFromColorRef(kGreen));
  frame.setPixel(0, 1, ui::RgbFromColorRef(kBlue));
  frame.setPixel(1, 1, qRgb(255, 255, 255));
  // The 2 x 2 frame is stretched over the whole box, each source pixel covering 50 x 25 pixels.
  // The checks stay near the corners, away from the seams between colours.
  surface->DrawFrame(frame);
  EXPECT_EQ(At(5, 5), ui::RgbFromColorRef(kRed));
  EXPECT_EQ(At(95, 5), ui::RgbFromColorRef(kGreen));
  EXPECT_EQ(At(5, 45), ui::RgbFromColorRef(kBlue));
  EXPECT_EQ(At(95, 45), qRgb(255, 255, 255));
}

TEST_F(PictureBoxTest, FramesFromAnotherThreadAreShownOnTheUiThread) {
  QImage frame(4, 4, QImage::Format_RGB32);
  frame.fill(ui::ColorFromRef(kGreen));
  std::thread worker([&] { ui::FindSurface(box_.Hdc())->DrawFrame(frame); });
  // Once joined, the worker has returned from DrawFrame, so a pixel that is still black shows the
  // frame is queued, not that the thread is late.
  worker.join();
  EXPECT_EQ(At(50, 25), ui::RgbFromColorRef(kBlack));  // not yet: it waits for the event loop
  ui::DoEvents();
  EXPECT_EQ(At(50, 25), ui::RgbFromColorRef(kGreen));
}

TEST(Surfaces, HandlesAreNeverReused) {
  ui::Window window(ui::Scale::Pixels);
  auto first = std::make_unique<ui::PictureBox>(&window);
  const int handle = first->Hdc();
  EXPECT_EQ(ui::FindSurface(handle) != nullptr, true);
  // Destroying the box must also remove its handle. As the next handle is larger, an old one finds
  // nothing instead of another box's surface.
  first.reset();
  EXPECT_EQ(ui::FindSurface(handle), nullptr);
  ui::PictureBox second(&window);
  EXPECT_GT(second.Hdc(), handle);
  EXPECT_EQ(ui::FindSurface(0), nullptr);
  EXPECT_EQ(ui::FindSurface(-1), nullptr);
}

TEST(ControlGeometry, KeepsUnitsAndRoundsOnlyOnScreen) {
  struct Case {
    int tx;
    ui::Scale scale;
    float left, top, width, height;
    QRect pixels;
  };
  // The factor applies only in a twips window: 606 / 12 = 50.5 rounds to 51 pixels, while 20.6 in
  // a pixel window becomes 21.
  const Case cases[] = {
      {15, ui::Scale::Twips, 150.5f, 300, 1500, 750, {10, 20, 100, 50}},
      {12, ui::Scale::Twips, 120, 240, 1200, 606, {10, 20, 100, 51}},
      {15, ui::Scale::Pixels, 10.4f, 20.6f, 30, 40, {10, 21, 30, 40}},
  };
  for (const Case& c : cases) {
    ui_test::ScopedTwips twips(c.tx, c.tx);
    ui::Window window(c.scale);
    ui::Label label(&window);
    label.Move(c.left, c.top, c.width, c.height);
    EXPECT_EQ(label.geometry(), c.pixels);
    // The getter returns the value given to Move, not one worked back from the rounded geometry:
    // 150.5 twips stay 150.5, though 10 pixels would make 150.
    EXPECT_EQ(label.Left(), c.left);
    EXPECT_EQ(label.Height(), c.height);
  }
}

TEST(ControlGeometry, ImageTakesThePictureSize) {
  ui_test::ScopedTwips twips(12, 12);
  ui::Window window(ui::Scale::Twips);
  ui::Image image(&window);
  image.SetPicture(QImage(30, 23, QImage::Format_RGB32));
  // 30 pixels at 12 twips make 360; in the pixel window below, 11 stays 11.
  EXPECT_EQ(image.Width(), 360);
  EXPECT_EQ(image.Height(), 276);
  EXPECT_EQ(image.size(), QSize(30, 23));
  ui::Window pixels(ui::Scale::Pixels);
  ui::Image small(&pixels);
  small.SetPicture(QImage(11, 23, QImage::Format_RGB32));
  EXPECT_EQ(small.Width(), 11);
}

}  // namespace
