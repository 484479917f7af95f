/*
 * Gives the primary screen's place and size in pixels, and its size in twips as pixels times the
 * factor of that axis. Each call asks for the screen anew, so a changed primary screen shows at
 * the next call. An override, while set, replaces the factor taken from the dpi.
 */
#include "platform/ui/screen.h"

#include <cmath>
#include <QGuiApplication>
#include <QScreen>

namespace ui {
namespace {

constexpr double kTwipsPerInch = 1440.0;

int overrideTx = 0;  // 0: use the screen's own factor
int overrideTy = 0;

QScreen* PrimaryScreen() { return QGuiApplication::primaryScreen(); }

// round(1440 / dpi) as a whole number; 15 (96 dpi) when there is no screen.
int FactorFromDpi(double dpi) {
  if (dpi <= 0) return 15;
  // 110 dpi gives 13.09 and so 13. Above 2880 dpi the rounding would reach 0; the lower bound
  // keeps the factor at 1.
  return std::max(1, int(std::lround(kTwipsPerInch / dpi)));
}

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
  // Zero or less clears the override of that axis alone.
  overrideTx = tx > 0 ? tx : 0;
  overrideTy = ty > 0 ? ty : 0;
}

int ScreenWidthPixels() {
  QScreen* s = PrimaryScreen();
  return s ? s->geometry().width() : 0;
}

int ScreenHeightPixels() {
  QScreen* s = PrimaryScreen();
  return s ? s->geometry().height() : 0;
}

int ScreenLeftPixels() {
  QScreen* s = PrimaryScreen();
  return s ? s->geometry().x() : 0;
}

int ScreenTopPixels() {
  QScreen* s = PrimaryScreen();
  return s ? s->geometry().y() : 0;
}

int ScreenWidthTwips() { return ScreenWidthPixels() * TwipsPerPixelX(); }
int ScreenHeightTwips() { return ScreenHeightPixels() * TwipsPerPixelY(); }

}  // namespace ui
