// The skin of the main window, drawn by code: every picture the panel shows or keeps in its hidden
// picture holders, and the mouse pointers of its controls. All sizes are in pixels; pictures are
// ARGB32 images (premultiplied), transparent where the panel or the desktop shows through.
#pragma once

#include <QImage>
#include <QPoint>

namespace orb::skin {

// backgrounds.cpp: the grey panel of each style mode, cut to its window outline, with its black
// display areas. Sizes: mode 0 100x250, 1 100x200, 2 and 3 100x100, 4 100x30, 5 275x100.
// Pixels outside the window outline are transparent.
QImage ModeBackground(int mode);
QSize ModeBackgroundSize(int mode);
constexpr QRgb kPanelGrey = 0xFF8A8C8C;  // the panel's face, red 138, green 140, blue 140

// buttons.cpp: the transport buttons, 23 pixels high. Pressed faces are moved 2 pixels right and
// down with a black band along their top and left edges.
QImage ReverseButton(bool pressed);  // 20x23, left-pointing triangle
QImage RewindButton(bool pressed);   // 11x23, bar and left-pointing triangle, rounded left side
QImage PlayButton(bool pressed);     // 30x23, right-pointing triangle
QImage StopButton(bool pressed);     // 30x23, square
QImage ForwardButton(bool pressed);  // 12x23, right-pointing triangle and bar, rounded right side

// symbols.cpp: the small pictures on black. `lit` draws the symbols in yellow (0x0000FFFF), else
// in dark yellow (0x00008080).
QImage SizeBar(bool lit);        // 50x12: own size, smaller, larger, full screen
QImage CaptureButton(bool lit);  // 15x12: a camera
// The shuttle lamps arrow(11)..arrow(18), 5x5 on black; other indexes give an empty picture.
QImage Lamp(int index);

// ring.cpp: the shuttle ring and the jog dial that sits inside it.
enum class RingTurn { Center, Left, Right };
QImage ShuttleRing(RingTurn turn);  // 77x80; Left is turned anticlockwise, Right clockwise
QImage JogDial();                   // 40x41, rounded square with a horizontal gradient
// Where the dial lies inside the ring, in whole pixels of the ring picture, in every mode.
constexpr QPoint kDialOffsetInRing{18, 24};

// cursors.cpp: the mouse pointers of the title, the ring, the dial, the seek bar and the display.
struct Cursor {
  QImage image;    // 32x32 ARGB
  QPoint hotSpot;  // pixel of the pointer's tip
};
Cursor TitleCursor();    // a grabbing hand: the title moves the window
Cursor RingCursor();     // a double arrow bent round a circle: turn the ring either way
Cursor DialCursor();     // a circular arrow: spin the dial
Cursor SeekCursor();     // a pointer over a bar with a marker: pick a place on the seek bar
Cursor DisplayCursor();  // a left-right double arrow: drag the position display

// icon.cpp: the program's icon (the version dialog and the desktop show the same picture), a
// square picture of any size in pixels, transparent round its rounded corners.
QImage ProgramIcon(int size);

}  // namespace orb::skin
