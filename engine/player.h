// The context every operation receives: the one state record and the windows that exist.
#pragma once

#include "engine/player_state.h"

namespace orb {

class Form1;
class Form2;

// The windows of the run. A pointer is null while its window does not exist (before StartUp and
// after QuitAll has unloaded it); handlers that let events run check it before they go on.
struct Windows {
  Form1* form1 = nullptr;  // the main window
  Form2* form2 = nullptr;  // the menu form, never shown
};

struct Player {
  PlayerState st;
  Windows win;
};

}  // namespace orb
