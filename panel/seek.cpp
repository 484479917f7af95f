// Picking a place in the movie directly: the seek bar Picture2, whose width in its own scale is the
// movie's length (its first pixel the start, its last the end), and the display boxes Text1 and Text2, over which a drag scrubs through the whole
// movie by the pointer's place on the screen. During a drag the movie stands; at its end play
// resumes if it was playing at the press.
#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/engine.h"
#include "panel/panel.h"
#include "platform/screen.h"
#include "shell/form1.h"

namespace orb {
namespace {

constexpr int kLeft = 1;

// A position in frames, to the nearest whole frame with halves to even, within the int32 range.
int32_t WholeFrame(double at) {
  if (std::isnan(at)) return 0;
  const double r = std::nearbyint(at);
  return int32_t(std::clamp(r, double(std::numeric_limits<int32_t>::min()),
                            double(std::numeric_limits<int32_t>::max())));
}

// The first press of a drag stops a playing movie and remembers whether it played. A second
// button pressed during the drag only seeks: the drag goes on until its last button is let go.
void BeginDrag(Player& p, int button) {
  PlayerState& st = p.st;
  const int16_t bit = int16_t(button & 7);
  if (st.DragButtons == 0 || (st.DragButtons & bit) != 0) {  // a new drag (or a lost release)
    st.DragButtons = 0;
    if (p.win.form1) p.win.form1->WasStopped = st.Stopped;
    if (st.Stopped == 0) StopMovie(p);
  }
  st.DragButtons = int16_t(st.DragButtons | bit);
}

// Play resumes once the drag's last button is up. A release without its press is no drag's end.
void EndDrag(Player& p, int button) {
  PlayerState& st = p.st;
  const int16_t bit = int16_t(button & 7);
  if ((st.DragButtons & bit) == 0) return;
  st.DragButtons = int16_t(st.DragButtons & ~bit);
  if (st.DragButtons != 0) return;
  const int16_t wasStopped = p.win.form1 ? p.win.form1->WasStopped : st.Stopped;
  if (wasStopped == 0) PlayMovie(p);
}

void Seek(Player& p, int32_t target) { SeekTo(p, target); }

// The seek bar's target: its pixels run from the start (the first) to the end (the last), as the
// display drag runs across the screen. A place in the bar's scale (frames across its whole width)
// is stretched by width / (width - 1), so that the last pixel, at length x (width - 1) / width in
// the scale, is the last frame.
int32_t BarTarget(Player& p, float x) {
  const int w = p.win.form1 ? p.win.form1->Picture2.width() : 0;
  if (w < 2) return WholeFrame(x);
  return WholeFrame(double(x) * double(w) / double(w - 1));
}

// The display drag's target: the pointer's place across the primary screen, from its leftmost
// pixel (the start) to its rightmost (the end), wherever the window stands.
int32_t ScreenTarget(Player& p, float boxLeft, float x) {
  const int tx = ui::TwipsPerPixelX();
  const double windowLeft = p.win.form1 ? double(p.win.form1->LeftTwips()) : 0.0;
  const double screenLeft = double(ui::ScreenLeftPixels()) * tx;
  const double s = double(x) + double(boxLeft) * tx + windowLeft - screenLeft;
  const double w = double(std::max(ui::ScreenWidthPixels() - 1, 1)) * tx;
  return WholeFrame(double(p.st.TotalLength) * (s / w));
}

}  // namespace

void SeekBarMouseDown(Player& p, int button, int, float x, float) {
  if (p.st.FileOpen != 1) return;
  BeginDrag(p, button);
  Seek(p, BarTarget(p, x));
}

void SeekBarMouseMove(Player& p, int button, int, float x, float) {
  if (p.st.FileOpen != 1 || (button & kLeft) == 0) return;
  Seek(p, BarTarget(p, x));
}

void SeekBarMouseUp(Player& p, int button, int, float, float) {
  if (p.st.FileOpen != 1) {
    p.st.DragButtons = 0;
    return;
  }
  EndDrag(p, button);
}

void DisplayMouseDown(Player& p, float boxLeft, int button, int, float x, float) {
  if (p.st.FileOpen != 1) return;
  BeginDrag(p, button);
  Seek(p, ScreenTarget(p, boxLeft, x));
}

void DisplayMouseMove(Player& p, float boxLeft, int button, int, float x, float) {
  if (p.st.FileOpen != 1 || (button & kLeft) == 0) return;
  Seek(p, ScreenTarget(p, boxLeft, x));
}

void DisplayMouseUp(Player& p, float, int button, int shift, float x, float y) {
  SeekBarMouseUp(p, button, shift, x, y);
}

}  // namespace orb
