/*
 * Works out where a zoomed picture lies, draws the part of it that shows, and turns wheel and drag
 * events into zoom changes. PictureViewInput changes the PictureZoom it refers to and asks the
 * view to repaint; DrawZoomed takes its rectangle from such a PictureZoom. ZoomAt and Pan both
 * finish in Clamp, which fits the offset to the sizes they were given.
 */
#include "device/picture_view.h"

#include <QMouseEvent>
#include <QFont>
#include <QPainter>
#include <QWheelEvent>
#include <QWidget>
#include <algorithm>
#include <cmath>

namespace dev {

constexpr int kLastStep = int(std::size(kZoomSteps)) - 1;

QRectF PictureZoom::PictureRect(QRect fitted, QSize) const {
  if (!Zoomed()) return QRectF(fitted);
  return QRectF(offset_, QSizeF(fitted.size()) * Factor());
}

// Notes which fraction of the picture lies under `at`, then places the resized picture so that
// this fraction is there again. With an 800x600 picture filling its window and `at` (200, 150),
// the share is 0.25 each way; two steps in from the fitted size give 1600x1200 and an offset of
// (-200, -150).
void PictureZoom::ZoomAt(int steps, QPointF at, QRect fitted, QSize window) {
  // An empty rectangle would make the divisions below divide by zero.
  if (fitted.isEmpty()) return;
  const QRectF before = PictureRect(fitted, window);
  const QPointF share((at.x() - before.x()) / before.width(), (at.y() - before.y()) / before.height());
  step_ = std::clamp(step_ + steps, 0, kLastStep);
  const QSizeF size = QSizeF(fitted.size()) * Factor();
  offset_ = QPointF(at.x() - share.x() * size.width(), at.y() - share.y() * size.height());
  Clamp(fitted, window);
}

void PictureZoom::Pan(QPointF by, QRect fitted, QSize window) {
  if (!Zoomed()) return;
  offset_ += by;
  Clamp(fitted, window);
}

// A picture larger than the window covers it; a smaller side stays centred.
void PictureZoom::Clamp(QRect fitted, QSize window) {
  const QSizeF size = QSizeF(fitted.size()) * Factor();
  const auto axis = [](double offset, double picture, double room) {
    if (picture <= room) return (room - picture) / 2;
    // A 1200 wide picture in an 800 wide window keeps its offset between -400 and 0, which leaves
    // no gap at either side. A 600 wide one took the branch above and sits at 100.
    return std::clamp(offset, room - picture, 0.0);
  };
  offset_ = QPointF(axis(offset_.x(), size.width(), window.width()), axis(offset_.y(), size.height(), window.height()));
}

void DrawZoomed(QPainter& painter, const QImage& image, const PictureZoom& zoom, QRect fitted, QSize window) {
  const QRectF shown = zoom.PictureRect(fitted, window);
  if (image.isNull() || shown.isEmpty()) return;
  const double sx = shown.width() / image.width(), sy = shown.height() / image.height();
  // The whole source pixels that reach into the window, drawn where they fall: blocks, unsmoothed.
  const QRectF visible = shown.intersected(QRectF(QPointF(0, 0), QSizeF(window)));
  // Rounded outwards, so that a pixel cut by the window's edge is still included. With the
  // picture's left at -201 and sx 2, 100.5 becomes column 100, which is drawn from -1.
  const int x0 = std::max(0, int(std::floor((visible.left() - shown.left()) / sx)));
  const int y0 = std::max(0, int(std::floor((visible.top() - shown.top()) / sy)));
  const int x1 = std::min(image.width(), int(std::ceil((visible.right() - shown.left()) / sx)));
  const int y1 = std::min(image.height(), int(std::ceil((visible.bottom() - shown.top()) / sy)));
  if (x1 <= x0 || y1 <= y0) return;
  const QRect source(x0, y0, x1 - x0, y1 - y0);
  const QRectF target(shown.left() + x0 * sx, shown.top() + y0 * sy, source.width() * sx, source.height() * sy);
  painter.save();
  painter.setRenderHint(QPainter::SmoothPixmapTransform, zoom.Factor() < 2);
  painter.drawImage(target, image, QRectF(source));
  painter.restore();
}

void DrawFacts(QPainter& painter, QRect area, const QString& facts) {
  if (facts.isEmpty() || area.isEmpty()) return;
  painter.save();
  QFont font(QStringLiteral("Monospace"));
  font.setStyleHint(QFont::TypeWriter);
  // An area 270 high gives 15 pixels; heights below 162 stay at 9 and those above 288 at 16.
  font.setPixelSize(std::clamp(area.height() / 18, 9, 16));
  painter.setFont(font);
  const int margin = font.pixelSize() / 2;
  const QRect text = painter.fontMetrics().boundingRect(area, Qt::AlignLeft | Qt::AlignTop, facts)
                         .translated(margin * 2, margin * 2);
  painter.fillRect(text.adjusted(-margin, -margin / 2, margin, margin / 2), QColor(0, 0, 0, 170));
  painter.setPen(Qt::white);
  painter.drawText(text, Qt::AlignLeft | Qt::AlignTop, facts);
  painter.restore();
}

// The view owns this object as its parent, while `zoom` is only referred to and must outlive it.
PictureViewInput::PictureViewInput(QWidget* view, PictureZoom& zoom, std::function<QRect()> fitted)
    : QObject(view), view_(view), zoom_(zoom), fitted_(std::move(fitted)) {
  view->installEventFilter(this);
}

bool PictureViewInput::eventFilter(QObject* watched, QEvent* event) {
  if (watched != view_) return false;
  switch (event->type()) {
    case QEvent::Wheel: {
      auto* e = static_cast<QWheelEvent*>(event);
      if (!(e->modifiers() & Qt::ControlModifier)) return false;  // the plain wheel is the window's
      // Qt reports 120 for one notch of a common wheel, so 240 is two steps.
      const int notches = e->angleDelta().y() / 120;
      if (notches == 0) return true;
      zoom_.ZoomAt(notches, e->position(), fitted_(), view_->size());
      view_->update();
      return true;
    }
    case QEvent::MouseButtonPress: {
      auto* e = static_cast<QMouseEvent*>(event);
      if (e->button() != Qt::MiddleButton || !zoom_.Zoomed()) return false;
      panning_ = true;
      last_ = e->position();
      view_->setCursor(Qt::ClosedHandCursor);
      return true;
    }
    case QEvent::MouseMove: {
      if (!panning_) return false;
      auto* e = static_cast<QMouseEvent*>(event);
      zoom_.Pan(e->position() - last_, fitted_(), view_->size());
      last_ = e->position();
      view_->update();
      return true;
    }
    case QEvent::MouseButtonRelease: {
      auto* e = static_cast<QMouseEvent*>(event);
      // Releasing another button during a drag does not end it.
      if (!panning_ || e->button() != Qt::MiddleButton) return false;
      panning_ = false;
      view_->unsetCursor();
      return true;
    }
    case QEvent::Resize:
      // A pan by nothing only runs Clamp again, with the event's new size, because the old offset
      // could leave a gap in a larger window.
      if (zoom_.Zoomed()) zoom_.Pan(QPointF(), fitted_(), static_cast<QResizeEvent*>(event)->size());
      return false;
    default:
      return false;
  }
}

}  // namespace dev
