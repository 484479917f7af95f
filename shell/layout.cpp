// The style modes of the main window: which background each mode takes, where every control
// goes, the fonts worked out from the screen's twips per pixel, the shuttle lamps, and the
// drawing coordinate systems of the three picture boxes.
#include <array>
#include <cmath>

#include "engine/engine.h"
#include "panel/panel.h"
#include "platform/screen.h"
#include "shell/form1.h"
#include "shell/shell.h"
#include "sidewindows/settings_keys.h"

namespace orb {

namespace {

// ---- Placements -------------------------------------------------------------------------------

struct Place {
  float width, height, left, top;  // pixels of the window's coordinate system
};

using ControlOf = ui::Control& (*)(Form1&);
#define ORB_CONTROL(name) [](Form1& f) -> ui::Control& { return f.name; }

// Columns of the placement table: modes 0, 1, 2, 3 and 5 (mode 4 has a table of its own).
constexpr int kColumns = 5;
struct PlacementRow {
  ControlOf control;
  std::array<Place, kColumns> places;
};

// Every control in every mode, in the order they are placed.
const PlacementRow kPlacements[] = {
    {ORB_CONTROL(Label1), {{{81, 17, 8, 6.667f}, {81, 17, 8, 6.667f}, {81, 17, 8, 6.667f},
                            {81, 17, 8, 6.667f}, {81, 17, 8, 6.667f}}}},
    {ORB_CONTROL(Label2), {{{82, 17, 6.667f, 6}, {82, 17, 6.667f, 6}, {82, 17, 6.667f, 6},
                            {82, 17, 6.667f, 6}, {82, 17, 6.667f, 6}}}},
    {ORB_CONTROL(Label3), {{{64, 15.333f, 17.333f, 30}, {64, 15.333f, 17.333f, 30},
                            {64, 15.333f, 17.333f, 30}, {64, 15.333f, 217.333f, 30},
                            {64, 15.333f, 17.333f, 30}}}},
    {ORB_CONTROL(Label4), {{{64, 15.333f, 16.333f, 29}, {64, 15.333f, 16.333f, 29},
                            {64, 15.333f, 16.333f, 29}, {64, 15.333f, 216.333f, 29},
                            {64, 15.333f, 16.333f, 29}}}},
    {ORB_CONTROL(Label5), {{{25, 10, 16, 46.667f}, {25, 10, 16, 46.667f}, {25, 10, 16, 46.667f},
                            {25, 10, 16, 31}, {25, 10, 16, 46.667f}}}},
    {ORB_CONTROL(Label6), {{{33, 10, 16, 60}, {33, 10, 16, 60}, {33, 10, 16, 60},
                            {33, 10, 16, 43}, {33, 10, 16, 60}}}},
    {ORB_CONTROL(Label7), {{{33, 17, 52, 72.667f}, {33, 17, 52, 72.667f}, {33, 17, 52, 72.667f},
                            {33, 17, 252, 72.667f}, {33, 17, 52, 70.33f}}}},
    {ORB_CONTROL(Label8), {{{9, 14, 16, 75.667f}, {9, 14, 16, 75.667f}, {9, 14, 16, 75.667f},
                            {9, 14, 216, 75.667f}, {9, 14, 16, 73.33f}}}},
    {ORB_CONTROL(Label9), {{{17, 14, 24, 75.667f}, {17, 14, 24, 75.667f}, {17, 14, 24, 75.667f},
                            {17, 14, 224, 75.667f}, {17, 14, 24, 73.33f}}}},
    {ORB_CONTROL(Label10), {{{9, 14, 39, 75.667f}, {9, 14, 39, 75.667f}, {9, 14, 39, 75.667f},
                             {9, 14, 239, 75.667f}, {9, 14, 39, 73.33f}}}},
    {ORB_CONTROL(LblVolLeft), {{{12, 12, 13, 100}, {12, 12, 213, 100}, {12, 12, 13, 100},
                                {12, 12, 13, 100}, {12, 12, 92, 47}}}},
    {ORB_CONTROL(LblVolRight), {{{12, 12, 12, 112}, {12, 12, 212, 112}, {12, 12, 12, 112},
                                 {12, 12, 12, 112}, {12, 12, 91, 59}}}},
    {ORB_CONTROL(Image2), {{{77, 80, 10, 163.3333f}, {77, 80, 10, 115.3333f},
                            {77, 80, 10, 163.3333f}, {77, 80, 10, 163.3333f},
                            {77, 80, 180, 2.3333f}}}},
    {ORB_CONTROL(Image4), {{{30, 23, 40, 142}, {30, 23, 40, 94}, {30, 23, 40, 142},
                            {30, 23, 40, 70}, {30, 23, 125, 8}}}},
    {ORB_CONTROL(Image5), {{{11, 23, 9, 142}, {11, 23, 9, 94}, {11, 23, 9, 142},
                            {11, 23, 9, 70}, {11, 23, 94, 8}}}},
    {ORB_CONTROL(Image6), {{{12, 23, 70, 142}, {12, 23, 70, 94}, {12, 23, 70, 142},
                            {12, 23, 70, 70}, {12, 23, 155, 8}}}},
    {ORB_CONTROL(Image7), {{{50, 12, 35, 125}, {50, 12, 235, 125}, {50, 12, 35, 125},
                            {50, 12, 35, 125}, {50, 12, 114, 72}}}},
    {ORB_CONTROL(ImgRplayButton), {{{20, 23, 20, 142}, {20, 23, 20, 94}, {20, 23, 20, 142},
                                    {20, 23, 20, 70}, {20, 23, 105, 8}}}},
    {ORB_CONTROL(ImageCapture), {{{15, 12, 16, 125}, {15, 12, 216, 125}, {15, 12, 16, 125},
                                  {15, 12, 16, 125}, {15, 12, 95, 72}}}},
    {ORB_CONTROL(Picture1), {{{40, 41, 27.66667f, 187.3333f}, {40, 41, 27.66667f, 139.3333f},
                              {40, 41, 27.66667f, 187.3333f}, {40, 41, 27.66667f, 187.3333f},
                              {40, 41, 197.66667f, 26.3333f}}}},
    {ORB_CONTROL(Picture2), {{{65, 4.33f, 16, 73.5f}, {65, 4.33f, 16, 73.5f},
                              {65, 4.33f, 16, 73.5f}, {65, 4.33f, 16, 60},
                              {248, 5, 14, 85.6f}}}},
    {ORB_CONTROL(PicVol), {{{58, 20, 25, 102}, {58, 20, 225, 102}, {58, 20, 25, 102},
                            {58, 20, 25, 102}, {58, 20, 104, 49}}}},
    {ORB_CONTROL(Text1), {{{33, 12.33333f, 48, 48}, {33, 12.33333f, 48, 48},
                           {33, 12.33333f, 48, 48}, {33, 12.33333f, 48, 31},
                           {33, 12.33333f, 48, 48}}}},
    {ORB_CONTROL(Text2), {{{33, 12.33333f, 48, 60}, {33, 12.33333f, 48, 60},
                           {33, 12.33333f, 48, 60}, {33, 12.33333f, 48, 43},
                           {33, 12.33333f, 48, 60}}}},
};

// Mode 4, the title bar: only these move; everything else stays where the previous mode put it.
struct BarPlacement {
  ControlOf control;
  Place place;
};
const BarPlacement kBarPlacements[] = {
    {ORB_CONTROL(Label1), {82, 17, 6, 4.667f}},
    {ORB_CONTROL(Label2), {82, 17, 4.667f, 4}},
    {ORB_CONTROL(Image5), {11, 23, 194, 8}},
};

#undef ORB_CONTROL

// The column of a mode in kPlacements; -1 for mode 4 and for values that are no mode.
int ColumnOfMode(int mode) {
  switch (mode) {
    case 0: case 1: case 2: case 3: return mode;
    case 5: return 4;
    default: return -1;
  }
}

void PlaceAll(Form1& f, int column) {
  for (const PlacementRow& row : kPlacements) {
    const Place& at = row.places[size_t(column)];
    PlaceControl(row.control(f), at.width, at.height, at.left, at.top);
  }
}

void PlaceTitleBar(Form1& f) {
  for (const BarPlacement& row : kBarPlacements)
    PlaceControl(row.control(f), row.place.width, row.place.height, row.place.left, row.place.top);
}

// ---- Backgrounds and the window's size ---------------------------------------------------------

// The picture holder whose picture is the background of a mode (0..5).
ui::Image& BackgroundHolder(Form1& f, int mode) {
  switch (mode) {
    case 1: return *f.ImgForm[2];
    case 2: return *f.ImgForm[0];
    case 3: return *f.ImgForm[1];
    case 4: return *f.ImgForm[3];
    case 5: return *f.ImgForm[4];
    default: return f.Image1;
  }
}

// The window takes the size of the background picture, in twips; its left and top stay.
void SizeWindowTo(Form1& f, const ui::Image& holder) {
  f.SetWidthTwips(holder.Picture().width() * ui::TwipsPerPixelX());
  f.SetHeightTwips(holder.Picture().height() * ui::TwipsPerPixelY());
}

constexpr int kStartMarginRight = 900;  // twips between the window and the screen's right edge
constexpr int kStartTop = 500;          // twips
constexpr int kWideMarginRight = 400;   // twips the wide mode keeps from the screen's right edge

// The wide mode may not stick out past the right edge of the screen.
void KeepWideWindowOnScreen(Form1& f) {
  const int limit = ui::ScreenLeftTwips() + ui::ScreenWidthTwips() - (f.WidthTwips() + kWideMarginRight);
  if (f.LeftTwips() > limit) f.SetLeftTwips(limit);
}

// ---- The remembered position -------------------------------------------------------------------

}  // namespace

void PlaceAtRememberedPosition(Form1& f) {
  const int tx = ui::TwipsPerPixelX(), ty = ui::TwipsPerPixelY();
  const int left = ReadStoredTwips(QStringLiteral("TxtMainX"));
  const int top = ReadStoredTwips(QStringLiteral("TxtMainY"));
  const QRect window(left / tx, top / ty, f.WidthTwips() / tx, f.HeightTwips() / ty);
  const QPoint at = ui::OntoAScreen(window);
  f.SetLeftTwips(at.x() == window.left() ? left : at.x() * tx);
  f.SetTopTwips(at.y() == window.top() ? top : at.y() * ty);
}

namespace {

void PlaceAtStart(Form1& f) {
  f.SetLeftTwips(ui::ScreenLeftTwips() + ui::ScreenWidthTwips() - (f.WidthTwips() + kStartMarginRight));
  f.SetTopTwips(ui::ScreenTopTwips() + kStartTop);
  if (StoredReadsAs(QStringLiteral("ChkMain0"), 1)) PlaceAtRememberedPosition(f);
}

// ---- Fonts -------------------------------------------------------------------------------------

// Rounds to the nearest integer, a half to the even one.
long RoundHalfEven(double x) {
  const double down = std::floor(x);
  const double rest = x - down;
  long n = long(down);
  if (rest > 0.5 || (rest == 0.5 && n % 2 != 0)) ++n;
  return n;
}

void SetFonts(Form1& f) {
  const FontSizes sizes = FontSizesFor(ui::TwipsPerPixelX());
  f.Label1.SetFontSize(float(sizes.title));
  f.Label2.SetFontSize(float(sizes.title));
  ui::Control* const textControls[] = {&f.Label3, &f.Label4, &f.Label5, &f.Label6,
                                       &f.Label8, &f.Label9, &f.Label10, &f.LblVolLeft,
                                       &f.LblVolRight, &f.Text1, &f.Text2};
  for (ui::Control* c : textControls) c->SetFontSize(float(sizes.text));
  f.Label7.SetFontSize(float(sizes.repeat));
}

// ---- Coordinate systems ------------------------------------------------------------------------

// While a movie is open the seek bar counts in frames across. A length of 0 (a device that gave
// none) would make a scale with no width; the bar keeps its old unit then.
void SetSeekBarWidth(Player& p, Form1& f) {
  if (p.st.FileOpen == 1 && p.st.TotalLength > 0) f.Picture2.SetScaleWidth(float(p.st.TotalLength));
}

void SetCoordinateSystems(Form1& f) {
  f.PicVol.SetScale(1000, 150);
  f.Picture1.SetScale(40, 40);
  f.Picture2.SetScaleHeight(10);
}

// ---- Shuttle lamps -----------------------------------------------------------------------------

struct LampRow {
  float firstLeft;  // left of arrow(0), pixels
  float top;        // pixels
  bool resting;     // also give the lamps their all-off pictures
};

constexpr float kLampStep = 6.4f;  // added to the previous left, then rounded
constexpr int kLamps = 11;

// Lamp rows of modes 0..5; mode 4 does not move the lamps.
constexpr LampRow kLampRows[6] = {
    {16, 86.66f, true}, {216, 86.66f, false}, {16, 86.66f, false},
    {216, 86.66f, false}, {0, 0, false},      {95, 40.33f, true},
};

void GiveLampsRestingPictures(Form1& f) {
  for (int k = 0; k < kLamps; ++k) {
    const int source = k < 5 ? 11 : k == 5 ? 14 : 16;
    f.arrow[size_t(k)]->SetPicture(f.arrow[size_t(source)]->Picture());
  }
}

void PlaceLamps(Form1& f, const LampRow& row) {
  float left = row.firstLeft;
  for (int k = 0; k < kLamps; ++k) {
    if (k > 0) left = std::round(left + kLampStep);
    f.arrow[size_t(k)]->SetLeft(left);
    f.arrow[size_t(k)]->SetTop(row.top);
  }
  if (row.resting) GiveLampsRestingPictures(f);
}

// ---- The dial's dot ----------------------------------------------------------------------------

constexpr float kDotRadius = 6.6f;       // dial units
constexpr float kDotX = 20, kDotY = 7;   // the top of the dial
constexpr uint32_t kDotColour = 0x00000000;

const Outline& OutlineOfMode(int mode) {
  if (mode == 4) return kBarOutline;
  if (mode == 5) return kWideOutline;
  return kTallOutline;
}

void ApplyTitleBarMode(Player& p, Form1& f) {
  ui::Image& holder = BackgroundHolder(f, 4);
  SizeWindowTo(f, holder);
  f.SetBackground(holder.Picture());
  SetSeekBarWidth(p, f);
  PlaceTitleBar(f);
  ApplyWindowOutline(p, kBarOutline);
}

}  // namespace

FontSizes FontSizesFor(int tx) {
  return {int(RoundHalfEven(11.25 * tx) / 15), 9 * tx / 15, 8 * tx / 15};
}

void PlaceControl(ui::Control& control, float width, float height, float left, float top) {
  control.SetWidth(width);
  control.SetHeight(height);
  control.SetLeft(left);
  control.SetTop(top);
}

void InitialLayout(Player& p) {
  if (!p.win.form1) return;
  Form1& f = *p.win.form1;
  SizeWindowTo(f, f.Image1);
  PlaceAtStart(f);
  f.SetBackground(f.Image1.Picture());
  SetFonts(f);
  PlaceAll(f, ColumnOfMode(0));
  SetCoordinateSystems(f);
  PlaceLamps(f, kLampRows[0]);
  ApplyWindowOutline(p, kTallOutline);
  f.Picture1.FillCircle(kDotX, kDotY, kDotRadius, kDotColour);
  DrawVolume(p, 0, 0);
  FitDisplayDigits(f);
}

void ApplyStyleMode(Player& p, int16_t mode) {
  if (!p.win.form1 || mode < 0 || mode > 5) return;
  Form1& f = *p.win.form1;
  if (mode == 4) {
    ApplyTitleBarMode(p, f);
    FitDisplayDigits(f);
    return;
  }
  ui::Image& holder = BackgroundHolder(f, mode);
  SizeWindowTo(f, holder);
  if (mode == 5) KeepWideWindowOnScreen(f);
  f.SetBackground(holder.Picture());
  SetFonts(f);
  PlaceAll(f, ColumnOfMode(mode));
  SetCoordinateSystems(f);
  SetSeekBarWidth(p, f);
  PlaceLamps(f, kLampRows[mode]);
  ApplyWindowOutline(p, OutlineOfMode(mode));
  FitDisplayDigits(f);  // the boxes' fonts are set afresh above
}

}  // namespace orb
