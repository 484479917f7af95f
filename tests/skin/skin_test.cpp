// The skin's pictures: sizes, the colours the panel's controls rely on, pressed faces, the two
// colours of the small symbols, the lamps, the ring's turns, and backgrounds cut to the outlines.
#include <gtest/gtest.h>
#include <QTemporaryDir>
#include <functional>
#include <set>

#include "engine/player.h"
#include "platform/screen.h"
#include "shell/form1.h"
#include "shell/shell.h"
#include "skin/skin.h"

namespace orb::skin {
namespace {

// The picture comes from a function rather than a stored image, so it is drawn when the loop
// reaches its row; the name labels a failure.
struct SizeCase {
  const char* name;
  std::function<QImage()> make;
  QSize size;
};

TEST(SkinTest, PicturesHaveTheirSizes) {
  const SizeCase cases[] = {
      {"mode 0", [] { return ModeBackground(0); }, {100, 250}},
      {"mode 1", [] { return ModeBackground(1); }, {100, 200}},
      {"mode 2", [] { return ModeBackground(2); }, {100, 100}},
      {"mode 3", [] { return ModeBackground(3); }, {100, 100}},
      {"mode 4", [] { return ModeBackground(4); }, {100, 30}},
      {"mode 5", [] { return ModeBackground(5); }, {275, 100}},
      {"reverse", [] { return ReverseButton(false); }, {20, 23}},
      {"reverse on", [] { return ReverseButton(true); }, {20, 23}},
      {"rewind", [] { return RewindButton(false); }, {11, 23}},
      {"rewind on", [] { return RewindButton(true); }, {11, 23}},
      {"play", [] { return PlayButton(false); }, {30, 23}},
      {"play on", [] { return PlayButton(true); }, {30, 23}},
      {"stop", [] { return StopButton(false); }, {30, 23}},
      {"stop on", [] { return StopButton(true); }, {30, 23}},
      {"forward", [] { return ForwardButton(false); }, {12, 23}},
      {"forward on", [] { return ForwardButton(true); }, {12, 23}},
      {"size bar", [] { return SizeBar(false); }, {50, 12}},
      {"size bar lit", [] { return SizeBar(true); }, {50, 12}},
      {"capture", [] { return CaptureButton(false); }, {15, 12}},
      {"capture lit", [] { return CaptureButton(true); }, {15, 12}},
      {"ring", [] { return ShuttleRing(RingTurn::Center); }, {77, 80}},
      {"ring left", [] { return ShuttleRing(RingTurn::Left); }, {77, 80}},
      {"ring right", [] { return ShuttleRing(RingTurn::Right); }, {77, 80}},
      {"dial", [] { return JogDial(); }, {40, 41}},
      {"title cursor", [] { return TitleCursor().image; }, {32, 32}},
      {"ring cursor", [] { return RingCursor().image; }, {32, 32}},
      {"dial cursor", [] { return DialCursor().image; }, {32, 32}},
      {"seek cursor", [] { return SeekCursor().image; }, {32, 32}},
      {"display cursor", [] { return DisplayCursor().image; }, {32, 32}},
  };
  for (const SizeCase& c : cases) EXPECT_EQ(c.make().size(), c.size) << c.name;
  // Lamp numbers run from 11 to 18. Number 10, just below them, must give a null image, as must
  // modes 6 and -1 on either side of 0 to 5.
  for (int i = 11; i <= 18; ++i) EXPECT_EQ(Lamp(i).size(), QSize(5, 5)) << i;
  EXPECT_TRUE(Lamp(10).isNull());
  EXPECT_TRUE(ModeBackground(6).isNull());
  EXPECT_TRUE(ModeBackground(-1).isNull());
  // ModeBackgroundSize has to agree with the picture itself, whose size the table has already tied
  // to fixed numbers, such as 100 by 250 for mode 0.
  for (int m = 0; m <= 5; ++m) EXPECT_EQ(ModeBackgroundSize(m), ModeBackground(m).size());
}

// Collects the distinct pixel values, alpha included, so a clear pixel counts as a colour of its
// own. A null image has no rows and gives an empty set.
std::set<QRgb> Colours(const QImage& image) {
  std::set<QRgb> set;
  for (int y = 0; y < image.height(); ++y)
    for (int x = 0; x < image.width(); ++x) set.insert(image.pixel(x, y));
  return set;
}

// Pixels that are not black.
QRegion Marks(const QImage& image) {
  // The region keeps places and drops colours, so two pictures compare equal when their shapes
  // match. A clear pixel is not opaque black and therefore counts as a mark.
  QRegion r;
  for (int y = 0; y < image.height(); ++y)
    for (int x = 0; x < image.width(); ++x)
      if (image.pixel(x, y) != 0xFF000000) r += QRect(x, y, 1, 1);
  return r;
}

TEST(SkinTest, SizeBarAndCaptureDrawTheSameSymbolsInTwoColours) {
  const std::pair<QImage, QImage> pairs[] = {{SizeBar(false), SizeBar(true)},
                                             {CaptureButton(false), CaptureButton(true)}};
  for (const auto& [off, on] : pairs) {
    // Set equality works both ways: both colours must occur, and a third one, such as a blended
    // edge pixel, fails.
    EXPECT_EQ(Colours(off), (std::set<QRgb>{0xFF000000, 0xFF808000}));
    EXPECT_EQ(Colours(on), (std::set<QRgb>{0xFF000000, 0xFFFFFF00}));
    EXPECT_EQ(Marks(off), Marks(on));
  }
  // The four bands of the size bar (columns 0-13, 14-24, 25-34, 35-49) each carry a symbol.
  const QRegion marks = Marks(SizeBar(false));
  // The rectangles take x, y, width and height. They meet without gaps: 14 + 11 = 25, 25 + 10 =
  // 35, and 35 + 15 = 50, the full width.
  for (QRect band : {QRect(0, 0, 14, 12), QRect(14, 0, 11, 12), QRect(25, 0, 10, 12),
                     QRect(35, 0, 15, 12)})
    EXPECT_TRUE(marks.intersects(band)) << band.x();
  // The smaller and larger triangles mirror each other.
  const QImage bar = SizeBar(true);
  // The paired columns add up to 48, which puts the mirror line on column 24: i = 0 pairs 17 with
  // 31, and i = 4 pairs 21 with 27.
  for (int y = 0; y < 12; ++y)
    for (int i = 0; i < 5; ++i) EXPECT_EQ(bar.pixel(17 + i, y), bar.pixel(31 - i, y));
}

TEST(SkinTest, LampsAreChevronsAndBarsInTheirColours) {
  struct LampCase { int index; QRgb colour; };
  const LampCase cases[] = {{11, 0xFF008000}, {12, 0xFF00FF00}, {13, 0xFFFFFF00}, {14, 0xFF008000},
                            {15, 0xFF00FF00}, {16, 0xFF008000}, {17, 0xFF00FF00}, {18, 0xFFFFFF00}};
  for (const LampCase& c : cases)
    EXPECT_EQ(Colours(Lamp(c.index)), (std::set<QRgb>{0xFF000000, c.colour})) << c.index;
  // Marks leaves colour out, so lamps of different colours can be held to one shape: 11 to 13
  // share one, 14 and 15 another, 16 to 18 a third.
  for (int i : {12, 13}) EXPECT_EQ(Marks(Lamp(i)), Marks(Lamp(11)));
  for (int i : {17, 18}) EXPECT_EQ(Marks(Lamp(i)), Marks(Lamp(16)));
  EXPECT_EQ(Marks(Lamp(15)), Marks(Lamp(14)));
  // Whole images are compared here, colour included. That works because 11 and 16 have the same
  // dark green; 17 would fail against 11 for its colour alone.
  EXPECT_EQ(Lamp(16), Lamp(11).mirrored(true, false));
}

TEST(SkinTest, PressedFacesMoveTwoPixelsWithABlackBandTopAndLeft) {
  const std::pair<QImage, QImage> buttons[] = {{ReverseButton(false), ReverseButton(true)},
                                               {PlayButton(false), PlayButton(true)},
                                               {StopButton(false), StopButton(true)}};
  for (const auto& [up, down] : buttons) {
    for (int y = 0; y < 23; ++y)
      for (int x = 0; x < up.width(); ++x) {
        // The band test also keeps x - 2 and y - 2 from going negative. Pixel (5, 7) of the
        // pressed face must equal (3, 5) of the raised one, whose last two columns and rows drop
        // out of the picture.
        if (x < 2 || y < 2) EXPECT_EQ(down.pixel(x, y), 0xFF000000u) << x << "," << y;
        else EXPECT_EQ(down.pixel(x, y), up.pixel(x - 2, y - 2)) << x << "," << y;
      }
  }
  for (const QImage& up : {ReverseButton(false), PlayButton(false), StopButton(false)}) {
    // Row 11 is the middle of the 23 rows, so these two points test the sides of the frame away
    // from its corners.
    EXPECT_EQ(up.pixel(0, 11), 0xFF000000u);            // the frame
    EXPECT_EQ(up.pixel(up.width() - 1, 11), 0xFF000000u);
    EXPECT_GT(qGray(up.pixel(3, 2)), 180);              // light grey at the top
    EXPECT_LT(qGray(up.pixel(3, 20)), 60);              // near black at the bottom
  }
  // Both pictures are 30 by 23, so a difference must lie in their pixels and not in their size.
  EXPECT_NE(PlayButton(false), StopButton(false));
  // The row's ends are rounded: their outer corners let the panel show.
  EXPECT_EQ(qAlpha(RewindButton(false).pixel(0, 0)), 0);
  // Column 10 is the last of 11. This inner corner stays opaque, as does column 0 of the forward
  // button below, so that the row shows no gap where its buttons meet.
  EXPECT_EQ(qAlpha(RewindButton(false).pixel(10, 0)), 255);
  EXPECT_EQ(qAlpha(ForwardButton(false).pixel(11, 22)), 0);
  EXPECT_EQ(qAlpha(ForwardButton(false).pixel(0, 22)), 255);
}

TEST(SkinTest, RingTurnsAndTheDialShowsTheWellInItsCorners) {
  const QImage centre = ShuttleRing(RingTurn::Center);
  const QImage left = ShuttleRing(RingTurn::Left), right = ShuttleRing(RingTurn::Right);
  // Three comparisons are needed: if left and right both differ from the centre, they could still
  // equal each other.
  EXPECT_NE(centre, left);
  EXPECT_NE(centre, right);
  EXPECT_NE(left, right);
  EXPECT_EQ(qAlpha(centre.pixel(0, 79)), 0);  // round: its corners are clear
  const QImage dial = JogDial();
  const QPoint corners[] = {{0, 0}, {39, 0}, {0, 40}, {39, 40}};
  for (QPoint c : corners) {
    // The offset turns a dial position into a ring position. The dial's corners are matched to the
    // centred ring, and the other two turns to the centred ring at the same points, so one dial
    // picture fits all three.
    const QPoint inRing = c + kDialOffsetInRing;
    EXPECT_EQ(dial.pixel(c), centre.pixel(inRing)) << c.x() << "," << c.y();
    EXPECT_EQ(left.pixel(inRing), centre.pixel(inRing));
    EXPECT_EQ(right.pixel(inRing), centre.pixel(inRing));
  }
  EXPECT_GT(qGray(dial.pixel(4, 20)), qGray(dial.pixel(20, 20)));  // light left, dark right
  EXPECT_GT(qGray(dial.pixel(20, 20)), qGray(dial.pixel(35, 20)));
  // The dial is an opaque rectangle, since its corners carry the ring's pixels instead of being
  // clear. ASSERT stops at the first bad pixel rather than reporting up to 1640 of them.
  for (int y = 0; y < 41; ++y)
    for (int x = 0; x < 40; ++x) ASSERT_EQ(qAlpha(dial.pixel(x, y)), 255);
}

TEST(SkinTest, CursorsPointFromInsideTheirPicture) {
  for (const Cursor& c : {TitleCursor(), RingCursor(), DialCursor(), SeekCursor(), DisplayCursor()}) {
    // Positions 0 to 31 count as inside a picture 32 pixels wide; a hot spot at 32 would fail.
    ASSERT_TRUE(c.image.rect().contains(c.hotSpot));
    EXPECT_GT(Colours(c.image).size(), 2u);  // outline, fill, clear
  }
}

// ---- Backgrounds ---------------------------------------------------------------------------------

TEST(SkinTest, BackgroundsAreGreyPanelsWithBlackDisplayAreas) {
  struct AreaCase { int mode; std::vector<QRect> areas; QPoint grey; };
  // The arguments are both columns, then both rows, and both ends belong to the area: area(11, 85,
  // 27, 92) is 75 wide and 66 high.
  const auto area = [](int x1, int x2, int y1, int y2) { return QRect(QPoint(x1, y1), QPoint(x2, y2)); };
  const AreaCase cases[] = {
      {0, {area(11, 85, 27, 92), area(11, 85, 97, 137)}, {50, 15}},
      {1, {area(11, 85, 27, 87)}, {50, 15}},
      {2, {area(11, 85, 27, 92)}, {50, 15}},
      {3, {area(11, 85, 27, 67)}, {50, 15}},
      {4, {}, {50, 15}},
      {5, {area(11, 85, 27, 91), area(90, 164, 37, 91), area(11, 264, 84, 91)}, {172, 40}},
  };
  for (const AreaCase& c : cases) {
    SCOPED_TRACE(c.mode);
    const QImage bg = ModeBackground(c.mode);
    EXPECT_EQ(bg.pixel(c.grey), kPanelGrey);
    // Areas may overlap: in mode 5 the third covers rows 84 to 91 of the first. The frame check
    // therefore asks the union, not a single rectangle, whether a point is black.
    QRegion black;
    for (const QRect& r : c.areas) black += r;
    for (const QRect& r : c.areas)
      for (int y = r.top(); y <= r.bottom(); ++y)
        for (int x = r.left(); x <= r.right(); ++x) ASSERT_EQ(bg.pixel(x, y), 0xFF000000u);
    // A light frame right around each area.
    for (const QRect& r : c.areas)
      for (QPoint f : {QPoint(r.left() - 1, r.center().y()), QPoint(r.center().x(), r.bottom() + 1)}) {
        if (!black.contains(f)) {
          EXPECT_GT(qGray(bg.pixel(f)), qGray(kPanelGrey)) << f.x() << "," << f.y();
        }
      }
  }
}

TEST(SkinTest, BackgroundsAreCutToTheirModesOutline) {
  // The settings folder is redirected before the form and the player exist, so that a lookup
  // through XDG_CONFIG_HOME finds this empty folder and not the user's own.
  QTemporaryDir settings;
  qputenv("XDG_CONFIG_HOME", settings.path().toLocal8Bit());
  // A twip is 1/1440 inch, so 15 to the pixel means 96 pixels to the inch. Fixing it keeps the
  // layout from depending on the screen.
  ui::OverrideTwipsPerPixel(15, 15);
  Form1 form;
  Player p;
  p.win.form1 = &form;
  InitialLayout(p);
  // One form goes through all the modes in turn, so an outline or background left over from the
  // previous mode would show up as a mismatch.
  for (int mode = 0; mode <= 5; ++mode) {
    SCOPED_TRACE(mode);
    ApplyStyleMode(p, int16_t(mode));
    const QImage bg = form.Background();
    const QRegion shown = form.OutlineRegion();
    // The test holds in both directions: an opaque pixel outside the outline fails, and so does
    // one inside it that is clear or half clear.
    for (int y = 0; y < bg.height(); ++y)
      for (int x = 0; x < bg.width(); ++x)
        ASSERT_EQ(qAlpha(bg.pixel(x, y)) == 255, shown.contains(QPoint(x, y))) << x << "," << y;
  }
  // The bevel: light along the top and left, dark along the right and bottom of what is shown.
  const QImage bg = ModeBackground(4);
  EXPECT_GT(qGray(bg.pixel(50, 0)), 200);
  EXPECT_GT(qGray(bg.pixel(0, 15)), 200);
  // Mode 4 is 100 by 30. The dark edge is sampled one column and one row short of the picture's
  // last, at column 98 and row 28.
  EXPECT_LT(qGray(bg.pixel(98, 15)), 70);  // column 99 is not shown
  EXPECT_LT(qGray(bg.pixel(50, 28)), 70);
  ui::OverrideTwipsPerPixel(0, 0);
}

}  // namespace
}  // namespace orb::skin
