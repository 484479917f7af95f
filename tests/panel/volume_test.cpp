/*
 * Checks the volume meter: presses and drags on it, the mute labels and the painting of its bars.
 * The meter is scaled so that one unit is one pixel and its width equals the top level of 1000,
 * which lets a mouse x be read as a volume and a pixel be sampled at a meter position. Mouse tests
 * compare the recorded "setaudio" commands and the stored levels; paint tests read pixels back
 * from the surface. The colour of a channel's label doubles as its mute state.
 */
#include "tests/engine/engine_fixture.h"

#include "panel/panel.h"
#include "platform/colors.h"

namespace orb {
namespace {

// Colours hold red in the lowest byte, as in 0x00BBGGRR, so Pixel converts before comparing. Red
// marks a lit bar or a sounding channel, the dark shade an unlit or muted one.
constexpr uint32_t kRed = 0x000000FF;
constexpr uint32_t kDark = 0x00000080;

class Volume : public testing::PlayerFixture {
 protected:
  Volume() {
    OneUnitPerPixel(f.PicVol, 1000, 150);  // pixels can be read at meter places
    f.LblVolLeft.SetForeColor(kRed);
    f.LblVolRight.SetForeColor(kRed);
    // Unequal levels, so a press that changes the wrong channel shows up.
    p.st.VolLeft = 700;
    p.st.VolRight = 300;
  }
  // A point outside the surface fails the test and reports the surface's size.
  uint32_t Pixel(int x, int y) {
    const QImage& surface = f.PicVol.Surface();
    EXPECT_TRUE(surface.valid(x, y)) << surface.width() << "x" << surface.height();
    return ui::ColorRefFromRgb(surface.pixel(x, y));
  }
};

struct PressCase {
  float x, y;
  QStringList commands;
  int16_t left, right;  // volumes afterwards
};

TEST_F(Volume, PressSetsTheChannelsOfItsBand) {
  const QString l = QStringLiteral("setaudio MovieFile left volume to ");
  const QString r = QStringLiteral("setaudio MovieFile right volume to ");
  // The height picks the channels: up to 50 left, up to 100 both, up to 200 right, and outside 0
  // to 200 nothing. The x is cut to whole units and clamped: 999.9 gives 999, 1500 gives 1000 and
  // -20 gives 0.
  const PressCase cases[] = {
      {250, 25, {l + "250"}, 250, 300},
      {1500, 10, {l + "1000"}, 1000, 300},
      {-20, 10, {l + "0"}, 0, 300},
      {999.9f, 0, {l + "999"}, 999, 300},
      {400, 75, {l + "400", r + "400"}, 400, 400},
      {120, 50, {l + "120"}, 120, 300},          // the border row belongs to the upper band
      {130, 100, {l + "130", r + "130"}, 130, 130},
      {140, 125, {r + "140"}, 700, 140},
      {150, 150, {r + "150"}, 700, 150},
      {160, 200, {r + "160"}, 700, 160},  // below the meter still counts as right
      {170, 200.5f, {}, 700, 300},
      {180, -0.5f, {}, 700, 300},
  };
  for (const PressCase& c : cases) {
    rec.Clear();
    Opened();
    // Set again for each row, since the press before it changed them.
    p.st.VolLeft = 700;
    p.st.VolRight = 300;
    // The right button works for a press, unlike for a drag.
    VolumeMouseDown(p, 2, 0, c.x, c.y);
    EXPECT_EQ(rec.Sent(), c.commands) << c.x << "," << c.y;
    EXPECT_EQ(p.st.VolLeft, c.left) << c.x << "," << c.y;
    EXPECT_EQ(p.st.VolRight, c.right) << c.x << "," << c.y;
  }
}

TEST_F(Volume, DragNeedsTheLeftButtonAndUnmutes) {
  Opened();
  // A dark label stands for a muted channel; the drag must turn it red again.
  f.LblVolLeft.SetForeColor(kDark);
  VolumeMouseMove(p, 0, 0, 300, 25);
  VolumeMouseMove(p, 2, 0, 300, 25);
  EXPECT_TRUE(rec.Sent().isEmpty());
  VolumeMouseMove(p, 1, 0, 300, 25);
  EXPECT_EQ(rec.Sent(), (QStringList{"setaudio MovieFile left volume to 300"}));
  EXPECT_EQ(f.LblVolLeft.ForeColor(), kRed);
  // Dragging down across the bands changes the channels on the way.
  VolumeMouseMove(p, 1, 0, 310, 75);
  // At height 75 both channels went to 310; here only the right one follows to 320, so the left
  // stays at 310.
  VolumeMouseMove(p, 1, 0, 320, 125);
  EXPECT_EQ(p.st.VolLeft, 310);
  EXPECT_EQ(p.st.VolRight, 320);
}

TEST_F(Volume, NothingWithoutAMovie) {
  VolumeMouseDown(p, 1, 0, 500, 25);
  VolumeMouseMove(p, 1, 0, 500, 25);
  ClickVolLeft(p);
  ClickVolRight(p);
  EXPECT_TRUE(rec.Sent().isEmpty());
  EXPECT_EQ(p.st.VolLeft, 700);
  EXPECT_EQ(f.LblVolLeft.ForeColor(), kRed);
}

TEST_F(Volume, MuteAndBackBringsTheLastLevel) {
  Opened();
  // Differs from the level of 700, to show that unmuting brings back VolLeft and not this value.
  p.st.SysVolLeft = 1000;
  ClickVolLeft(p);
  EXPECT_EQ(f.LblVolLeft.ForeColor(), kDark);
  ClickVolLeft(p);
  EXPECT_EQ(f.LblVolLeft.ForeColor(), kRed);
  ClickVolRight(p);
  EXPECT_EQ(f.LblVolRight.ForeColor(), kDark);
  ClickVolRight(p);
  // Muting commands end in " wait ", unlike those of a press, and the last blank is part of the
  // comparison.
  EXPECT_EQ(rec.Sent(), (QStringList{"setaudio MovieFile left volume to 0 wait ",
                                     "setaudio MovieFile left volume to 700 wait ",
                                     "setaudio MovieFile right volume to 0 wait ",
                                     "setaudio MovieFile right volume to 300 wait "}));
  EXPECT_EQ(p.st.VolLeft, 700);  // muting keeps the level
}

TEST_F(Volume, DrawVolumePaintsBarsScaleAndStrip) {
  // The second argument picks the channels: 1 left, 2 both, 3 right.
  DrawVolume(p, 2, 0);  // both bars empty
  DrawVolume(p, 1, 500);
  // The samples sit beside the scale lines, as a line such as the one at 500 is painted over the
  // bar.
  EXPECT_EQ(Pixel(275, 25), kRed);       // left bar up to 500
  EXPECT_EQ(Pixel(775, 25), kDark);      // the rest of the left band
  EXPECT_EQ(Pixel(275, 125), kDark);     // the right bar is still empty
  EXPECT_EQ(Pixel(275, 75), 0u);         // the black middle strip
  EXPECT_EQ(Pixel(275, 55), kDark);      // between the strip and the left bar
  EXPECT_EQ(Pixel(500, 25), 0u);         // a scale line
  EXPECT_EQ(Pixel(1000 - 1, 10), kDark);
  DrawVolume(p, 3, 800);
  EXPECT_EQ(Pixel(775, 125), kRed);
  EXPECT_EQ(Pixel(825, 125), kDark);
  EXPECT_EQ(Pixel(275, 25), kRed);  // the left bar stays
}

// Channel 0 leaves the labels alone, 3 lights the right one without the left, and 2 lights the
// left as well.
TEST_F(Volume, DrawVolumeColoursTheLabelsOfItsChannels) {
  f.LblVolLeft.SetForeColor(kDark);
  f.LblVolRight.SetForeColor(kDark);
  DrawVolume(p, 0, 500);
  EXPECT_EQ(f.LblVolLeft.ForeColor(), kDark);
  DrawVolume(p, 3, 500);
  EXPECT_EQ(f.LblVolLeft.ForeColor(), kDark);
  EXPECT_EQ(f.LblVolRight.ForeColor(), kRed);
  DrawVolume(p, 2, 500);
  EXPECT_EQ(f.LblVolLeft.ForeColor(), kRed);
}

}  // namespace
}  // namespace orb
