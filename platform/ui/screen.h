// The screen: twips per pixel and size.
#pragma once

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

}  // namespace ui
