// The device's video windows: the decorated top-level window the movie plays in (titled with the
// file name, hidden until shown) and the borderless full-screen window. Both paint the frame they
// are given at the picture's display aspect, as large as they allow, centred on black; the
// full-screen one reports Esc and double clicks and hides the pointer while it rests.
#pragma once

#include <QList>
#include <QMargins>
#include <QRect>
#include <QTimer>
#include <QWidget>
#include <functional>

#include "device/ff_util.h"
#include "device/frame_image.h"
#include "device/picture_scaler.h"
#include "device/picture_view.h"

namespace dev {

constexpr int kPointerRestMs = 1000;  // full screen hides a pointer left still this long
constexpr int kMaxWindowSide = 32767;  // the window system's largest coordinate

// Which of `screens` holds a window at `window`: the one with its centre, else the one it
// overlaps most; `primary` when it lies on none.
int ScreenHolding(QRect window, const QList<QRect>& screens, int primary);

class VideoView : public QWidget {
 public:
  explicit VideoView(bool fullScreen);
  void SetFrame(FramePtr frame);  // repaints with it
  // The pictures play shows next, the nearest first: converted to the window's size ahead, off
  // the UI thread, so that painting them only copies.
  void SetAhead(std::vector<FramePtr> ahead);
  // Pictures the window had to convert itself as it painted (the converting thread had not made
  // them at the size painted), since the window was made.
  int64_t PaintConversions() const { return paintConversions_; }
  // Runs with each new picture the window is given (for tools that follow what it shows).
  void SetOnFrame(std::function<void(const FramePtr&)> onFrame) { onFrame_ = std::move(onFrame); }
  // The pictures' display size and quarter turn.
  void SetShape(QSize display, int turn) {
    converter_.SetShape(display, turn);
    scaler_.SetShape(display, turn);
  }
  // Where the picture is drawn inside the window.
  QRect PictureRect() const { return FitInside(size(), converter_.Display()); }
  // The decorations the window manager adds around the inside; asked of the window system
  // before the window is first shown, so that they are known ahead of mapping.
  QMargins FrameMargins();
  // The outer rectangle with the decorations, shown or not.
  QRect OuterRect();
  // Places the window so that its outer rectangle is `outer` (the inside at least 1 x 1).
  void PlaceOuter(QRect outer);
  // Runs when the full-screen window should give way to the normal one (Esc, double click).
  void SetOnLeave(std::function<void()> onLeave) { onLeave_ = std::move(onLeave); }
  bool FullScreen() const { return fullScreen_; }
  // A window its user closed (its title bar's close button) is hidden; the next placing, sizing
  // or play shows it again. True when it did.
  bool ShowIfClosed();
  // Zoom for looking at pixels: steps in (+) or out (-) around the window's centre, or back to
  // the whole picture. Ctrl and the wheel zoom around the pointer, the middle button pans.
  void Zoom(int steps);
  void WholePicture();
  const PictureZoom& ZoomState() const { return zoom_; }
  // The frame facts in the picture's corner (none: empty).
  void SetFacts(const QString& facts);
  const QString& Facts() const { return facts_; }

 protected:
  void paintEvent(QPaintEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void mouseDoubleClickEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void showEvent(QShowEvent* event) override;
  void hideEvent(QHideEvent* event) override;
  void closeEvent(QCloseEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;

 private:
  void ShowPointer();
  // The size the picture is drawn from: the window's picture area, the display size when zoomed.
  QSize DrawnSize() const;
  // The frame at `size`: the converting thread's image, else converted here.
  QImage Picture(QSize size);
  void WantPictures();

  FramePtr frame_;
  FrameConverter converter_;
  PictureScaler scaler_;
  std::vector<FramePtr> ahead_;
  int64_t paintConversions_ = 0;
  std::function<void()> onLeave_;
  std::function<void(const FramePtr&)> onFrame_;
  bool fullScreen_;
  QTimer pointerRest_;  // full screen: hides the pointer when it runs out
  QMargins extents_;    // the window manager's decorations, as last learnt
  bool extentsKnown_ = false;
  bool closed_ = false;  // hidden by its user's close, not by the device
  PictureZoom zoom_;
  QString facts_;
  PictureViewInput* zoomInput_ = nullptr;  // owned by the window
};

}  // namespace dev
