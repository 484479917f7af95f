// The version dialog: the program's icon, name and version, and "OK". It is shown modal.
#pragma once

#include "platform/controls.h"

namespace orb {

class Form4 : public ui::Window {
  Q_OBJECT
 public:
  // `owner`: the main window, which the dialog stays with (no task-bar entry of its own).
  explicit Form4(QWidget* owner);
  ~Form4() override;

  ui::Frame Frame1{this};
  ui::Image Image1{&Frame1};   // the icon, 32 x 32 pixels
  ui::Label Label1{&Frame1};   // "Orbelle"
  ui::Label Label3{&Frame1};   // "Ver 2.30"
  ui::Button Command1{this};   // "OK"
};

}  // namespace orb
