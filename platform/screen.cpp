#include "platform/screen.h"

#include <algorithm>
#include <cmath>
#include <QGuiApplication>
#include <QScreen>

namespace ui {
namespace {

constexpr double kTwipsPerInch = 1440.0;

int overrideTx = 0;  // 0: use the screen's own factor
int overrideTy = 0;
QList<QRect> overrideScreens;  // empty: the real screens

QScreen* PrimaryScreen() { return QGuiApplication::primaryScreen(); }

// round(1440 / dpi) as a whole number; 15 (96 dpi) when there is no screen.
int FactorFromDpi(double dpi) {
  if (dpi <= 0) return 15;
  return std::max(1, int(std::lround(kTwipsPerInch / dpi)));
}

QRect PrimaryGeometry() {
  if (!overrideScreens.isEmpty()) return overrideScreens.front();
  QScreen* s = PrimaryScreen();
  return s ? s->geometry() : QRect();
}

// `from` moved into [low, high - size] as little as possible (to `low` when it cannot fit).
int Within(int from, int size, int low, int high) { return std::max(low, std::min(from, high - size)); }

}  // namespace

int TwipsPerPixelX() {
  if (overrideTx > 0) return overrideTx;
  QScreen* s = PrimaryScreen();
  return FactorFromDpi(s ? s->logicalDotsPerInchX() : 96.0);
}

int TwipsPerPixelY() {
  if (overrideTy > 0) return overrideTy;
  QScreen* s = PrimaryScreen();
  return FactorFromDpi(s ? s->logicalDotsPerInchY() : 96.0);
}

void OverrideTwipsPerPixel(int tx, int ty) {
  overrideTx = tx > 0 ? tx : 0;
  overrideTy = ty > 0 ? ty : 0;
}

int ScreenWidthPixels() { return PrimaryGeometry().width(); }
int ScreenHeightPixels() { return PrimaryGeometry().height(); }
int ScreenWidthTwips() { return ScreenWidthPixels() * TwipsPerPixelX(); }
int ScreenHeightTwips() { return ScreenHeightPixels() * TwipsPerPixelY(); }

int ScreenLeftPixels() { return PrimaryGeometry().left(); }
int ScreenTopPixels() { return PrimaryGeometry().top(); }
int ScreenLeftTwips() { return ScreenLeftPixels() * TwipsPerPixelX(); }
int ScreenTopTwips() { return ScreenTopPixels() * TwipsPerPixelY(); }

QList<QRect> ScreenGeometries() {
  if (!overrideScreens.isEmpty()) return overrideScreens;
  QList<QRect> screens;
  QScreen* primary = PrimaryScreen();
  if (primary) screens << primary->geometry();
  for (QScreen* s : QGuiApplication::screens())
    if (s != primary) screens << s->geometry();
  return screens;
}

void OverrideScreens(const QList<QRect>& screens) { overrideScreens = screens; }

QPoint OntoAScreen(const QRect& window) {
  const QList<QRect> screens = ScreenGeometries();
  if (screens.isEmpty()) return window.topLeft();
  for (const QRect& s : screens)
    if (s.intersects(window)) return window.topLeft();
  // Its screen is gone: onto the primary screen, moved as little as keeps it whole there.
  const QRect& primary = screens.front();
  return {Within(window.left(), window.width(), primary.left(), primary.left() + primary.width()),
          Within(window.top(), window.height(), primary.top(), primary.top() + primary.height())};
}

}  // namespace ui
