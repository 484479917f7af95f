// Controls that show something and have no widget of their own: labels, images and frames.
#include <algorithm>
#include <QFontMetrics>
#include <QPainter>

#include "platform/colors.h"
#include "platform/controls.h"

namespace ui {

// ---------------------------------------------------------------------------------------------
// Label

Label::Label(QWidget* parent) : Control(parent) {}

void Label::SetCaption(const QString& text) {
  if (caption_ == text) return;
  caption_ = text;
  update();
}

void Label::SetTransparent(bool transparent) {
  transparent_ = transparent;
  update();
}

void Label::SetAlignment(Qt::Alignment a) {
  align_ = a;
  update();
}

namespace {

// The stand-in fonts run a little wider than the faces the skin was laid out for: a one-line caption
// that would not fit is drawn narrower (down to 75 %) rather than cut off by the control beside it.
// Returns the rectangle to draw in, in the painter's narrowed coordinates.
QRectF FitCaption(QPainter& p, const QString& caption, const QRect& box) {
  if (caption.contains(QLatin1Char('\n')) || box.width() <= 0) return box;
  const int advance = QFontMetrics(p.font()).horizontalAdvance(caption);
  if (advance <= box.width()) return box;
  const qreal factor = std::max(0.75, qreal(box.width()) / advance);
  p.scale(factor, 1.0);
  return QRectF(box.left() / factor, box.top(), box.width() / factor, box.height());
}

}  // namespace

// The caption wraps at word breaks; a disabled label shows it engraved in grey.
void Label::paintEvent(QPaintEvent*) {
  QPainter p(this);
  if (!transparent_) p.fillRect(rect(), ColorFromRef(back_));
  p.setFont(font());
  const QRectF box = FitCaption(p, caption_, rect());
  Qt::Alignment a = align_;
  if (!(a & Qt::AlignVertical_Mask)) a |= Qt::AlignTop;
  if (!(a & Qt::AlignHorizontal_Mask)) a |= Qt::AlignLeft;
  const int flags = int(a) | Qt::TextWordWrap;
  if (!isEnabled()) {
    p.setPen(QColor(255, 255, 255));
    p.drawText(box.translated(1, 1), flags, caption_);
    p.setPen(QColor(128, 128, 128));
  } else {
    p.setPen(ColorFromRef(fore_));
  }
  p.drawText(box, flags, caption_);
}

// ---------------------------------------------------------------------------------------------
// Image

Image::Image(QWidget* parent) : Control(parent) {}

void Image::SetPicture(const QImage& picture) {
  picture_ = picture;
  if (!picture.isNull()) {
    width_ = picture.width() * UnitsPerPixel();
    height_ = picture.height() * UnitsPerPixelY();
    Reposition();
  }
  update();
}

void Image::paintEvent(QPaintEvent*) {
  if (picture_.isNull()) return;
  QPainter p(this);
  p.drawImage(0, 0, picture_);
}

// ---------------------------------------------------------------------------------------------
// Frame

Frame::Frame(QWidget* parent) : Control(parent) {}

void Frame::SetCaption(const QString& text) {
  caption_ = text;
  update();
}

// An etched box whose caption interrupts the top line near the left.
void Frame::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.fillRect(rect(), ColorFromRef(back_));
  p.setFont(font());
  const QFontMetrics fm(font());
  const int lineY = fm.height() / 2;
  const QRect box(0, lineY, width() - 1, height() - lineY - 1);
  const QColor base = ColorFromRef(back_);
  // The etched line in shades of the face; on a dark face, in the system's grey and white.
  const bool dark = base.lightness() < 64;
  p.setPen(dark ? QColor(128, 128, 128) : base.darker(150));
  p.drawRect(box.adjusted(0, 0, -1, -1));
  p.setPen(dark ? QColor(255, 255, 255) : base.lighter(150));
  p.drawRect(box.adjusted(1, 1, 0, 0));
  if (caption_.isEmpty()) return;
  const int textW = fm.horizontalAdvance(caption_);
  const QRect textRect(8, 0, textW + 4, fm.height());
  p.fillRect(textRect, base);
  p.setPen(isEnabled() ? ColorFromRef(fore_) : QColor(128, 128, 128));
  p.drawText(textRect, Qt::AlignCenter, caption_);
}

}  // namespace ui
