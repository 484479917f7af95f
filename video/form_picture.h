// The capture window: a small sizable tool window with "Copy", "Capture" and "Save" above a white
// picture box that holds the captured frame in its persistent image. Its places are in pixels; it
// sees its keys before its controls.
#pragma once

#include "platform/controls.h"
#include "platform/dialogs.h"

namespace orb {

class FormPicture : public ui::Window {
  Q_OBJECT
 public:
  FormPicture();
  // The design's outer size; applied again once shown, when the window system's frame is known.
  void ApplyDesignSize();

  ui::Button Command1{this};        // "Copy"
  ui::Button Command2{this};        // "Capture"
  ui::Button Command3{this};        // "Save"
  ui::PictureBox PictureCapture{this};  // the captured frame
  ui::CommonDialog CommonDialog1;   // the save dialog
};

}  // namespace orb
