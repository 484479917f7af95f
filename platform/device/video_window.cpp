/*
 * Keeps the latest frame and converts it to the widget's current size at each paint, while Esc and
 * double clicks go to a callback that may be unset.
 */
#include "platform/device/video_window.h"

#include <QKeyEvent>
#include <QPainter>

namespace dev {

VideoView::VideoView(bool fullScreen)
    : QWidget(nullptr, fullScreen ? Qt::Window | Qt::FramelessWindowHint : Qt::Window) {
  // Qt no longer erases the background before a paint, so paintEvent must cover the widget itself,
  // hence its black fill without an image.
  setAttribute(Qt::WA_OpaquePaintEvent);
  setAutoFillBackground(false);
  if (fullScreen) setCursor(Qt::BlankCursor);
}

void VideoView::SetFrame(FramePtr frame) {
  if (frame == frame_) return;
  frame_ = std::move(frame);
  if (isVisible()) update();
}

void VideoView::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  const QImage image = frame_ ? converter_.ToImage(*frame_, size()) : QImage();
  if (image.isNull()) painter.fillRect(rect(), Qt::black);
  else painter.drawImage(0, 0, image);
}

void VideoView::keyPressEvent(QKeyEvent* event) {
  if (event->key() == Qt::Key_Escape && onLeave_) return onLeave_();
  QWidget::keyPressEvent(event);
}

void VideoView::mouseDoubleClickEvent(QMouseEvent* event) {
  if (onLeave_) return onLeave_();
  QWidget::mouseDoubleClickEvent(event);
}

}  // namespace dev
