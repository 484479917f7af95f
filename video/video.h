// The video window and the capture window, by file.
#pragma once

#include <cstdint>

#include "engine/player.h"

namespace ui { class Window; }

namespace orb {

// placement.cpp: placing and sizing the device's video window.
void PlaceVideoWindow(Player& p, int16_t anchor);  // anchors 0..8
void PlaceOpenedVideoWindow(Player& p);  // anchor 0, a window larger than the work area fitted into it
void SizeVideoWindow(Player& p, int32_t u);        // u: position on the size bar
void SizeBarMouseDown(Player& p, int button, int shift, float x, float y);  // press on Image7

// side_place.cpp: the opening place of the side windows.
// The stored keys of one side window: remember its place, its anchor, its two distances.
struct SideWindowKeys {
  const char* remember;  // "1": the place stored at the last close is used unchanged
  const char* anchor;    // "1" main window, "2".."5" the screen's corners, else the default
  const char* x;         // distances (or the stored place), twips
  const char* y;
};
// The primary screen's place and size in twips.
struct ScreenTwips {
  int left = 0, top = 0, width = 0, height = 0;
};
ScreenTwips PrimaryScreenTwips();
// Puts a side window at its opening place: the stored one, the one of its anchor, or the default
// (twips, on the desktop); the window is then kept wholly on the primary screen where it fits.
void PlaceSideWindow(Player& p, ui::Window& window, const SideWindowKeys& keys, int defaultLeft,
                     int defaultTop);
// A window placed (and, with `outerSize`, sized in outer twips) before it is first shown gets that
// place and size as its client area's: the window manager then frames it, the title bar above
// the place meant. Once the frame is known, this puts the frame at the place meant and, with
// `outerSize`, makes the frame the outer size given (the window's size when this is called). A
// window framed already needs nothing. PlaceSideWindow asks it for the place.
void FrameWhereMeantOnceFramed(ui::Window& window, bool outerSize);
// Moves a side window the least distance that puts it wholly on the primary screen (its top left
// corner on it when the window is larger than the screen).
void KeepSideWindowOnScreen(ui::Window& window);
// Stores the window's left and top (twips) as its two distances when its place is to be kept.
void StoreSideWindowPlace(ui::Window& window, const SideWindowKeys& keys);

// capture.cpp: the capture window FormPicture and the captured frame.
enum class CaptureFrom {
  CaptureButton,  // the main window's ImageCapture (and its keys): the focus goes back to it
  WindowButton,   // the capture window's "Capture" (and its A key): the focus stays there
};
// The current frame, at the size of the movie's picture, into the capture window (opened first
// when needed). Does nothing without an open movie.
void CaptureFrame(Player& p, CaptureFrom from);
// Shows the capture window without a capture (loading it first when needed) and gives the focus
// back to the main window: the pop-up menu, "/CAPTURE", and the P key while it is closed.
void ShowCaptureWindow(Player& p);
// The P key of the other windows: the focus to the capture window when it is open, else
// ShowCaptureWindow.
void FocusOrShowCaptureWindow(Player& p);
// Unloads the capture window if it is loaded: its place is stored when asked to, and the window
// with its picture is destroyed.
void UnloadCaptureWindow(Player& p);
void CopyCapture(Player& p);  // "Copy", C: the picture onto the clipboard
void SaveCapture(Player& p);  // "Save", S: the picture into a bitmap file chosen in the dialog
// The capture window's events (wired in startup/wiring.cpp).
void CaptureWindowLoad(Player& p);
void CaptureWindowUnload(Player& p);
void CaptureWindowKeyDown(Player& p, int& keyCode, int shift);
void CaptureWindowKeyUp(Player& p, int& keyCode, int shift);

}  // namespace orb
