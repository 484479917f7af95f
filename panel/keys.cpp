// The main window's keys: its key preview turns each key into the handler of the control that does
// the job (raised with the fixed button and place a mouse would give) or into an operation. Z, X,
// C and V hold the transport buttons while they are down; Space holds the shuttle ring and the
// arrow keys move its pointer; F1 to F12 set the speed through the control panel's speed bar.
#include <cmath>
#include <initializer_list>

#include "engine/engine.h"
#include "mci/mci.h"
#include "panel/facts_key.h"
#include "panel/goto_entry.h"
#include "panel/panel.h"
#include "platform/keys.h"
#include "platform/screen.h"
#include "shell/form1.h"
#include "shell/shell.h"
#include "sidewindows/form_control.h"
#include "sidewindows/export_window.h"
#include "sidewindows/sidewindows.h"
#include "video/video.h"

namespace orb {
namespace {

constexpr int kNoShift = 0, kShiftAlone = 1;
constexpr float kButtonX = 10, kButtonY = 10;  // where the synthetic presses land on a button

// The virtual pointer of the ring held by Space: 100 right of the reference point, the slowest zone.
constexpr float kShuttleStartX = 650, kShuttleStartY = 200;

void Raise(const ui::Handler& handler) {
  if (handler) handler();
}
void Raise(const ui::MouseHandler& handler, int button, int shift, float x, float y) {
  if (handler) handler(button, shift, x, y);
}

// ---- Keys that need no movie in this handler --------------------------------------------------

struct DirectKey {
  int code;
  void (*act)(Player& p, Form1& f);
};
const DirectKey kDirectKeys[] = {
    {'Q', [](Player&, Form1& f) { Raise(f.Label2.DblClick); }},  // quit
    {'I', [](Player&, Form1& f) { f.Minimize(); }},
    {'O', [](Player&, Form1& f) { Raise(f.Label4.DblClick); }},  // open a file
    {'M', [](Player&, Form1& f) { Raise(f.Label2.MouseUp, ui::kRightButton, kNoShift, 1, 1); }},  // menu
    {'N', [](Player&, Form1& f) { Raise(f.Label5.Click); }},     // "Now"/"Rem"
    {'T', [](Player&, Form1& f) { Raise(f.Label6.Click); }},     // "Frame"/"Time"
    {'R', [](Player&, Form1& f) { Raise(f.Label7.Click); }},     // "repeat"
    {ui::kVkComma, [](Player&, Form1& f) { Raise(f.Image5.DblClick); }},   // to the first frame
    {ui::kVkPeriod, [](Player&, Form1& f) { Raise(f.Image6.DblClick); }},  // to the last frame
    {'0', [](Player& p, Form1&) { ApplyStyleMode(p, 0); }},
    {ui::kVkHalfWidth, [](Player& p, Form1&) { ApplyStyleMode(p, 0); }},
    {ui::kVkFullWidth, [](Player& p, Form1&) { ApplyStyleMode(p, 0); }},
    {'1', [](Player& p, Form1&) { ApplyStyleMode(p, 1); }},
    {'2', [](Player& p, Form1&) { ApplyStyleMode(p, 2); }},
    {'3', [](Player& p, Form1&) { ApplyStyleMode(p, 3); }},
    {'4', [](Player& p, Form1&) { ApplyStyleMode(p, 4); }},
    {'5', [](Player& p, Form1&) { ApplyStyleMode(p, 5); }},
};

// The held keys: each holds a transport button from its first key-down to its key-up; the
// auto-repeated key-downs between are ignored.
struct HeldKey {
  int code;
  int16_t Form1::*held;
  ui::Image Form1::*button;
  bool passesShift;  // the press carries the key's modifier state (Shift makes the wind a jump)
};
const HeldKey kHeldKeys[] = {
    {'Z', &Form1::RewindKeyHeld, &Form1::Image5, true},
    {'X', &Form1::ReverseKeyHeld, &Form1::ImgRplayButton, false},
    {'C', &Form1::PlayKeyHeld, &Form1::Image4, false},
    {'V', &Form1::ForwardKeyHeld, &Form1::Image6, true},
};

const HeldKey* FindHeldKey(int code) {
  for (const HeldKey& k : kHeldKeys)
    if (k.code == code) return &k;
  return nullptr;
}

bool NoMovieKey(Player& p, Form1& f, int code, int shift) {
  for (const DirectKey& k : kDirectKeys) {
    if (k.code != code) continue;
    k.act(p, f);
    return true;
  }
  if (const HeldKey* k = FindHeldKey(code)) {
    if (f.*k->held == 1) return true;
    Raise((f.*k->button).MouseDown, ui::kLeftButton, k->passesShift ? shift : kNoShift, kButtonX, kButtonY);
    if (p.win.form1 == &f) f.*k->held = 1;
    return true;
  }
  return false;
}

// ---- Arrow keys and Space ---------------------------------------------------------------------

struct ArrowKey {
  int code;
  int16_t step;         // StepBy while the ring is not held
  float shuttleMove;    // the virtual pointer's move while it is
};
constexpr ArrowKey kArrowKeys[] = {
    {ui::kVkLeft, -1, -100}, {ui::kVkRight, 1, 100}, {ui::kVkUp, 10, 400}, {ui::kVkDown, -10, -400},
};

const ArrowKey* FindArrowKey(int code) {
  for (const ArrowKey& k : kArrowKeys)
    if (k.code == code) return &k;
  return nullptr;
}

void MoveKeyShuttle(Form1& f, int shift) {
  Raise(f.Image2.MouseMove, ui::kLeftButton, shift, f.KeyShuttleX, f.KeyShuttleY);
}

// True when the key's handling ends here.
bool ArrowOrSpaceKey(Player& p, Form1& f, int code, int shift) {
  const ArrowKey* arrow = FindArrowKey(code);
  if (f.KeyShuttleActive == 0) {
    if (arrow) {
      int16_t step = arrow->step;
      StepBy(p, step);
      return true;
    }
    if (code != ui::kVkSpace) return false;
    f.KeyShuttleActive = 1;
    Raise(f.Image2.MouseDown, ui::kLeftButton, shift, kShuttleStartX, kShuttleStartY);
    f.KeyShuttleX = kShuttleStartX;
    f.KeyShuttleY = kShuttleStartY;
    return true;
  }
  if (arrow) f.KeyShuttleX += arrow->shuttleMove;
  MoveKeyShuttle(f, shift);
  return arrow || code == ui::kVkSpace;
}

// ---- Keys that act on an open movie -----------------------------------------------------------

// A press on the volume meter at a column and row (left channel row 25, right 125).
void PressVolume(Form1& f, int column, float row) {
  Raise(f.PicVol.MouseDown, ui::kLeftButton, kNoShift, float(column), row);
}

// A press on the size bar at bar position u: the column in twips, as the bar turns it back.
void PressSizeBar(Form1& f, int u) {
  const int column = int(std::lround(double(ui::TwipsPerPixelX()) * u)) / 15;
  Raise(f.Image7.MouseDown, ui::kLeftButton, kNoShift, float(column), 10);
}

// The picture zoomed in the video window; a device without windows keeps quiet about it.
void ZoomPicture(const char* how) {
  QString answer;
  mci::mciSendStringA(QStringLiteral("window MovieFile zoom ") + QLatin1String(how), answer);
}

struct MovieKey {
  std::initializer_list<int> codes;
  void (*act)(Player& p, Form1& f);
};
const MovieKey kMovieKeys[] = {
    {{'A'}, [](Player&, Form1& f) { Raise(f.Label8.Click); }},
    {{'E'}, [](Player&, Form1& f) { Raise(f.Label9.Click); }},
    {{'B'}, [](Player&, Form1& f) { Raise(f.Label10.Click); }},
    {{ui::kVkInsert}, [](Player&, Form1& f) { Raise(f.LblVolLeft.Click); }},
    {{ui::kVkDelete}, [](Player&, Form1& f) { Raise(f.LblVolRight.Click); }},
    {{ui::kVkHome}, [](Player& p, Form1& f) { PressVolume(f, p.st.VolLeft - 100, 25); }},
    {{ui::kVkPrior}, [](Player& p, Form1& f) { PressVolume(f, p.st.VolLeft + 100, 25); }},
    {{ui::kVkEnd}, [](Player& p, Form1& f) { PressVolume(f, p.st.VolRight - 100, 125); }},
    {{ui::kVkNext}, [](Player& p, Form1& f) { PressVolume(f, p.st.VolRight + 100, 125); }},
    {{'S', ui::kVkMultiply}, [](Player&, Form1& f) { Raise(f.ImageCapture.Click); }},
    {{'D', ui::kVkNumpad0}, [](Player&, Form1& f) { PressSizeBar(f, 100); }},  // own size
    {{'F', ui::kVkSubtract}, [](Player&, Form1& f) { PressSizeBar(f, 300); }},  // smaller
    {{'G', ui::kVkAdd}, [](Player&, Form1& f) { PressSizeBar(f, 400); }},       // larger
    {{'H', ui::kVkDecimal}, [](Player&, Form1& f) { PressSizeBar(f, 600); }},   // full screen
    {{'Y'}, [](Player& p, Form1&) { OpenGoToEntry(p); }},  // go to a frame, a time or a timecode
    {{ui::kVkBracketRight}, [](Player&, Form1&) { ZoomPicture("in"); }},   // ]
    {{ui::kVkBracketLeft}, [](Player&, Form1&) { ZoomPicture("out"); }},   // [
    {{ui::kVkBackslash}, [](Player&, Form1&) { ZoomPicture("whole"); }},   // \ the whole picture
    {{'W'}, [](Player& p, Form1&) { ExportSection(p); }},                      // export A-B
};

// The keypad's digits place the video window as they lie on the pad: 5 the centre, 7 top left ...
struct AnchorKey {
  int code;
  int16_t anchor;
};
constexpr AnchorKey kAnchorKeys[] = {
    {ui::kVkNumpad0 + 5, 0}, {ui::kVkNumpad0 + 7, 1}, {ui::kVkNumpad0 + 1, 2},
    {ui::kVkNumpad0 + 9, 3}, {ui::kVkNumpad0 + 3, 4}, {ui::kVkNumpad0 + 8, 5},
    {ui::kVkNumpad0 + 4, 6}, {ui::kVkNumpad0 + 2, 7}, {ui::kVkNumpad0 + 6, 8},
};

void MovieKeyDown(Player& p, Form1& f, int code) {
  for (const MovieKey& k : kMovieKeys) {
    for (int c : k.codes) {
      if (c != code) continue;
      k.act(p, f);
      return;
    }
  }
  for (const AnchorKey& k : kAnchorKeys) {
    if (k.code != code) continue;
    PlaceVideoWindow(p, k.anchor);
    return;
  }
}

// ---- Speed keys -------------------------------------------------------------------------------

constexpr int kSpeedKeys = 12;
constexpr int16_t kFirstBarValue = 100, kBarValueStep = 25;  // F1 100, F2 125 ... F12 375
constexpr int kFirstWideKey = 5;                            // F5 on need the "4000" range

// The bar's top now: the open panel's own, or the one of the range it opens with.
int SpeedBarTop(const Player& p) {
  if (const FormControl* panel = p.win.formControl) return panel->HScroll1.Max();
  const int range = p.st.ScrollWidthIndex >= 0 && p.st.ScrollWidthIndex <= 5 ? p.st.ScrollWidthIndex : 1;
  return (1000 << range) / 10;
}

void SpeedKey(Player& p, int code, int shift) {
  const int n = code - ui::kVkF1 + 1;  // 1..12
  const int16_t plain = int16_t(kFirstBarValue + kBarValueStep * (n - 1));
  if (shift != kNoShift && shift != kShiftAlone) return;
  const int16_t value = shift == kShiftAlone ? int16_t(10000 / plain) : plain;
  // F5 to F12 widen a bar whose top is below 400; F2 to F4 do so only where the bar cannot hold
  // their value (the range "1000", top 100), so that they always set the speed they name.
  const bool widen = shift == kNoShift && (n >= kFirstWideKey || SpeedBarTop(p) < value);
  SetSpeedBarFromKey(p, value, widen);
}

bool IsSpeedKey(int code) { return code >= ui::kVkF1 && code < ui::kVkF1 + kSpeedKeys; }

}  // namespace

void MainKeyDown(Player& p, int& keyCode, int shift) {
  Form1* f = p.win.form1;
  if (!f) return;
  const int code = keyCode;
  if (IsSpeedKey(code) && p.st.FileOpen == 1) return SpeedKey(p, code, shift);
  if (NoMovieKey(p, *f, code, shift)) return;
  if (ArrowOrSpaceKey(p, *f, code, shift)) return;
  if (p.st.FileOpen != 1) return;
  if (FactsKeyDown(p, code, shift)) return;
  MovieKeyDown(p, *f, code);
}

void MainKeyUp(Player& p, int& keyCode, int shift) {
  Form1* f = p.win.form1;
  if (!f) return;
  const int code = keyCode;
  switch (code) {
    case 'P': return FocusOrShowCaptureWindow(p);
    case 'J': return FocusOrShowControlPanel(p);
    case 'L': return FocusOrShowSettingWindow(p);
    case ui::kVkSpace:
      if (f->KeyShuttleActive != 1) return;
      f->KeyShuttleActive = 0;
      return Raise(f->Image2.MouseUp, ui::kLeftButton, shift, f->KeyShuttleX, f->KeyShuttleY);
    default:
      break;
  }
  // The release of a held key, once: a key-up whose key-down went to another window (or whose
  // hold already ended when the window lost the focus) releases nothing.
  const HeldKey* k = FindHeldKey(code);
  if (!k || f->*k->held != 1) return;
  f->*k->held = 0;
  Raise((f->*k->button).MouseUp, ui::kLeftButton, shift, kButtonX, kButtonY);
}

void MainKeysFocusLost(Player& p) {
  Form1* f = p.win.form1;
  if (!f) return;
  for (const HeldKey& k : kHeldKeys) {
    if (f->*k.held != 1) continue;
    f->*k.held = 0;
    Raise((f->*k.button).MouseUp, ui::kLeftButton, kNoShift, kButtonX, kButtonY);
    if (p.win.form1 != f) return;
  }
  if (f->KeyShuttleActive == 1) {
    f->KeyShuttleActive = 0;
    Raise(f->Image2.MouseUp, ui::kLeftButton, kNoShift, f->KeyShuttleX, f->KeyShuttleY);
  }
}

}  // namespace orb
