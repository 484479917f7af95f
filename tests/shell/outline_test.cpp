// The window outlines: the pixels each mode's window covers, at its corners and edges, with the
// right and bottom edges of a polygon left out, and controls moved away lying outside.
#include <vector>

#include "tests/shell/shell_fixture.h"

namespace orb::test {
namespace {

// One probe of an outline. The coordinates are window pixels and may lie outside the window on
// purpose, such as (-1, 10) or (50, 250), to show that the region ends there.
struct Pixel {
  int x, y;
  bool inside;
  // Printed only when a check fails; it takes no part in the result.
  const char* where;
};

struct OutlineCase {
  int mode;
  std::vector<Pixel> pixels;
};

// Many probes sit in pairs on either side of a boundary. In mode 0 the top right cut drops pixels
// whose x - y is 95 or more: (94, 0) is in, (95, 0) and (99, 4) are out, (99, 5) is in again.
// Modes 1 to 3 probe the same outline at rows 199 and 99. Its lower left cut first takes a pixel
// of the left edge at row 226, so their bottom corners are still whole.
const std::vector<OutlineCase>& Cases() {
  static const std::vector<OutlineCase> cases = {
      {0,
       {{0, 0, true, "top left"},          {94, 0, true, "top edge before the cut"},
        {95, 0, false, "top right cut"},   {99, 0, false, "top right corner"},
        {99, 4, false, "top right cut, right column"}, {99, 5, true, "below the cut"},
        {99, 225, true, "right edge at the lower cut's start"}, {99, 226, false, "lower right cut"},
        {99, 249, false, "bottom right corner"}, {76, 249, false, "lower right cut, bottom row"},
        {75, 249, true, "bottom row"},     {24, 249, true, "bottom row after the left cut"},
        {23, 249, false, "lower left cut"}, {0, 249, false, "bottom left corner"},
        {0, 225, true, "left edge at the cut's start"}, {0, 226, false, "lower left cut"},
        {50, 125, true, "middle"},         {100, 100, false, "right of the window"},
        {50, 250, false, "below the window"}, {-1, 10, false, "left of the window"}}},
      {1,
       {{0, 199, true, "bottom left corner"}, {99, 199, true, "bottom right corner"},
        {99, 0, false, "top right cut"},   {10, 160, true, "under the shuttle ring"}}},
      {2,
       {{0, 99, true, "bottom left corner"}, {99, 99, true, "bottom right corner"},
        {97, 1, false, "top right cut"},   {0, 0, true, "top left"}}},
      {3,
       {{0, 99, true, "bottom left corner"}, {99, 99, true, "bottom right corner"},
        {97, 1, false, "top right cut"}}},
      {4,
       {{0, 0, false, "top left cut"},     {1, 0, false, "top left cut"},
        {2, 0, true, "top edge after the cut"}, {0, 2, true, "left edge below the cut"},
        {0, 25, true, "left edge above the lower cut"}, {0, 27, false, "lower left cut"},
        {0, 28, false, "bottom left"},     {3, 28, true, "bottom row after the cut"},
        {98, 28, true, "bottom right pixel shown"}, {99, 28, false, "last column left out"},
        {50, 29, false, "last row left out"}, {99, 10, false, "last column left out"},
        {98, 0, false, "top right cut"},   {94, 0, true, "top edge before the cut"},
        {98, 4, true, "right column below the cut"}, {50, 15, true, "middle"}}},
      {5,
       {{0, 0, true, "top left"},          {268, 0, true, "top edge before the cut"},
        {269, 0, false, "top right cut"},  {273, 4, false, "top right cut"},
        {273, 5, true, "right column below the cut"}, {274, 50, false, "last column left out"},
        {273, 98, true, "bottom right pixel shown"}, {150, 99, false, "last row left out"},
        {0, 97, true, "left edge at the cut's start"}, {0, 98, false, "lower left cut"},
        {2, 98, true, "bottom row after the cut"}, {137, 50, true, "middle"}}},
  };
  return cases;
}

using OutlineTest = ShellFixture;

TEST_F(OutlineTest, EachModeCoversItsPixelsAsTheSystemsPolygonRegionsDo) {
  InitialLayout(p_);
  // The first entry must stay mode 0, because its pixels are also checked on the start-up layout,
  // before a mode has been applied.
  for (const Pixel& px : Cases()[0].pixels)
    EXPECT_EQ(F().OutlineRegion().contains(QPoint(px.x, px.y)), px.inside)
        << "start-up " << px.where << " (" << px.x << ", " << px.y << ")";
  // The modes run in table order on one window with no new layout in between, so each has to
  // replace the outline left by the one before.
  for (const OutlineCase& c : Cases()) {
    ApplyStyleMode(p_, int16_t(c.mode));
    for (const Pixel& px : c.pixels)
      EXPECT_EQ(F().OutlineRegion().contains(QPoint(px.x, px.y)), px.inside)
          << "mode " << c.mode << " " << px.where << " (" << px.x << ", " << px.y << ")";
  }
}

TEST_F(OutlineTest, OutlinesHaveTenPointsRepeatingTheFirst) {
  for (const Outline* o : {&kTallOutline, &kBarOutline, &kWideOutline}) {
    // A wrong size ends the test here, before back() and the indexed points below are read.
    ASSERT_EQ(o->size(), 10u);
    EXPECT_EQ(o->back(), o->front());
  }
  // Right and bottom points lie one past the last covered pixel: y 250 makes 249 the bottom row,
  // and the bar's (99, 29) makes (98, 28) its last pixel.
  EXPECT_EQ(kTallOutline[2], QPoint(25, 250));
  EXPECT_EQ(kBarOutline[4], QPoint(99, 29));
  EXPECT_EQ(kWideOutline[3], QPoint(274, 99));
}

TEST_F(OutlineTest, ModesTwoAndThreeShareTheTallOutline) {
  InitialLayout(p_);
  const QRegion tall = F().OutlineRegion();
  // Mode 0 comes last so that the way back from the other three is compared too.
  for (int mode : {1, 2, 3, 0}) {
    ApplyStyleMode(p_, int16_t(mode));
    EXPECT_EQ(F().OutlineRegion(), tall) << mode;
  }
}

// The window's own rectangle of a control, as placed on the screen.
QRect Footprint(ui::Control& c) { return c.geometry(); }

TEST_F(OutlineTest, TitleBarLeavesEveryControlButTheTitleOutsideItsOutline) {
  // Mode 4 is entered from each other mode, as the result must not depend on where the former mode
  // left the controls.
  for (int before : {0, 1, 2, 3, 5}) {
    InitialLayout(p_);
    ApplyStyleMode(p_, int16_t(before));
    ApplyStyleMode(p_, 4);
    const QRegion bar = F().OutlineRegion();
    for (ui::Control* c : F().findChildren<ui::Control*>()) {
      // The two title labels belong on the bar, and a hidden control may overlap it because it is
      // not drawn.
      if (c == &F().Label1 || c == &F().Label2 || !c->Visible()) continue;
      EXPECT_FALSE(bar.intersects(Footprint(*c)))
          << "after mode " << before << ": control at " << c->Left() << ", " << c->Top();
    }
  }
}

TEST_F(OutlineTest, ModeOneKeepsTheRingAndDialFullyInside) {
  InitialLayout(p_);
  ApplyStyleMode(p_, 1);
  const QRegion tall = F().OutlineRegion();
  // A mere overlap is not enough: if the outline cut off one corner pixel, the intersection would
  // be smaller than the footprint and the check would fail.
  for (ui::Control* c : {(ui::Control*)&F().Image2, (ui::Control*)&F().Picture1})
    EXPECT_EQ(tall.intersected(Footprint(*c)), QRegion(Footprint(*c)));
}

}  // namespace
}  // namespace orb::test
