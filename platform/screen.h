// The screens: twips per pixel, the primary screen's place and size on the desktop, and bringing a
// window back onto a screen.
//
// Every place computed "on the screen" is relative to the primary screen's top-left corner, which
// need not be the desktop's (a primary monitor to the right of another): add ScreenLeft/Top to a
// place on the screen to get desktop coordinates, which is what windows are moved to.
#pragma once

#include <QList>
#include <QPoint>
#include <QRect>

namespace ui {

// Twips per pixel, whole numbers: round(1440 / logical dpi), 15 at 96 dpi.
int TwipsPerPixelX();
int TwipsPerPixelY();
// Tests may fix the factors (0 goes back to the screen's own).
void OverrideTwipsPerPixel(int tx, int ty);

// The primary screen's size in pixels and in twips (pixels x twips per pixel).
int ScreenWidthPixels();
int ScreenHeightPixels();
int ScreenWidthTwips();
int ScreenHeightTwips();
// The primary screen's top left corner on the desktop, in pixels (it need not be at 0, 0).
int ScreenLeftPixels();
int ScreenTopPixels();

// The primary screen's top-left corner on the desktop, in pixels and in twips.
int ScreenLeftPixels();
int ScreenTopPixels();
int ScreenLeftTwips();
int ScreenTopTwips();

// Every screen's place on the desktop, pixels; the primary one first.
QList<QRect> ScreenGeometries();
// Tests may give the desktop's screens (desktop pixels, the primary one first); an empty list goes
// back to the real screens.
void OverrideScreens(const QList<QRect>& screens);

// Where a window whose place on the desktop is `window` (pixels) belongs: where it is when some
// part of it lies on a screen; else (its screen is gone) on the primary screen, moved as little as
// keeps it whole there (to the screen's top-left corner when it is larger than the screen).
QPoint OntoAScreen(const QRect& window);

}  // namespace ui
