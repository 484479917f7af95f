// The picture box: a user scale over its pixels and a persistent drawing kept in an image.
#include <cmath>
#include <QMetaObject>
#include <QPainter>
#include <QThread>

#include "platform/colors.h"
#include "platform/controls.h"
#include "platform/surfaces.h"

namespace ui {

// The box's entry in the surface registry: a media device draws its frames through it.
class SurfaceLink final : public DrawSurface {
 public:
  explicit SurfaceLink(PictureBox* box) : box_(box) {}
  QSize SurfaceSize() const override { return box_->size(); }
  void DrawFrame(const QImage& frame) override { box_->ShowFrame(frame); }
 private:
  PictureBox* box_;
};

namespace {

int Nearest(double v) { return int(std::floor(v + 0.5)); }

}  // namespace

PictureBox::PictureBox(QWidget* parent) : Control(parent), link_(new SurfaceLink(this)) {
  hdc_ = RegisterSurface(link_);
  PrepareSurface();
}

PictureBox::~PictureBox() {
  UnregisterSurface(hdc_);
  delete link_;
}

void PictureBox::SetScaleWidth(float w) { scaleW_ = w; }
void PictureBox::SetScaleHeight(float h) { scaleH_ = h; }
void PictureBox::SetAutoRedraw(bool on) { autoRedraw_ = on; }

void PictureBox::SetPicture(const QImage& picture) {
  picture_ = picture;
  update();
}

// User units -> pixels: x * pixel width / ScaleWidth (and the same for y).
QPointF PictureBox::ToPixels(QPointF units) const {
  const double sx = scaleW_ != 0 ? width() / double(scaleW_) : 0;
  const double sy = scaleH_ != 0 ? height() / double(scaleH_) : 0;
  return {units.x() * sx, units.y() * sy};
}

QPointF PictureBox::ToUnits(QPointF pixel) const {
  const double ux = width() > 0 ? scaleW_ / double(width()) : 0;
  const double uy = height() > 0 ? scaleH_ / double(height()) : 0;
  return {pixel.x() * ux, pixel.y() * uy};
}

QPoint PictureBox::ToPixelPoint(float x, float y) const {
  const QPointF p = ToPixels(QPointF(x, y));
  return {Nearest(p.x()), Nearest(p.y())};
}

// The drawing follows the box's pixel size; what was drawn stays at the top left. (A hidden box
// gets no resize events, so every drawing call checks the size first.)
void PictureBox::PrepareSurface() {
  const QSize size = QWidget::size().expandedTo(QSize(1, 1));
  if (surface_.size() == size) return;
  QImage next(size, QImage::Format_ARGB32_Premultiplied);
  next.fill(Qt::transparent);
  if (!surface_.isNull()) {
    QPainter p(&next);
    p.drawImage(0, 0, surface_);
  }
  surface_ = next;
}

void PictureBox::FillBox(float x1, float y1, float x2, float y2, uint32_t colorref) {
  PrepareSurface();
  const QPoint a = ToPixelPoint(x1, y1), b = ToPixelPoint(x2, y2);
  const QRect r(QPoint(std::min(a.x(), b.x()), std::min(a.y(), b.y())),
               QPoint(std::max(a.x(), b.x()), std::max(a.y(), b.y())));  // both corners included
  QPainter p(&surface_);
  p.fillRect(r, ColorFromRef(colorref));
  update();
}

void PictureBox::DrawLine(float x1, float y1, float x2, float y2, uint32_t colorref) {
  PrepareSurface();
  QPainter p(&surface_);
  p.setPen(QPen(ColorFromRef(colorref), 0));
  p.drawLine(ToPixelPoint(x1, y1), ToPixelPoint(x2, y2));
  update();
}

// Every pixel whose centre lies within the radius (converted with the x scale) of the centre.
void PictureBox::FillCircle(float x, float y, float radius, uint32_t colorref) {
  PrepareSurface();
  const QPointF c = ToPixels(QPointF(x, y));
  const double r = std::abs(ToPixels(QPointF(radius, 0)).x());
  const QRgb rgb = RgbFromColorRef(colorref) | 0xFF000000u;
  const int x0 = std::max(0, int(std::floor(c.x() - r))), x1 = std::min(surface_.width() - 1, int(std::ceil(c.x() + r)));
  const int y0 = std::max(0, int(std::floor(c.y() - r))), y1 = std::min(surface_.height() - 1, int(std::ceil(c.y() + r)));
  for (int py = y0; py <= y1; ++py) {
    for (int px = x0; px <= x1; ++px) {
      const double dx = px + 0.5 - c.x(), dy = py + 0.5 - c.y();
      if (dx * dx + dy * dy <= r * r) surface_.setPixel(px, py, rgb);
    }
  }
  update();
}

void PictureBox::Cls() {
  PrepareSurface();
  surface_.fill(Qt::transparent);
  update();
}

QImage PictureBox::Snapshot() const {
  QImage shot(QWidget::size().expandedTo(QSize(1, 1)), QImage::Format_RGB32);
  shot.fill(ColorFromRef(back_));
  QPainter p(&shot);
  if (!picture_.isNull()) p.drawImage(0, 0, picture_);
  p.drawImage(0, 0, surface_);
  return shot;
}

// A frame from a media device: scaled over the whole drawing (on the UI thread).
void PictureBox::ShowFrame(const QImage& frame) {
  if (QThread::currentThread() != thread()) {
    QMetaObject::invokeMethod(this, [this, frame] { ShowFrame(frame); }, Qt::QueuedConnection);
    return;
  }
  PrepareSurface();
  QPainter p(&surface_);
  p.setRenderHint(QPainter::SmoothPixmapTransform);
  p.setCompositionMode(QPainter::CompositionMode_Source);
  p.drawImage(surface_.rect(), frame);
  update();
}

void PictureBox::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.fillRect(rect(), ColorFromRef(back_));
  if (!picture_.isNull()) p.drawImage(0, 0, picture_);
  p.drawImage(0, 0, surface_);
}

void PictureBox::resizeEvent(QResizeEvent* e) {
  PrepareSurface();
  Control::resizeEvent(e);
}

}  // namespace ui
