// Zoom and pan of a video window's picture, for looking at pixels: steps up to 16 times, around a
// point of the window (the pointer for Ctrl and the wheel, the centre for the keys); from twice
// the fitted size on, every source pixel is drawn as a block of its colour (no smoothing). The
// middle button drags the zoomed picture. What the window draws changes; the frame (and so every
// capture) does not.
#pragma once

#include <QImage>
#include <QObject>
#include <QPointF>
#include <QRect>
#include <QRectF>
#include <QString>
#include <functional>

class QPainter;
class QWidget;

namespace dev {

constexpr double kZoomSteps[] = {1, 1.5, 2, 3, 4, 6, 8, 12, 16};  // times the fitted size

// Plain data: the zoom step and where the zoomed picture lies in the window.
class PictureZoom {
 public:
  double Factor() const { return kZoomSteps[step_]; }
  bool Zoomed() const { return step_ > 0; }
  // Steps in (+) or out (-), keeping the picture's point under `at` (window pixels) where it is.
  void ZoomAt(int steps, QPointF at, QRect fitted, QSize window);
  void Pan(QPointF by, QRect fitted, QSize window);
  void Reset() { step_ = 0; }
  // The zoomed picture's rectangle in the window (the fitted one when not zoomed).
  QRectF PictureRect(QRect fitted, QSize window) const;

 private:
  void Clamp(QRect fitted, QSize window);
  int step_ = 0;
  QPointF offset_;  // the zoomed picture's top left, window pixels
};

// Draws `image` (the picture at its display size) zoomed into the window: the source pixels that
// show, each a block. `fitted` is where the unzoomed picture lies.
void DrawZoomed(QPainter& painter, const QImage& image, const PictureZoom& zoom, QRect fitted, QSize window);

// The window's Ctrl+wheel and middle-button drags, seen before the window's own handlers; the
// other events go on to them.
class PictureViewInput : public QObject {
 public:
  PictureViewInput(QWidget* view, PictureZoom& zoom, std::function<QRect()> fitted);
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  QWidget* view_;
  PictureZoom& zoom_;
  std::function<QRect()> fitted_;
  bool panning_ = false;
  QPointF last_;
};

// The frame facts drawn in a corner of the picture (the window's, or a capture's when asked).
void DrawFacts(QPainter& painter, QRect area, const QString& facts);

}  // namespace dev
