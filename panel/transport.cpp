// The transport buttons: play/stop (Image4), reverse play (ImgRplayButton), rewind (Image5) and
// fast forward (Image6). Each button swaps its picture on press and release. The wind buttons
// wind at seven times normal speed while held with the left button on a movie that can play
// backwards, and jump by an eighth of the movie on every other press.
#include <algorithm>
#include <limits>

#include "engine/engine.h"
#include "panel/panel.h"
#include "mci/mci.h"
#include "shell/form1.h"
#include "sidewindows/sidewindows.h"

namespace orb {
namespace {

constexpr int kLeft = 1;
constexpr int32_t kWindSpeed = 7000;  // seven times normal speed

void Show(Player& p, ui::Image Form1::*button, ui::Image Form1::*holder) {
  if (Form1* f = p.win.form1) (f->*button).SetPicture((f->*holder).Picture());
}

bool CanWind(const PlayerState& st) { return st.DeviceKind == QLatin1String("AVI"); }

void SendSpeed(Player& p, int32_t speed) {
  mci::mciExecute(QStringLiteral("set MovieFile speed ") + QString::number(speed));
  ShowSpeedInPanel(p, QString::number(speed));
}

// What tells the rewind button from the forward button.
struct WindButton {
  int16_t PlayerState::*held;
  int16_t PlayerState::*button;
  int16_t PlayerState::*winding;
  int16_t PlayerState::*otherWinding;
  ui::Image Form1::*image;
  ui::Image Form1::*pressed;
  ui::Image Form1::*released;
  int16_t reverse;  // direction of the wind
  int sign;         // direction of the jump
};

constexpr WindButton kRewind{&PlayerState::RewindHeld,    &PlayerState::RewindButton,
                             &PlayerState::RewindWinding, &PlayerState::ForwardWinding,
                             &Form1::Image5,              &Form1::ImgTopOn,
                             &Form1::ImgTopOff,           1,
                             -1};
constexpr WindButton kForward{&PlayerState::ForwardHeld,    &PlayerState::ForwardButton,
                              &PlayerState::ForwardWinding, &PlayerState::RewindWinding,
                              &Form1::Image6,               &Form1::ImgLastOn,
                              &Form1::ImgLastOff,           0,
                              1};

// An eighth of the movie, kept within the step's 16-bit range on very long movies.
int16_t JumpStep(const PlayerState& st, int sign) {
  const int64_t step = int64_t(sign) * (st.TotalLength / 8);
  return int16_t(std::clamp<int64_t>(step, std::numeric_limits<int16_t>::min(),
                                     std::numeric_limits<int16_t>::max()));
}

void WindMouseDown(Player& p, const WindButton& w, int button, int shift) {
  PlayerState& st = p.st;
  if (st.*w.held == 1) return;
  st.*w.held = 1;
  st.*w.button = int16_t(button);
  st.*w.winding = 0;
  Show(p, w.image, w.pressed);
  if (st.FileOpen != 1) return;
  if (CanWind(st) && button == kLeft && shift == 0) {
    // While the other wind button winds, the state from before the first press stays saved.
    if (st.*w.otherWinding != 1) {
      st.SavedReverse = st.Reverse;
      if (p.win.form1) p.win.form1->WasStopped = st.Stopped;
    }
    st.*w.winding = 1;
    SendSpeed(p, kWindSpeed);
    st.Reverse = w.reverse;
    PlayMovie(p);
    return;
  }
  int16_t step = JumpStep(st, w.sign);
  StepBy(p, step);
}

void WindMouseUp(Player& p, const WindButton& w, int button) {
  PlayerState& st = p.st;
  if (st.*w.held == 0 || button != st.*w.button) return;
  st.*w.held = 0;
  Show(p, w.image, w.released);
  const bool wound = st.*w.winding == 1;
  st.*w.winding = 0;
  if (!wound || st.FileOpen != 1) return;
  SendSpeed(p, st.Speed);
  st.Reverse = st.SavedReverse;
  const int16_t wasStopped = p.win.form1 ? p.win.form1->WasStopped : st.Stopped;
  if (wasStopped == 1) StopMovie(p);
  else PlayMovie(p);
}

}  // namespace

void PlayMouseDown(Player& p, int button, int, float, float) {
  if (button == kLeft) Show(p, &Form1::Image4, &Form1::ImgPlayOn);
}

void PlayMouseUp(Player& p, int button, int, float, float) {
  if (button != kLeft) return;
  Show(p, &Form1::Image4, &Form1::ImgPlayOff);
  if (p.st.FileOpen != 1) return;
  if (p.st.Stopped == 1) {
    p.st.Reverse = 0;
    PlayMovie(p);
  } else {
    StopMovie(p);
  }
}

void ReverseMouseDown(Player& p, int button, int, float, float) {
  if (button == kLeft) Show(p, &Form1::ImgRplayButton, &Form1::ImgRplayOn);
}

void ReverseMouseUp(Player& p, int button, int, float, float) {
  if (button != kLeft) return;
  Show(p, &Form1::ImgRplayButton, &Form1::ImgRplayOff);
  if (p.st.FileOpen != 1 || !CanWind(p.st)) return;
  p.st.Reverse = 1;
  PlayMovie(p);
}

void RewindMouseDown(Player& p, int button, int shift, float, float) {
  WindMouseDown(p, kRewind, button, shift);
}
void RewindMouseUp(Player& p, int button, int, float, float) { WindMouseUp(p, kRewind, button); }
void ForwardMouseDown(Player& p, int button, int shift, float, float) {
  WindMouseDown(p, kForward, button, shift);
}
void ForwardMouseUp(Player& p, int button, int, float, float) { WindMouseUp(p, kForward, button); }

// Frame 1 is the first frame after the start position 0.
void RewindDblClick(Player& p) {
  if (p.st.FileOpen != 1) return;
  int32_t target = 1;
  SeekTo(p, target);
  if (p.st.Stopped == 0) PlayMovie(p);
}

// With repeat on, the poll sends a movie standing at its end back to the start: one frame short.
void ForwardDblClick(Player& p) {
  if (p.st.FileOpen != 1) return;
  int32_t target = p.st.RepeatOn == 1 ? p.st.TotalLength - 1 : p.st.TotalLength;
  SeekTo(p, target);
  if (p.st.Stopped == 0) PlayMovie(p);
}

}  // namespace orb
