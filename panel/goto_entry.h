// The go-to entry: Y opens a small line over the position display; a frame number, a time or a
// timecode typed there and Enter seek exactly there, Escape leaves everything as it was.
#pragma once

#include <QString>

#include "engine/player.h"

class QLineEdit;

namespace orb {

void OpenGoToEntry(Player& p);  // with a movie open; the entry takes the focus
// The entry while it is open, or null.
QLineEdit* GoToEntry(const Player& p);
// Enter in the entry: seeks to what it holds and closes it, true; a text that names no place of
// the movie is refused: the entry turns back to the position it opened with and stays, false.
bool EnterGoTo(Player& p);
void CloseGoToEntry(Player& p);  // Escape: nothing changes

}  // namespace orb
