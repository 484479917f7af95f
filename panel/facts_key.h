// U shows the frame facts in the video window's corner (and hides them); Shift+U shows them in
// captures and on the clipboard too.
#pragma once

#include "engine/player.h"

namespace orb {

// True when the key was U with no modifier but Shift (a movie open).
bool FactsKeyDown(Player& p, int code, int shift);

}  // namespace orb
