// The device's video windows: the decorated top-level window the movie plays in (titled with the
// file name, hidden until shown) and the borderless full-screen window. Both only paint the frame
// they are given, scaled to fill them; the full-screen one reports Esc and double clicks.
#pragma once

#include <functional>
#include <QWidget>

#include "platform/device/ff_util.h"
#include "platform/device/frame_image.h"

namespace dev {

class VideoView : public QWidget {
 public:
  explicit VideoView(bool fullScreen);
  void SetFrame(FramePtr frame);  // repaints with it
  // Runs when the full-screen window should give way to the normal one (Esc, double click).
  void SetOnLeave(std::function<void()> onLeave) { onLeave_ = std::move(onLeave); }

 protected:
  void paintEvent(QPaintEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void mouseDoubleClickEvent(QMouseEvent* event) override;

 private:
  FramePtr frame_;
  FrameConverter converter_;
  std::function<void()> onLeave_;
};

}  // namespace dev
