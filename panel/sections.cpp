// The "repeat" label of the section display: whole-movie repeat on and off.
#include "panel/panel.h"
#include "shell/form1.h"

namespace orb {
namespace {

constexpr uint32_t kRepeatOn = 0x0000FFFF;   // "repeat" while on: yellow
constexpr uint32_t kRepeatOff = 0x00008080;  // "repeat" while off: dim yellow

}  // namespace

void ClickRepeat(Player& p) {
  p.st.RepeatOn = p.st.RepeatOn != 0 ? 0 : 1;
  if (p.win.form1) p.win.form1->Label7.SetForeColor(p.st.RepeatOn ? kRepeatOn : kRepeatOff);
}

}  // namespace orb
