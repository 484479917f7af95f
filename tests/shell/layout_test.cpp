// The style modes: every placement of every mode, window sizes and backgrounds, fonts, lamps,
// coordinate systems, the right-edge rule of the wide mode and the remembered start position.
#include <map>
#include <optional>
#include <vector>

#include "platform/settings_store.h"
#include "tests/shell/shell_fixture.h"

namespace orb::test {
namespace {

// Runs the form's two layout functions, InitialLayout for start-up and ApplyStyleMode for a mode
// number, and compares what they leave on the form with literal values. Table() holds the expected
// control places; ExpectedPlace picks the one for a mode, and PlaceOf and ExpectPlace read and
// compare it. A mode is applied over whatever the previous layout left, so the order of calls in a
// test is part of what it checks. Mode 4, the title bar, is not in the table because its result
// depends on the mode before it. Control places are in pixels, window positions and sizes in
// twips, 15 to a pixel unless a test overrides that.
struct Place {
  float width, height, left, top;
};

using ControlOf = ui::Control& (*)(Form1&);
// Fills the first two fields of an Expected at once: the member's name as text and a captureless
// lambda, which converts to ControlOf. The form is passed in at each call, so the table holds no
// pointer into a form and can outlive it.
#define CTRL(name) #name, [](Form1& f) -> ui::Control& { return f.name; }

// Mode 0 places, and each other mode's differences from mode 0 (a control a mode does not name
// is where mode 0 has it).
struct Expected {
  const char* name;
  ControlOf control;
  Place mode0;
  // Keyed by mode number. No row has a key 2, so mode 2 is expected to place these controls
  // exactly as mode 0 does.
  std::map<int, Place> others;
};

// Built once, on the first call, and constant after that. The fixed order matters: other tests
// store places in a vector and match them to the rows by index.
const std::vector<Expected>& Table() {
  static const std::vector<Expected> table = {
      {CTRL(Label1), {81, 17, 8, 6.667f}, {}},
      {CTRL(Label2), {82, 17, 6.667f, 6}, {}},
      {CTRL(Label3), {64, 15.333f, 17.333f, 30}, {{3, {64, 15.333f, 217.333f, 30}}}},
      {CTRL(Label4), {64, 15.333f, 16.333f, 29}, {{3, {64, 15.333f, 216.333f, 29}}}},
      {CTRL(Label5), {25, 10, 16, 46.667f}, {{3, {25, 10, 16, 31}}}},
      {CTRL(Label6), {33, 10, 16, 60}, {{3, {33, 10, 16, 43}}}},
      {CTRL(Label7), {33, 17, 52, 72.667f}, {{3, {33, 17, 252, 72.667f}}, {5, {33, 17, 52, 70.33f}}}},
      {CTRL(Label8), {9, 14, 16, 75.667f}, {{3, {9, 14, 216, 75.667f}}, {5, {9, 14, 16, 73.33f}}}},
      {CTRL(Label9), {17, 14, 24, 75.667f}, {{3, {17, 14, 224, 75.667f}}, {5, {17, 14, 24, 73.33f}}}},
      {CTRL(Label10), {9, 14, 39, 75.667f}, {{3, {9, 14, 239, 75.667f}}, {5, {9, 14, 39, 73.33f}}}},
      {CTRL(LblVolLeft), {12, 12, 13, 100}, {{1, {12, 12, 213, 100}}, {5, {12, 12, 92, 47}}}},
      {CTRL(LblVolRight), {12, 12, 12, 112}, {{1, {12, 12, 212, 112}}, {5, {12, 12, 91, 59}}}},
      {CTRL(Image2), {77, 80, 10, 163.3333f},
       {{1, {77, 80, 10, 115.3333f}}, {5, {77, 80, 180, 2.3333f}}}},
      {CTRL(Image4), {30, 23, 40, 142},
       {{1, {30, 23, 40, 94}}, {3, {30, 23, 40, 70}}, {5, {30, 23, 125, 8}}}},
      {CTRL(Image5), {11, 23, 9, 142},
       {{1, {11, 23, 9, 94}}, {3, {11, 23, 9, 70}}, {5, {11, 23, 94, 8}}}},
      {CTRL(Image6), {12, 23, 70, 142},
       {{1, {12, 23, 70, 94}}, {3, {12, 23, 70, 70}}, {5, {12, 23, 155, 8}}}},
      {CTRL(Image7), {50, 12, 35, 125}, {{1, {50, 12, 235, 125}}, {5, {50, 12, 114, 72}}}},
      {CTRL(ImgRplayButton), {20, 23, 20, 142},
       {{1, {20, 23, 20, 94}}, {3, {20, 23, 20, 70}}, {5, {20, 23, 105, 8}}}},
      {CTRL(ImageCapture), {15, 12, 16, 125}, {{1, {15, 12, 216, 125}}, {5, {15, 12, 95, 72}}}},
      {CTRL(Picture1), {40, 41, 27.66667f, 187.3333f},
       {{1, {40, 41, 27.66667f, 139.3333f}}, {5, {40, 41, 197.66667f, 26.3333f}}}},
      {CTRL(Picture2), {65, 4.33f, 16, 73.5f}, {{3, {65, 4.33f, 16, 60}}, {5, {248, 5, 14, 85.6f}}}},
      {CTRL(PicVol), {58, 20, 25, 102}, {{1, {58, 20, 225, 102}}, {5, {58, 20, 104, 49}}}},
      {CTRL(Text1), {33, 12.33333f, 48, 48}, {{3, {33, 12.33333f, 48, 31}}}},
      {CTRL(Text2), {33, 12.33333f, 48, 60}, {{3, {33, 12.33333f, 48, 43}}}},
  };
  return table;
}

// For Label7, mode 5 finds its own entry (top 70.33), while mode 2 finds none and gets mode 0's
// 72.667. Do not ask for mode 4: it would get mode 0's place, although the title bar leaves most
// controls where the previous mode put them.
Place ExpectedPlace(const Expected& e, int mode) {
  const auto it = e.others.find(mode);
  return it == e.others.end() ? e.mode0 : it->second;
}

Place PlaceOf(ui::Control& c) { return {c.Width(), c.Height(), c.Left(), c.Top()}; }

// The checks are non-fatal, so one misplaced control does not hide the others, and the trace names
// the mode and control. The float comparison allows for the rounding of values such as 6.667f.
void ExpectPlace(ui::Control& c, Place want, const std::string& what) {
  SCOPED_TRACE(what);
  EXPECT_FLOAT_EQ(c.Width(), want.width);
  EXPECT_FLOAT_EQ(c.Height(), want.height);
  EXPECT_FLOAT_EQ(c.Left(), want.left);
  EXPECT_FLOAT_EQ(c.Top(), want.top);
}

// Window size in pixels, from its twips.
QSize WindowPixels(Form1& f) {
  // Integer division on both axes: 1500 twips at 15 twips a pixel are 100 pixels.
  return {f.WidthTwips() / ui::TwipsPerPixelX(), f.HeightTwips() / ui::TwipsPerPixelY()};
}

using LayoutTest = ShellFixture;

TEST_F(LayoutTest, EveryModePlacesEveryControlAsItsTableSays) {
  InitialLayout(p_);
  for (const Expected& e : Table())
    ExpectPlace(e.control(F()), e.mode0, std::string("start-up ") + e.name);
  // Goes up through the modes and back down, so that modes are entered from different neighbours.
  // Mode 3 after mode 5 must bring Image2 back from left 180 to 10, which fails if a layout counts
  // on mode 0 having run just before.
  for (int mode : {0, 1, 2, 3, 5, 3, 1, 0}) {
    ApplyStyleMode(p_, int16_t(mode));
    for (const Expected& e : Table())
      ExpectPlace(e.control(F()), ExpectedPlace(e, mode), "mode " + std::to_string(mode) + " " + e.name);
  }
}

struct ModeLook {
  int mode;
  QSize pixels;
  // Gives the image control whose picture the mode uses as the window's background.
  ui::Image* (*holder)(Form1&);
};

TEST_F(LayoutTest, EachModeTakesItsBackgroundAndItsSize) {
  // The ImgForm index does not follow the mode number: modes 1, 2 and 3 use elements 2, 0 and 1.
  // Mode 0 has its picture in Image1 instead.
  const ModeLook looks[] = {
      {0, {100, 250}, [](Form1& f) { return &f.Image1; }},
      {1, {100, 200}, [](Form1& f) { return f.ImgForm[2]; }},
      {2, {100, 100}, [](Form1& f) { return f.ImgForm[0]; }},
      {3, {100, 100}, [](Form1& f) { return f.ImgForm[1]; }},
      {4, {100, 30}, [](Form1& f) { return f.ImgForm[3]; }},
      {5, {275, 100}, [](Form1& f) { return f.ImgForm[4]; }},
  };
  InitialLayout(p_);
  EXPECT_EQ(WindowPixels(F()), QSize(100, 250));
  EXPECT_EQ(F().Background(), F().Image1.Picture());
  for (const ModeLook& look : looks) {
    SCOPED_TRACE(look.mode);
    ApplyStyleMode(p_, int16_t(look.mode));
    EXPECT_EQ(WindowPixels(F()), look.pixels);
    // Checks the twips themselves, as WindowPixels would hide a remainder: mode 5 must be exactly
    // 275 * 15 = 4125 wide.
    EXPECT_EQ(F().WidthTwips(), look.pixels.width() * 15);
    EXPECT_EQ(F().Background(), look.holder(F())->Picture());
    // The picture has to be exactly as large as the window.
    EXPECT_EQ(look.holder(F())->Picture().size(), look.pixels);
  }
}

TEST_F(LayoutTest, TitleBarModePlacesThreeControlsAndLeavesTheRest) {
  for (int before : {0, 1, 2, 3, 5}) {
    SCOPED_TRACE(before);
    InitialLayout(p_);
    ApplyStyleMode(p_, int16_t(before));
    // Recorded after the earlier mode and before the title bar, since the unmoved controls have no
    // fixed place in mode 4, just the one they had.
    std::vector<Place> was;
    for (const Expected& e : Table()) was.push_back(PlaceOf(e.control(F())));
    ApplyStyleMode(p_, 4);
    ExpectPlace(F().Label1, {82, 17, 6, 4.667f}, "Label1");
    ExpectPlace(F().Label2, {82, 17, 4.667f, 4}, "Label2");
    ExpectPlace(F().Image5, {11, 23, 194, 8}, "Image5");
    // Index i pairs a row with its recorded place, so both loops must walk the table in the same
    // order.
    for (size_t i = 0; i < Table().size(); ++i) {
      const std::string name = Table()[i].name;
      if (name == "Label1" || name == "Label2" || name == "Image5") continue;
      ExpectPlace(Table()[i].control(F()), was[i], "unmoved " + name);
    }
  }
}

// The title bar window is 100 pixels wide. At mode 5's left of 94, six pixels of the 11 pixel wide
// Image5 would show inside it; at 194 it lies wholly outside.
TEST_F(LayoutTest, TitleBarAfterWideModeMovesRewindOutOfTheBar) {
  InitialLayout(p_);
  ApplyStyleMode(p_, 5);
  EXPECT_FLOAT_EQ(F().Image5.Left(), 94);
  ApplyStyleMode(p_, 4);
  EXPECT_FLOAT_EQ(F().Image5.Left(), 194);
  EXPECT_EQ(WindowPixels(F()), QSize(100, 30));
}

// Everything a layout sets, to compare before and after.
struct Snapshot {
  // Holds width, height, left and top for each table control, then one entry for each of the
  // eleven lamps with left, top and two zeros.
  std::vector<std::array<float, 4>> places;
  int left, top, width, height;
  // The image's cache key, which copies of an image share and separately made images do not. Equal
  // keys therefore mean the same image data, without comparing pixels.
  qint64 background;
  QRegion outline;
  // Compares member by member, floats exactly, so a field added to the struct is compared as well
  // once Take fills it.
  bool operator==(const Snapshot&) const = default;
};

Snapshot Take(Form1& f) {
  Snapshot s;
  for (const Expected& e : Table()) {
    const Place pl = PlaceOf(e.control(f));
    s.places.push_back({pl.width, pl.height, pl.left, pl.top});
  }
  for (int k = 0; k < 11; ++k)
    s.places.push_back({f.arrow[size_t(k)]->Left(), f.arrow[size_t(k)]->Top(), 0, 0});
  s.left = f.LeftTwips();
  s.top = f.TopTwips();
  s.width = f.WidthTwips();
  s.height = f.HeightTwips();
  s.background = f.Background().cacheKey();
  s.outline = f.OutlineRegion();
  return s;
}

TEST_F(LayoutTest, ValuesThatAreNoModeChangeNothing) {
  for (int mode : {0, 4, 5}) {
    InitialLayout(p_);
    ApplyStyleMode(p_, int16_t(mode));
    const Snapshot before = Take(F());
    // The nearest values outside 0 to 5 on both sides, a distant one, and the smallest an int16_t
    // can hold.
    for (int16_t bad : {int16_t(6), int16_t(-1), int16_t(100), int16_t(-32768)}) {
      SCOPED_TRACE(bad);
      ApplyStyleMode(p_, bad);
      EXPECT_TRUE(Take(F()) == before);
    }
  }
}

TEST_F(LayoutTest, ReapplyingAModeLaysTheWindowOutTheSameWay) {
  InitialLayout(p_);
  for (int mode : {0, 1, 2, 3, 4, 5}) {
    ApplyStyleMode(p_, int16_t(mode));
    const Snapshot once = Take(F());
    // The second call must not add up moves. In mode 5, coming from the default start position,
    // the first call pulls the window from screen - 2400 to screen - 4525 twips, and the second
    // has to leave it there.
    ApplyStyleMode(p_, int16_t(mode));
    EXPECT_TRUE(Take(F()) == once) << mode;
  }
}

// Sizes expected at tx twips per pixel: title is for Label1 and Label2, repeat for Label7, and
// text for the other labels and text boxes.
struct FontCase {
  int tx;
  int title, text, repeat;
};

// The wanted sizes agree with a whole-number division by 15. At tx 12 the title is 11.25 * 12 =
// 135, and 135 / 15 = 9; the text is 9 * 12 / 15 = 7.2, cut to 7; the repeat label is 8 * 12 / 15
// = 6.4, cut to 6.
TEST_F(LayoutTest, FontSizesComeFromTwipsPerPixelByIntegerDivision) {
  // 11.25 x tx rounds a half to even: 112.5 -> 112 (tx 10), 157.5 -> 158 (tx 14).
  const FontCase cases[] = {{15, 11, 9, 8}, {12, 9, 7, 6}, {10, 7, 6, 5},
                            {14, 10, 8, 7}, {16, 12, 9, 8}, {20, 15, 12, 10}};
  for (const FontCase& c : cases) {
    const FontSizes s = FontSizesFor(c.tx);
    EXPECT_EQ(s.title, c.title) << c.tx;
    EXPECT_EQ(s.text, c.text) << c.tx;
    EXPECT_EQ(s.repeat, c.repeat) << c.tx;
  }
}

TEST_F(LayoutTest, LayoutsGiveTheControlsTheirFontSizes) {
  for (const FontCase& c : {FontCase{15, 11, 9, 8}, FontCase{12, 9, 7, 6}}) {
    SCOPED_TRACE(c.tx);
    // Must come before the layouts, which work out the font sizes from this value when they run.
    ui::OverrideTwipsPerPixel(c.tx, c.tx);
    for (int mode : {-1, 0, 1, 2, 3, 5}) {  // -1: the start-up layout
      if (mode < 0) InitialLayout(p_); else ApplyStyleMode(p_, int16_t(mode));
      EXPECT_FLOAT_EQ(F().Label1.FontSize(), float(c.title));
      EXPECT_FLOAT_EQ(F().Label2.FontSize(), float(c.title));
      EXPECT_FLOAT_EQ(F().Label7.FontSize(), float(c.repeat));
      for (ui::Control* t : {(ui::Control*)&F().Label3, (ui::Control*)&F().Label4,
                             (ui::Control*)&F().Label5, (ui::Control*)&F().Label6,
                             (ui::Control*)&F().Label8, (ui::Control*)&F().Label9,
                             (ui::Control*)&F().Label10, (ui::Control*)&F().LblVolLeft,
                             (ui::Control*)&F().LblVolRight, (ui::Control*)&F().Text1,
                             (ui::Control*)&F().Text2})
        EXPECT_FLOAT_EQ(t->FontSize(), float(c.text));
      EXPECT_EQ(F().Label1.FontName(), QStringLiteral("Impact"));
      EXPECT_EQ(F().Label7.FontName(), QStringLiteral("Impact"));
    }
    // The title bar leaves the fonts alone.
    ui::OverrideTwipsPerPixel(15, 15);
    // With 15 twips a pixel back in force, a layout that set fonts would give the title 11. In the
    // tx 12 round it must still be 9, which shows that mode 4 did not touch it.
    ApplyStyleMode(p_, 4);
    EXPECT_FLOAT_EQ(F().Label1.FontSize(), float(c.title));
  }
}

struct LampCase {
  int mode;  // -1: start-up
  // The left edge of lamp 0 and the top shared by all eleven.
  float firstLeft, top;
  // True where the layout puts the resting pictures back, false where it leaves the lamps'
  // pictures as they were.
  bool resting;
};

TEST_F(LayoutTest, ShuttleLampsStandInARowSixPixelsApart) {
  const LampCase cases[] = {{-1, 16, 86.66f, true},  {0, 16, 86.66f, true},
                            {1, 216, 86.66f, false}, {2, 16, 86.66f, false},
                            {3, 216, 86.66f, false}, {5, 95, 40.33f, true}};
  for (const LampCase& c : cases) {
    SCOPED_TRACE(c.mode);
    // A lit lamp picture everywhere, to see which layouts put the resting pictures back.
    for (int k = 0; k < 11; ++k) F().arrow[size_t(k)]->SetPicture(F().arrow[13]->Picture());
    if (c.mode < 0) InitialLayout(p_); else ApplyStyleMode(p_, int16_t(c.mode));
    for (int k = 0; k < 11; ++k) {
      ui::Image& lamp = *F().arrow[size_t(k)];
      // Lamps are 5 pixels wide and 6 apart, which leaves a gap of one. In mode 5 the row runs
      // from 95 to 95 + 6 * 10 = 155.
      EXPECT_FLOAT_EQ(lamp.Left(), c.firstLeft + 6 * k) << k;
      EXPECT_FLOAT_EQ(lamp.Top(), c.top) << k;
      // Resting pictures by position: lamps 0 to 4 take holder 11, the middle lamp 5 takes 14, and
      // lamps 6 to 10 take 16. Where the layout does not reset them, holder 13's picture, set
      // above as a marker, must still be there.
      const int resting = k < 5 ? 11 : k == 5 ? 14 : 16;
      const QImage& want = F().arrow[size_t(c.resting ? resting : 13)]->Picture();
      EXPECT_EQ(lamp.Picture(), want) << k;
      EXPECT_EQ(lamp.Width(), 5);
    }
  }
  // The title bar does not move them.
  ApplyStyleMode(p_, 5);
  // Entered from mode 5, so the lamps must keep that mode's 95 and 40.33 rather than go to another
  // mode's row.
  ApplyStyleMode(p_, 4);
  EXPECT_FLOAT_EQ(F().arrow[0]->Left(), 95);
  EXPECT_FLOAT_EQ(F().arrow[10]->Top(), 40.33f);
}

TEST_F(LayoutTest, CoordinateSystemsAndTheSeekBarsWidthUnit) {
  InitialLayout(p_);
  EXPECT_FLOAT_EQ(F().PicVol.ScaleWidth(), 1000);
  EXPECT_FLOAT_EQ(F().PicVol.ScaleHeight(), 150);
  EXPECT_FLOAT_EQ(F().Picture1.ScaleWidth(), 40);
  EXPECT_FLOAT_EQ(F().Picture1.ScaleHeight(), 40);
  EXPECT_FLOAT_EQ(F().Picture2.ScaleHeight(), 10);
  // No movie: the width unit stays as it was, whatever the mode.
  F().Picture2.SetScaleWidth(123);
  for (int mode : {0, 1, 2, 3, 4, 5}) {
    ApplyStyleMode(p_, int16_t(mode));
    EXPECT_FLOAT_EQ(F().Picture2.ScaleWidth(), 123) << mode;
  }
  // A movie open: every mode, the title bar too, counts the bar in frames.
  p_.st.FileOpen = 1;
  for (int mode : {0, 1, 2, 3, 4, 5}) {
    // A different length for each mode, so a width left over from the previous pass cannot satisfy
    // the check.
    p_.st.TotalLength = 1000 + mode;
    ApplyStyleMode(p_, int16_t(mode));
    EXPECT_FLOAT_EQ(F().Picture2.ScaleWidth(), float(1000 + mode)) << mode;
    EXPECT_FLOAT_EQ(F().Picture2.ScaleHeight(), 10) << mode;
  }
  // A device that gave no length leaves the unit alone instead of a bar with no width.
  p_.st.TotalLength = 0;
  ApplyStyleMode(p_, 0);
  // 1005 is what the last pass above set, 1000 + mode 5.
  EXPECT_FLOAT_EQ(F().Picture2.ScaleWidth(), 1005);
}

TEST_F(LayoutTest, StartUpLayoutDrawsTheDialsDotAtItsTop) {
  InitialLayout(p_);
  const QImage dial = F().Picture1.Snapshot();
  // Fatal, because the pixel reads below need an image of this size.
  ASSERT_EQ(dial.size(), QSize(40, 41));
  // Nearly black, on qGray's scale of 0 to 255.
  const auto dark = [&](int x, int y) { return qGray(dial.pixel(x, y)) < 20; };
  EXPECT_TRUE(dark(20, 7));   // the dot's centre
  EXPECT_TRUE(dark(15, 7));   // within its radius of 6.6
  EXPECT_FALSE(dark(20, 20)); // the dial's centre shows the knob
  EXPECT_FALSE(dark(20, 32));
}

// ---- The wide mode at the screen's right edge ----------------------------------------------------

TEST_F(LayoutTest, WideModeKeepsFourHundredTwipsFromTheScreensRightEdge) {
  InitialLayout(p_);
  const int screen = ui::ScreenWidthTwips();
  // The wide window's 4125 twips plus the 400 kept free, so the left edge may be at most screen -
  // 4525.
  const int limit = screen - (275 * 15 + 400);
  struct Case { int left; int wantAfter; };
  // The rule only pulls the window left: one twip past the limit moves back to it, while the limit
  // itself and anything left of it stay. The limit - 1 case also needs LeftTwips to return the
  // exact twips that were set, not a value rounded to whole pixels.
  const Case cases[] = {{screen - 1500, limit}, {limit + 1, limit}, {limit, limit},
                        {limit - 1, limit - 1}, {0, 0}};
  for (const Case& c : cases) {
    // Leaves the wide mode before the window is placed, so each case enters mode 5 anew from the
    // narrow window.
    ApplyStyleMode(p_, 0);
    F().SetLeftTwips(c.left);
    F().SetTopTwips(750);
    ApplyStyleMode(p_, 5);
    EXPECT_EQ(F().LeftTwips(), c.wantAfter) << c.left;
    EXPECT_EQ(F().TopTwips(), 750);
  }
  // The other modes never move the window, even past the edge.
  for (int mode : {0, 1, 2, 3, 4}) {
    // Leaves just 20 of the window's pixels on the screen, well past the limit that mode 5
    // enforces. The top of 750 is still the one set in the loop above.
    F().SetLeftTwips(screen - 300);
    ApplyStyleMode(p_, int16_t(mode));
    EXPECT_EQ(F().LeftTwips(), screen - 300) << mode;
    EXPECT_EQ(F().TopTwips(), 750) << mode;
  }
}

// ---- The start position ----------------------------------------------------------------------

struct StartCase {
  const char* chkMain0;  // nullptr: not stored
  const char* x;
  const char* y;
  bool stored;           // the stored place wins
  // In twips, and read only when stored is true; the other rows just hold zeros here.
  int wantX, wantY;      // when stored
};

TEST_F(LayoutTest, StartPositionIsTheDefaultUnlessTheStoredOneIsAskedFor) {
  // Only a value of 1 counts, with spaces around it allowed: "2" and "yes" both fall back to the
  // default place. Negative coordinates are taken as they are, so -45 puts the window 3 pixels
  // left of the screen's edge.
  const StartCase cases[] = {
      {nullptr, nullptr, nullptr, false, 0, 0},
      {"0", "3000", "2000", false, 0, 0},
      {"1", "3000", "2000", true, 3000, 2000},
      {" 1 ", "-45", "15", true, -45, 15},
      {"1", "abc", "", true, 0, 0},         // not numbers: the default "0"
      {"1", nullptr, nullptr, true, 0, 0},  // not stored: the default "0"
      {"yes", "3000", "2000", false, 0, 0},
      {"2", "3000", "2000", false, 0, 0},
  };
  const QString app = QStringLiteral("ORBL220"), section = QStringLiteral("Setting");
  for (const StartCase& c : cases) {
    SCOPED_TRACE(c.chkMain0 ? c.chkMain0 : "(none)");
    // Each case starts without a settings file. Otherwise the row that stores no coordinates would
    // read the "abc" and empty text saved by the row before it.
    QFile::remove(ui::SettingsFilePath(app));
    if (c.chkMain0) ui::SaveSetting(app, section, QStringLiteral("ChkMain0"), c.chkMain0);
    if (c.x) ui::SaveSetting(app, section, QStringLiteral("TxtMainX"), c.x);
    if (c.y) ui::SaveSetting(app, section, QStringLiteral("TxtMainY"), c.y);
    InitialLayout(p_);
    if (c.stored) {
      EXPECT_EQ(F().LeftTwips(), c.wantX);
      EXPECT_EQ(F().TopTwips(), c.wantY);
    } else {
      // The window's 1500 twips (100 pixels) plus 900 twips of space to the screen's right edge.
      EXPECT_EQ(F().LeftTwips(), ui::ScreenWidthTwips() - (1500 + 900));
      EXPECT_EQ(F().TopTwips(), 500);
    }
    // The window's size must be the same wherever its position came from.
    EXPECT_EQ(WindowPixels(F()), QSize(100, 250));
  }
}

// ---- The design --------------------------------------------------------------------------------

TEST_F(LayoutTest, DesignHasTheWindowsPropertiesAndTimers) {
  EXPECT_EQ(F().Caption(), QStringLiteral("Orbelle"));
  EXPECT_TRUE(F().windowFlags() & Qt::FramelessWindowHint);
  EXPECT_EQ(F().Timer1.Interval(), 400);
  EXPECT_TRUE(F().Timer1.Enabled());
  EXPECT_EQ(F().TimerJog.Interval(), 10);
  EXPECT_FALSE(F().TimerJog.Enabled());
  EXPECT_EQ(F().TimerKoma.Interval(), 1);
  EXPECT_FALSE(F().TimerKoma.Enabled());
  EXPECT_EQ(F().Text1.BackColor(), 0x00004000u);
  EXPECT_EQ(F().Text1.ForeColor(), 0x0000FF00u);
  EXPECT_EQ(F().Label3.BackColor(), 0x00004040u);
  EXPECT_FALSE(F().Label3.Transparent());
  EXPECT_TRUE(F().Label4.Transparent());
  EXPECT_EQ(F().Label4.ForeColor(), 0x0000FFFFu);
  EXPECT_EQ(F().PicVol.BackColor(), 0x00000080u);
  EXPECT_EQ(F().PicVol.ForeColor(), 0x000000FFu);
  EXPECT_EQ(F().Picture2.BackColor(), 0x00008000u);
  // No layout has run in this test, so this is the design's fractional size; after a layout at 15
  // twips a pixel the same label has 11.
  EXPECT_FLOAT_EQ(F().Label2.FontSize(), 11.25f);
  EXPECT_FLOAT_EQ(F().Label7.FontSize(), 8.25f);
  EXPECT_EQ(F().Label9.Caption(), QStringLiteral("⇔"));
  EXPECT_TRUE(F().Text1.Text().isEmpty());  // as with no movie open
  // The skin's own pointers over the title, the ring, the dial, the seek bar and the display.
  for (ui::Control* c : {(ui::Control*)&F().Label2, (ui::Control*)&F().Image2,
                         (ui::Control*)&F().Picture1, (ui::Control*)&F().Picture2,
                         (ui::Control*)&F().Text1, (ui::Control*)&F().Text2})
    EXPECT_EQ(c->cursor().shape(), Qt::BitmapCursor);
}

TEST_F(LayoutTest, PictureHoldersAreNeverShownNorEnabled) {
  std::vector<ui::Image*> holders = {&F().Image1, &F().ImgRplayOn, &F().ImgRplayOff,
                                     &F().ImgTopOn, &F().ImgTopOff, &F().ImgPlayOn,
                                     &F().ImgPlayOff, &F().ImgStopOn, &F().ImgStopOff,
                                     &F().ImgLastOn, &F().ImgLastOff, &F().ImgAllOff,
                                     &F().ImgAllOn, &F().ImgCaptureOff, &F().ImgCaptureOn,
                                     &F().ImgCenter, &F().ImgLeft, &F().ImgRight, &F().Image3};
  for (ui::Image* f : F().ImgForm) holders.push_back(f);
  // Elements 11 to 18 of arrow just hold pictures; 0 to 10 are the lamps on view and do not belong
  // in this list.
  for (int i = 11; i <= 18; ++i) holders.push_back(F().arrow[size_t(i)]);
  InitialLayout(p_);
  // Layouts copy pictures out of the holders, so the check comes after several of them, to catch
  // one that shows, enables or empties a holder.
  for (int mode : {0, 5, 4}) ApplyStyleMode(p_, int16_t(mode));
  for (ui::Image* h : holders) {
    EXPECT_FALSE(h->Visible());
    EXPECT_FALSE(h->Enabled());
    EXPECT_FALSE(h->Picture().isNull());
  }
  // The design pictures of the visible buttons are their released pictures.
  EXPECT_EQ(F().Image4.Picture(), F().ImgPlayOff.Picture());
  // The image comparison is by content, so a button may have its own copy of the holder's picture.
  EXPECT_EQ(F().Image5.Picture(), F().ImgTopOff.Picture());
  EXPECT_EQ(F().Image6.Picture(), F().ImgLastOff.Picture());
  EXPECT_EQ(F().ImgRplayButton.Picture(), F().ImgRplayOff.Picture());
  EXPECT_EQ(F().Image7.Picture(), F().ImgAllOff.Picture());
  EXPECT_EQ(F().ImageCapture.Picture(), F().ImgCaptureOff.Picture());
  EXPECT_EQ(F().Image2.Picture(), F().ImgCenter.Picture());
  EXPECT_EQ(F().Picture1.Picture(), F().Image3.Picture());
}

}  // namespace
}  // namespace orb::test
