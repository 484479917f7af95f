// The transport controls of the main window, by file.
#pragma once

#include <cstdint>

#include "engine/player.h"

namespace orb {

// volume.cpp: the stereo volume meter and its "L" and "R".
void DrawVolume(Player& p, int16_t channel, int16_t value);  // 0 scale, 1 left, 2 both, 3 right
void VolumeMouseDown(Player& p, int button, int shift, float x, float y);  // PicVol press
void VolumeMouseMove(Player& p, int button, int shift, float x, float y);  // PicVol move
void ClickVolLeft(Player& p);   // LblVolLeft: mute toggle of the left channel
void ClickVolRight(Player& p);  // LblVolRight

// sections.cpp: the "repeat" label.
void ClickRepeat(Player& p);  // Label7: turns whole-movie repeat on or off

}  // namespace orb
