// A player with a real main window and menu form, the recording command backend and scripted
// dialogs that record what they were asked to show. Shared by the engine, panel and video tests.
#pragma once

#include <gtest/gtest.h>
#include <QImage>
#include <QStringList>
#include <vector>

#include "engine/engine.h"
#include "engine/player.h"
#include "mci/recorder.h"
#include "platform/scripted_dialogs.h"
#include "shell/form1.h"
#include "shell/form2.h"

namespace orb::testing {

// A picture of one colour, to tell the picture holders apart.
inline QImage Swatch(QRgb rgb) {
  QImage image(4, 4, QImage::Format_RGB32);
  image.fill(rgb);
  return image;
}

class PlayerFixture : public ::testing::Test {
 protected:
  PlayerFixture() {
    p.win.form1 = &f;
    p.win.form2 = &f2;
    f.ImgPlayOff.SetPicture(Swatch(qRgb(0, 0, 255)));
    f.ImgStopOff.SetPicture(Swatch(qRgb(255, 0, 0)));
    f.ImgCaptureOn.SetPicture(Swatch(qRgb(0, 255, 0)));
    f.ImgCaptureOff.SetPicture(Swatch(qRgb(0, 64, 0)));
    f.ImgAllOn.SetPicture(Swatch(qRgb(255, 255, 0)));
    f.ImgAllOff.SetPicture(Swatch(qRgb(64, 64, 0)));
    p.st.Stopped = 1;
    p.st.Speed = 1000;
  }
  // A movie counts as open, stopped, with a length in frames.
  void Opened(int32_t length = 1000, const QString& kind = QStringLiteral("AVI")) {
    p.st.FileOpen = 1;
    p.st.TotalLength = length;
    p.st.DeviceKind = kind;
  }

  // Gives a picture box one unit a pixel at the window's top left, with a persistent drawing, and
  // shows the window, since the drawing takes the box's size when the window is shown.
  void OneUnitPerPixel(ui::PictureBox& box, float width, float height) {
    box.Move(0, 0, width, height);
    box.SetAutoRedraw(true);
    box.SetScale(width, height);
    f.show();
  }

  bool Shows(const ui::Image& image, const ui::Image& holder) const {
    return image.Picture() == holder.Picture();
  }

  mci::Recorder rec;
  mci::ScopedBackend use{&rec};
  ui::ScriptedDialogs dialogs;
  ui::ScopedDialogs useDialogs{dialogs};
  Form1 f;
  Form2 f2;
  Player p;
};

}  // namespace orb::testing
