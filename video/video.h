// The video window and the capture window, by file.
#pragma once

#include <cstdint>

#include "engine/player.h"

namespace orb {

// placement.cpp: placing and sizing the device's video window.
void PlaceVideoWindow(Player& p, int16_t anchor);  // anchors 0..8
void SizeVideoWindow(Player& p, int32_t u);        // u: position on the size bar
void SizeBarMouseDown(Player& p, int button, int shift, float x, float y);  // press on Image7

}  // namespace orb
