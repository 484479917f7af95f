// Placing and sizing the device's video window. Its rectangle lives in the device and is asked for
// afresh each time; the frame extras found at open stay unchanged by the size steps.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <iterator>

#include <QGuiApplication>
#include <QScreen>

#include "engine/engine.h"
#include "mci/mci.h"
#include "platform/screen.h"
#include "shell/form1.h"
#include "video/video.h"

namespace orb {
namespace {

// Where an anchor puts the window's top left corner, in halves of the free width and height
// (0: at the left or top edge, 1: centred, 2: at the right or bottom edge). Anchors follow the
// numeric keypad: 0 is 5, 1 is 7, 2 is 1, 3 is 9, 4 is 3, 5 is 8, 6 is 4, 7 is 2, 8 is 6.
struct Anchor {
  int halvesX, halvesY;
};
constexpr Anchor kAnchors[] = {
    {1, 1},  // 0 centre
    {0, 0},  // 1 top left
    {0, 2},  // 2 bottom left
    {2, 0},  // 3 top right
    {2, 2},  // 4 bottom right
    {1, 0},  // 5 top centre
    {0, 1},  // 6 middle left
    {1, 2},  // 7 bottom centre
    {2, 1},  // 8 middle right
};

// The buttons of the size bar by bar position u (fifteenths of a screen pixel from its left edge).
enum class SizeButton { None, Default, Smaller, Larger, FullScreen };
struct SizeBand {
  int32_t from, to;  // u, both included
  SizeButton button;
};
constexpr SizeBand kSizeBands[] = {
    {0, 200, SizeButton::Default},
    {201, 360, SizeButton::Smaller},
    {361, 510, SizeButton::Larger},
    {511, INT32_MAX, SizeButton::FullScreen},
};

constexpr double kSizeStep = 1.414;  // factor of one size step of the picture part

// Nearest whole number; an exact half goes to the even neighbour.
int32_t RoundEven(double v) { return int32_t(std::nearbyint(v)); }

// The left or top of an anchor: 0, half of the free room, or all of it.
int32_t AnchorOffset(int halves, int32_t free) {
  if (halves == 0) return 0;
  if (halves == 2) return free;
  return RoundEven(free / 2.0);
}

bool QueryWindowRect(WhereRect& rect) {
  QString answer;
  mci::mciSendStringA(QStringLiteral("where MovieFile window "), answer);
  return ReadWhere(answer, rect);
}

SizeButton SizeButtonAt(int32_t u) {
  for (const SizeBand& band : kSizeBands)
    if (band.from <= u && u <= band.to) return band.button;
  return SizeButton::None;
}

void RestoreDefaultSize(Player& p) {
  mci::mciExecute(QStringLiteral("put MovieFile window "));
  const int16_t wasStopped = p.st.Stopped;
  StopMovie(p);
  if (wasStopped == 0) PlayMovie(p);
}

// One size step of the picture part (the frame extras stay): factor 1/1.414 or 1.414. The steps
// have no limit of their own; a size beyond what a 32-bit number holds stops at its end.
int32_t StepSize(int32_t size, int32_t extra, bool larger) {
  const double picture = double(size) - extra;
  const double stepped = std::floor((larger ? picture * kSizeStep : picture / kSizeStep) + extra);
  return int32_t(std::clamp<double>(stepped, INT32_MIN, INT32_MAX));
}

void StepWindowSize(Player& p, bool larger) {
  WhereRect r;
  if (!QueryWindowRect(r)) return;  // no window to size (a sound-only device)
  const int32_t w = StepSize(r.w, p.st.FrameExtraX, larger);
  const int32_t h = StepSize(r.h, p.st.FrameExtraY, larger);
  const QString blank = QStringLiteral(" ");
  mci::mciExecute(QStringLiteral("put MovieFile window at ") + QString::number(r.x) + blank + QString::number(r.y) +
                  blank + QString::number(w) + blank + QString::number(h));
}

}  // namespace

namespace {

// The part of the primary screen that windows may cover (the screen without the desktop's panels),
// in pixels from the screen's origin.
QRect WorkArea() {
  const QRect screen(ui::ScreenLeftPixels(), ui::ScreenTopPixels(), ui::ScreenWidthPixels(),
                     ui::ScreenHeightPixels());
  const QScreen* primary = QGuiApplication::primaryScreen();
  if (!primary) return screen;
  const QRect whole = primary->geometry(), free = primary->availableGeometry();
  const QRect area = screen.adjusted(free.left() - whole.left(), free.top() - whole.top(),
                                     free.right() - whole.right(), free.bottom() - whole.bottom());
  return area.isValid() ? area : screen;
}

// A window whose picture does not fit the work area gets the largest picture of the same shape
// that does (the frame extras kept); one that fits keeps its size.
void FitIntoWorkArea(const Player& p, WhereRect& r) {
  const QRect area = WorkArea();
  const int64_t pictureW = int64_t(r.w) - p.st.FrameExtraX, pictureH = int64_t(r.h) - p.st.FrameExtraY;
  const int64_t roomW = int64_t(area.width()) - p.st.FrameExtraX, roomH = int64_t(area.height()) - p.st.FrameExtraY;
  if (pictureW <= 0 || pictureH <= 0 || roomW <= 0 || roomH <= 0) return;
  if (pictureW <= roomW && pictureH <= roomH) return;
  int64_t w = roomW, h = pictureH * roomW / pictureW;  // the width limits
  if (h > roomH) h = roomH, w = pictureW * roomH / pictureH;  // the height does
  r.w = int32_t(std::max<int64_t>(w, 1) + p.st.FrameExtraX);
  r.h = int32_t(std::max<int64_t>(h, 1) + p.st.FrameExtraY);
}

void PlaceWindow(Player& p, int16_t anchor, bool fit) {
  if (p.st.FileOpen == 0) return;
  if (anchor < 0 || anchor >= int16_t(std::size(kAnchors))) return;
  WhereRect r;
  if (!QueryWindowRect(r)) return;  // no window to place (a sound-only device)
  if (fit) FitIntoWorkArea(p, r);
  const int32_t screenW = RoundEven(double(ui::ScreenWidthTwips()) / ui::TwipsPerPixelX());
  const int32_t screenH = RoundEven(double(ui::ScreenHeightTwips()) / ui::TwipsPerPixelY());
  // On the primary screen, wherever it lies on the desktop.
  const int32_t x = ui::ScreenLeftPixels() + AnchorOffset(kAnchors[anchor].halvesX, screenW - r.w);
  const int32_t y = ui::ScreenTopPixels() + AnchorOffset(kAnchors[anchor].halvesY, screenH - r.h);
  const QString blank = QStringLiteral(" ");
  mci::mciExecute(QStringLiteral("put MovieFile window at ") + SignedText(x) + blank + SignedText(y) + blank +
                  SignedText(r.w) + blank + SignedText(r.h) + QStringLiteral(" wait "));
  if (p.win.form1) p.win.form1->activateWindow();
}

}  // namespace

void PlaceVideoWindow(Player& p, int16_t anchor) { PlaceWindow(p, anchor, false); }

// A movie larger than the work area opens at the largest size of its shape that fits, centred,
// so that its title bar is on the screen; the size steps start from there.
void PlaceOpenedVideoWindow(Player& p) { PlaceWindow(p, 0, true); }

void SizeVideoWindow(Player& p, int32_t u) {
  if (p.st.FileOpen == 0) return;
  p.st.FullScreen = 0;
  switch (SizeButtonAt(u)) {
    case SizeButton::Default: RestoreDefaultSize(p); break;
    case SizeButton::Smaller: StepWindowSize(p, false); break;
    case SizeButton::Larger: StepWindowSize(p, true); break;
    case SizeButton::FullScreen:
      p.st.FullScreen = 1;
      PlayMovie(p);
      break;
    case SizeButton::None: break;
  }
}

// The press's offset arrives in twips; the bar position is in fifteenths of a screen pixel, both
// operands rounded before the whole-number division.
void SizeBarMouseDown(Player& p, int /*button*/, int /*shift*/, float x, float /*y*/) {
  const int32_t twips15 = RoundEven(double(x) * 15);
  const int32_t perPixel = RoundEven(ui::TwipsPerPixelX());
  if (perPixel == 0) return;
  SizeVideoWindow(p, twips15 / perPixel);
}

}  // namespace orb
