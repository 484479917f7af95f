// The shuttle ring Image2: a drag sideways plays at a speed (speed mode) or steps frames at a pace
// (frame mode) that grows with the pointer's distance from the ring's reference point. The pointer
// events only record the place; the ticks of TimerJog act on it. The ring tilts with the drag and
// the eleven lamps below it show the direction and the strength.
#include <algorithm>
#include <cmath>
#include <cstdint>

#include "engine/engine.h"
#include "panel/panel.h"
#include "mci/mci.h"
#include "platform/keys.h"
#include "platform/screen.h"
#include "shell/form1.h"
#include "sidewindows/sidewindows.h"

namespace orb {
namespace {

// The ring's geometry, in fifteenths of a screen pixel from the top left of Image2.
constexpr float kReferenceX = 550, kReferenceY = 200;
constexpr float kTilt = 100;  // |dx| from which the ring shows turned
constexpr int kZone = 100;    // distances count in zones of 100

// Speed mode: S = zone x 100 - 200, kept within these bounds.
constexpr int32_t kSlowest = 100, kFastest = 60000;
constexpr int32_t kNormal = 1000;

constexpr int kShiftAlone = 1;

// Lamp pictures (hidden images arrow(11)..arrow(18)) and the lamps arrow(0)..arrow(10).
constexpr int kLeftOff = 11, kCentreOff = 14, kRightOff = 16;
constexpr int kLastHolder = 18;
constexpr int kCentreLamp = 5;  // lamp number i is arrow(i + 5)
constexpr int16_t kMaxLevel = 5;

// Frame mode, by zone k: the timer's interval, the step and the lamp level (range 2). From zone 7
// on the timer runs at 10 ms and the step grows with the zone (range 3).
struct FramePace {
  int intervalMs;
  int16_t step;
  int16_t level;
};
constexpr FramePace kFramePaces[] = {
    {100, 0, 0}, {500, 1, 0}, {300, 1, 1}, {200, 1, 2}, {100, 1, 3}, {50, 1, 4}, {20, 1, 5},
};
constexpr int kFastZone = 7;
constexpr int kFastIntervalMs = 10;
constexpr int kFastZonesPerLevel = 5;

struct Reading {
  int16_t level;
  int16_t range;
};

// The role swap: on a stopped movie (at a press: Stopped; at a release: WasStopped) the left and
// right buttons change places; a movie that is not "AVI" makes every button 2. Mapped 1 is speed
// mode.
int16_t MapButton(const Player& p, int button, int16_t stopped) {
  if (p.st.DeviceKind != QStringLiteral("AVI")) return ui::kRightButton;
  if (p.st.FileOpen == 1 && stopped == 1) {
    if (button == ui::kLeftButton) return ui::kRightButton;
    if (button == ui::kRightButton) return ui::kLeftButton;
  }
  return int16_t(button);
}

// A pointer offset in twips as fifteenths of a screen pixel: both rounded, then divided whole.
float FifteenthsOfPixel(float twips, int twipsPerPixel) {
  const double scaled = std::nearbyint(double(twips) * 15.0);
  if (twipsPerPixel <= 0 || !std::isfinite(scaled)) return 0;
  const double whole = std::trunc(scaled / twipsPerPixel);
  return float(std::clamp(whole, -2147483648.0, 2147483647.0));
}

void RecordPointer(Player& p, float x, float y) {
  p.st.DragX = FifteenthsOfPixel(x, ui::TwipsPerPixelX());
  p.st.DragY = FifteenthsOfPixel(y, ui::TwipsPerPixelY());
  if (p.win.form1) p.win.form1->DragOfDial = 0;
}

float OffsetX(const Player& p) { return p.st.DragX - kReferenceX; }

double Distance(const Player& p) {
  const double dx = double(p.st.DragX) - kReferenceX, dy = double(p.st.DragY) - kReferenceY;
  return std::sqrt(dx * dx + dy * dy);
}

// Shows a holder's picture on an image, unless it shows it already (the ticks come every 10 ms).
void ShowPicture(ui::Image& image, const ui::Image& holder) {
  if (image.Picture().cacheKey() != holder.Picture().cacheKey()) image.SetPicture(holder.Picture());
}

const ui::Image& RingPicture(const Form1& f, float dx) {
  if (dx >= kTilt) return f.ImgRight;
  if (dx <= -kTilt) return f.ImgLeft;
  return f.ImgCenter;
}

// Speed mode's tick: play in the drag's direction at the distance's speed.
Reading SpeedTick(Player& p, float dx, double d) {
  p.st.Reverse = dx > 0 ? 0 : 1;
  PlayMovie(p);
  const double zones = std::floor(d / kZone);
  const int32_t speed = int32_t(std::clamp(zones * kZone - 200, double(kSlowest), double(kFastest)));
  Reading r{};
  if (speed <= kNormal) {
    r.level = int16_t(std::clamp(int(std::floor(speed / 200.0 + 0.5)), 1, int(kMaxLevel)));
    r.range = 2;
  } else {
    r.level = int16_t(std::min(std::floor((speed - kNormal) / 200.0 + 0.5), double(kMaxLevel)));
    r.range = 3;
  }
  ShowSpeedInPanel(p, QString::number(speed));
  mci::mciExecute(QStringLiteral("set MovieFile speed ") + QString::number(speed));
  return r;
}

// Frame mode's tick: a step in the drag's direction (also of 0 frames), at the zone's pace.
Reading FrameTick(Player& p, Form1& f, float dx, double d) {
  const double whole = std::nearbyint(d);
  const int zone = whole >= double(INT16_MAX) * kZone ? INT16_MAX : int(whole) / kZone;
  FramePace pace{};
  Reading r{0, 2};
  if (zone < kFastZone) {
    pace = kFramePaces[zone];
    r.level = pace.level;
  } else {
    const int fast = std::min(zone - (kFastZone - 1), int(INT16_MAX));
    pace = {kFastIntervalMs, int16_t(fast), 0};
    r.level = int16_t(std::min(fast / kFastZonesPerLevel + 1, int(kMaxLevel)));
    r.range = 3;
  }
  f.TimerJog.SetInterval(pace.intervalMs);
  int16_t step = dx > 0 ? pace.step : int16_t(-pace.step);
  StepBy(p, step);
  return r;
}

}  // namespace

void ShuttleMouseDown(Player& p, int button, int /*shift*/, float x, float y) {
  Form1* f = p.win.form1;
  if (!f) return;
  f->RingPointerX = x, f->RingPointerY = y;
  if (f->TimerJog.Enabled()) return;  // locked: the press is ignored, its moves still count
  const int16_t mapped = MapButton(p, button, p.st.Stopped);
  p.st.ShuttleButton = mapped;
  f->ShuttlePressButton = int16_t(button);
  f->WasStopped = p.st.Stopped;
  p.st.SavedReverse = p.st.Reverse;
  p.st.ShuttleSpeedMode = mapped == ui::kLeftButton ? 1 : 0;
  if (p.st.FileOpen == 1 && p.st.Stopped == 0) StopMovie(p);
  f->TimerJog.SetEnabled(true);
  RecordPointer(p, x, y);
}

void ShuttleMouseMove(Player& p, int button, int /*shift*/, float x, float y) {
  if (Form1* f = p.win.form1) f->RingPointerX = x, f->RingPointerY = y;
  if (button != 0) RecordPointer(p, x, y);
}

// The second press of a double click comes only as the double click: it takes hold of the ring as
// a press does, where the pointer was last seen, so that a quick second drag is not lost.
void ShuttleDblClick(Player& p) {
  if (Form1* f = p.win.form1) ShuttleMouseDown(p, ui::kLeftButton, 0, f->RingPointerX, f->RingPointerY);
}

void ShuttleMouseUp(Player& p, int button, int shift, float /*x*/, float /*y*/) {
  Form1* f = p.win.form1;
  if (!f || !f->TimerJog.Enabled()) return;
  if (shift == kShiftAlone) return;  // locked: the ticks go on with the last pointer
  // The press's own button ends the ring, also when a movie opened or closed meanwhile has
  // changed what the button maps to.
  const int16_t mapped = MapButton(p, button, f->WasStopped);
  if (mapped != p.st.ShuttleButton && button != f->ShuttlePressButton) return;
  f->TimerJog.SetEnabled(false);
  ShowPicture(f->Image2, f->ImgCenter);
  ShowShuttleLamps(p, 0, 1);
  if (p.st.FileOpen == 1 && p.st.ShuttleButton == ui::kLeftButton)
    mci::mciExecute(QStringLiteral("set MovieFile speed ") + QString::number(p.st.Speed));
  ShowSpeedInPanel(p, QString::number(p.st.Speed));
  p.st.Reverse = p.st.SavedReverse;
  if (p.st.FileOpen == 1) {
    if (f->WasStopped == 0) PlayMovie(p);
    else StopMovie(p);
  }
}

void ShuttleTimerTick(Player& p) {
  if (p.st.FileOpen == 1) ShuttleTick(p);
  else ShuttleIdleTick(p);
}

void ShuttleTick(Player& p) {
  Form1* f = p.win.form1;
  if (!f) return;
  const float dx = OffsetX(p);
  const double d = Distance(p);
  const Reading r = p.st.ShuttleSpeedMode == 1 ? SpeedTick(p, dx, d) : FrameTick(p, *f, dx, d);
  if (!p.win.form1) return;  // the window went away inside the commands
  ShowPicture(f->Image2, RingPicture(*f, dx));
  ShowShuttleLamps(p, dx <= -kTilt ? int16_t(-r.level) : r.level, r.range);
}

void ShuttleIdleTick(Player& p) {
  if (Form1* f = p.win.form1) ShowPicture(f->Image2, RingPicture(*f, OffsetX(p)));
}

void ShowShuttleLamps(Player& p, int16_t level, int16_t range) {
  Form1* f = p.win.form1;
  if (!f) return;
  const int l = std::clamp(int(level), -int(kMaxLevel), int(kMaxLevel));
  const int g = range;
  // The picture of lamp i (-5..5), as the number of the image it copies.
  auto pictureOf = [l, g](int i) {
    if (l < 0) {
      if (i < l) return g + 9;
      if (i < 0) return g + 10;
      return i == 0 ? kCentreOff : kRightOff;
    }
    if (i < 0) return kLeftOff;
    if (l == 0) return i == 0 ? g + 13 : kRightOff;
    if (i == 0) return kCentreOff;
    return i <= l ? g + 15 : g + 14;
  };
  for (int i = -kMaxLevel; i <= kMaxLevel; ++i) {
    const int source = pictureOf(i);
    if (source < 0 || source > kLastHolder) continue;  // a range outside 1..3 names no picture
    ShowPicture(*f->arrow[size_t(i + kCentreLamp)], *f->arrow[size_t(source)]);
  }
}

}  // namespace orb
