// The opening place of the side windows: remembered, anchored to the main window or to a corner
// of the screen, or the window's own default.
#include <algorithm>
#include <memory>
#include <QElapsedTimer>
#include <QTimer>

#include "platform/controls.h"
#include "platform/screen.h"
#include "shell/form1.h"
#include "sidewindows/settings_keys.h"
#include "video/video.h"

namespace orb {

namespace {

// Keeps [start, start + size) inside [from, from + room): the least move that does it, the start
// edge first when the window is larger than the room.
int KeepInside(int start, int size, int from, int room) {
  return std::max(from, std::min(start, from + room - size));
}

}  // namespace

ScreenTwips PrimaryScreenTwips() {
  const int tx = ui::TwipsPerPixelX(), ty = ui::TwipsPerPixelY();
  return {ui::ScreenLeftPixels() * tx, ui::ScreenTopPixels() * ty, ui::ScreenWidthTwips(),
          ui::ScreenHeightTwips()};
}

void PlaceSideWindow(Player& p, ui::Window& window, const SideWindowKeys& keys, int defaultLeft,
                     int defaultTop) {
  const QString anchorKey = QLatin1String(keys.anchor);
  const int x = ReadStoredTwips(QLatin1String(keys.x));
  const int y = ReadStoredTwips(QLatin1String(keys.y));
  const ScreenTwips s = PrimaryScreenTwips();
  int left = defaultLeft, top = defaultTop;
  if (StoredReadsAs(QLatin1String(keys.remember), 1)) {
    left = x;
    top = y;
  } else {
    const QString anchor = ReadStored(anchorKey).trimmed();
    Form1* main = p.win.form1;
    if (anchor == QLatin1String("1")) {
      left = (main ? main->LeftTwips() : s.left) + x;
      top = (main ? main->TopTwips() : s.top) + y;
    } else if (anchor == QLatin1String("2")) {
      left = s.left + x, top = s.top + y;
    } else if (anchor == QLatin1String("3")) {
      left = s.left + x, top = s.top + s.height - y;
    } else if (anchor == QLatin1String("4")) {
      left = s.left + s.width - x, top = s.top + y;
    } else if (anchor == QLatin1String("5")) {
      left = s.left + s.width - x, top = s.top + s.height - y;
    }
  }
  window.SetLeftTwips(left);
  window.SetTopTwips(top);
  KeepSideWindowOnScreen(window);
  FrameWhereMeantOnceFramed(window, false);
}

void FrameWhereMeantOnceFramed(ui::Window& window, bool outerSize) {
  static const char* const kName = "orbelle-frame-where-meant";
  // Framed already: places and outer sizes given now are the frame's.
  if (window.isVisible() && window.frameGeometry().size() != window.size()) return;
  if (QTimer* earlier = window.findChild<QTimer*>(QLatin1String(kName), Qt::FindDirectChildrenOnly)) delete earlier;
  struct Wait {
    int left, top;
    bool outerSize;
    QSize meant;  // the outer size given, in pixels: what the client area has been given so far
    QElapsedTimer sinceAsked, sinceShown;
  };
  auto wait = std::make_shared<Wait>(Wait{window.LeftTwips(), window.TopTwips(), outerSize, window.size(), {}, {}});
  wait->sinceAsked.start();
  auto* poll = new QTimer(&window);
  poll->setObjectName(QLatin1String(kName));
  poll->callOnTimeout(&window, [&window, poll, wait] {
    if (window.isVisible() && !wait->sinceShown.isValid()) wait->sinceShown.start();
    const bool framed = window.isVisible() && window.frameGeometry().size() != window.size();
    if (!framed) {
      // A frameless window, no window manager, or a window never shown: its place stays its own.
      if ((wait->sinceShown.isValid() && wait->sinceShown.elapsed() > 2000) || wait->sinceAsked.elapsed() > 10000)
        poll->deleteLater(), poll->stop();
      return;
    }
    poll->stop();
    poll->deleteLater();
    // The outer size given so far went to the client area: the frame now takes its share.
    if (wait->outerSize) {
      window.SetWidthTwips(wait->meant.width() * ui::TwipsPerPixelX());
      window.SetHeightTwips(wait->meant.height() * ui::TwipsPerPixelY());
    }
    window.SetLeftTwips(wait->left);
    window.SetTopTwips(wait->top);
    KeepSideWindowOnScreen(window);
  });
  poll->start(15);
}

void KeepSideWindowOnScreen(ui::Window& window) {
  const ScreenTwips s = PrimaryScreenTwips();
  if (s.width <= 0 || s.height <= 0) return;
  const int left = window.LeftTwips(), top = window.TopTwips();
  const int keptLeft = KeepInside(left, window.WidthTwips(), s.left, s.width);
  const int keptTop = KeepInside(top, window.HeightTwips(), s.top, s.height);
  if (keptLeft != left) window.SetLeftTwips(keptLeft);
  if (keptTop != top) window.SetTopTwips(keptTop);
}

void StoreSideWindowPlace(ui::Window& window, const SideWindowKeys& keys) {
  if (!StoredReadsAs(QLatin1String(keys.remember), 1)) return;
  WriteStored(QLatin1String(keys.x), QString::number(window.LeftTwips()));
  WriteStored(QLatin1String(keys.y), QString::number(window.TopTwips()));
}

}  // namespace orb
