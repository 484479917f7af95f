// The jog dial Picture1 (40 x 40 units, centre (20, 20)): the user drags its dot round the knob
// with the left button, and every sixteenth of a turn steps one frame, clockwise forward. The
// pointer events only record the place; the ticks of TimerKoma redraw the dot and step.
#include <algorithm>
#include <cmath>

#include "engine/engine.h"
#include "panel/panel.h"
#include "platform/keys.h"
#include "shell/form1.h"

namespace orb {
namespace {

constexpr float kCentre = 20;
constexpr double kOrbit = 12.3;     // the dot's centre from the knob's centre
constexpr float kDotRadius = 6.66f;
constexpr float kTopDotY = 8, kBottomDotY = 32;  // the dot straight above or below the centre
constexpr uint32_t kDotColour = 0x00000000;

constexpr int16_t kSectors = 16;
constexpr int16_t kHalfTurn = 8;

// Sectors by e = floor(100 x angle), both bounds included, tried in order: 1..8 down the right
// half, 9..16 up the left half. An e below the table's first bound (an angle a hair short of a
// quarter turn up, with the pointer far above or below) still lies in the first row.
struct SectorRow {
  int lowest, highest;
  int16_t right, left;
};
constexpr SectorRow kSectorRows[] = {
    {-157, -125, 1, 9}, {-125, -78, 2, 10}, {-78, -38, 3, 11}, {-38, 0, 4, 12},
    {0, 38, 5, 13},     {38, 78, 6, 14},    {78, 125, 7, 15},
};
constexpr int16_t kLastRight = 8, kLastLeft = 16;

void DrawDot(ui::PictureBox& box, float x, float y) { box.FillCircle(x, y, kDotRadius, kDotColour); }

}  // namespace

int16_t DialSectorOf(float angle, bool rightHalf) {
  const int e = std::max(int(std::floor(100.0 * double(angle))), kSectorRows[0].lowest);
  for (const SectorRow& row : kSectorRows)
    if (row.lowest <= e && e <= row.highest) return rightHalf ? row.right : row.left;
  return rightHalf ? kLastRight : kLastLeft;
}

void JogMouseDown(Player& p, int button, int /*shift*/, float /*x*/, float /*y*/) {
  Form1* f = p.win.form1;
  if (!f || button != ui::kLeftButton) return;
  f->WasStopped = p.st.Stopped;
  if (p.st.FileOpen == 1 && p.st.Stopped == 0) StopMovie(p);
  f->TimerKoma.SetEnabled(true);
}

// The second press of a double click comes only as the double click: it takes hold of the dial
// as a press does, so that a quick second turn is not lost.
void JogDblClick(Player& p) { JogMouseDown(p, ui::kLeftButton, 0, 0, 0); }

void JogMouseMove(Player& p, int button, int /*shift*/, float x, float y) {
  Form1* f = p.win.form1;
  if (!f || (button & ui::kLeftButton) == 0) return;
  p.st.DragX = x;
  p.st.DragY = y;
  f->DragOfDial = 1;
}

void JogMouseUp(Player& p, int button, int /*shift*/, float /*x*/, float /*y*/) {
  Form1* f = p.win.form1;
  if (!f || button != ui::kLeftButton) return;
  f->TimerKoma.SetEnabled(false);
  if (p.st.FileOpen == 1 && f->WasStopped == 0) PlayMovie(p);
}

void JogTick(Player& p) {
  Form1* f = p.win.form1;
  // Until the dial's first move the pointer fields may hold the ring's units: the dot stays.
  if (!f || f->DragOfDial == 0) return;
  ui::PictureBox& box = f->Picture1;
  box.Cls();
  const float dx = p.st.DragX - kCentre, dy = p.st.DragY - kCentre;
  if (dx == 0) {
    DrawDot(box, kCentre, dy > 0 ? kBottomDotY : kTopDotY);
    return;
  }
  p.st.DialPrevSector = DialSectorOf(p.st.DialAngle, p.st.DialLastDx > 0);
  const double angle = std::atan(double(dy) / double(dx));
  p.st.DialAngle = float(angle);
  p.st.DialLastDx = dx;
  p.st.DialSector = DialSectorOf(p.st.DialAngle, dx > 0);
  JogStep(p);
  if (!p.win.form1) return;
  const float ox = float(std::floor(kOrbit * std::cos(angle)));
  const float oy = float(std::floor(kOrbit * std::sin(angle)));
  if (dx > 0) DrawDot(box, kCentre + ox, kCentre + oy);
  else DrawDot(box, kCentre - ox, kCentre - oy);
}

void JogStep(Player& p) {
  int16_t c = int16_t(p.st.DialSector - p.st.DialPrevSector);
  if (c == -kHalfTurn || c == 0 || c == kHalfTurn) return;  // half a turn has no direction
  if (c < -kHalfTurn) c = int16_t(c + kSectors);
  if (c > kHalfTurn) c = int16_t(c - kSectors);
  StepBy(p, c);
}

}  // namespace orb
