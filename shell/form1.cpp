#include "shell/form1.h"

namespace orb {

Form1::Form1() : ui::Window(ui::Scale::Pixels) {
  for (auto& a : arrow) a = new ui::Image(this);
  for (auto& f : ImgForm) f = new ui::Image(this);
}

Form1::~Form1() = default;

}  // namespace orb
