// The control panel's speed box TxtSpeed shows the speed in force while the panel is open: the
// wind buttons and the shuttle ring write their speeds into it, and the user's speed at their end.
#include "panel/panel.h"

namespace orb {

void ShowSpeedInControlPanel(Player& p, int32_t speed) {
  if (p.st.ControlOpen != 1) return;
  (void)speed;  // the control panel is not part of this build yet: there is no box to write
}

}  // namespace orb
