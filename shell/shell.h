// The main window shell, by file.
#pragma once

#include <array>
#include <cstdint>
#include <QPoint>

#include "engine/player.h"

namespace ui { class Control; }

namespace orb {

// layout.cpp: the six style modes.
void InitialLayout(Player& p);
void ApplyStyleMode(Player& p, int16_t mode);
void PlaceControl(ui::Control& control, float width, float height, float left, float top);
// Font sizes in points for the screen's twips per pixel tx.
struct FontSizes {
  int title;   // Label1, Label2
  int text;    // file name, display, marks, "L", "R"
  int repeat;  // Label7
};
FontSizes FontSizesFor(int tx);

// outline.cpp: the window outlines.
using Outline = std::array<QPoint, 10>;
extern const Outline kTallOutline;  // start-up and modes 0..3
extern const Outline kBarOutline;   // mode 4
extern const Outline kWideOutline;  // mode 5
void ApplyWindowOutline(Player& p, const Outline& outline);

}  // namespace orb
