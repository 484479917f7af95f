// The transport buttons: a row of segments of one pill-shaped key, each with a vertical gradient
// face, a black frame and an engraved symbol.
#include <QPainterPath>

#include "skin/paint.h"
#include "skin/skin.h"

namespace orb::skin {

namespace {

constexpr int kHeight = 23;
constexpr double kEndRadius = 7.5;  // rounding of the row's two ends, pixels
constexpr int kPressShift = 2;      // a pressed face moves this far right and down

enum class RoundSide { None, Left, Right };

// The button's outline: a rectangle, its left or right end rounded.
QPainterPath Silhouette(int width, RoundSide side) {
  QPainterPath path;
  const QRectF box(0, 0, width, kHeight);
  if (side == RoundSide::None) {
    path.addRect(box);
    return path;
  }
  QPainterPath round;
  round.addRoundedRect(box.adjusted(side == RoundSide::Left ? 0 : -20, 0,
                                    side == RoundSide::Right ? 0 : 20, 0),
                       kEndRadius, kEndRadius);
  QPainterPath clip;
  clip.addRect(box);
  return round.intersected(clip);
}

QLinearGradient FaceGradient() {
  QLinearGradient g(0, 0, 0, kHeight);
  g.setColorAt(0.00, QColor::fromRgb(Grey(232)));
  g.setColorAt(0.12, QColor::fromRgb(Grey(206)));
  g.setColorAt(0.50, QColor::fromRgb(Grey(138)));
  g.setColorAt(0.85, QColor::fromRgb(Grey(52)));
  g.setColorAt(1.00, QColor::fromRgb(Grey(18)));
  return g;
}

// The symbol cut into the face: its upper edges in shadow, its lower edges catching the light.
void Engrave(QPainter& painter, const QPainterPath& symbol) {
  painter.setBrush(QColor(255, 255, 255, 190));
  painter.drawPath(symbol.translated(0.5, 1.0));
  painter.setBrush(QColor(0, 0, 0, 245));
  painter.drawPath(symbol);
  painter.setBrush(QColor(44, 46, 46, 235));
  painter.drawPath(symbol.intersected(symbol.translated(0.5, 1.0)));
}

// The face as released: gradient, frame, symbol.
void DrawFace(QPainter& painter, const QPainterPath& shape, const QPainterPath& symbol) {
  painter.setBrush(Qt::black);
  painter.drawPath(shape);
  painter.setBrush(FaceGradient());
  painter.drawPath(shape.intersected(shape.translated(1, 1)).intersected(shape.translated(-1, -1)));
  Engrave(painter, symbol);
}

QImage Button(int width, RoundSide side, const QPainterPath& symbol, bool pressed) {
  QImage picture = NewPicture(width, kHeight);
  const QPainterPath shape = Silhouette(width, side);
  QPainter painter;
  StartSmooth(painter, picture);
  if (pressed) {
    painter.setBrush(Qt::black);
    painter.drawPath(shape);
    painter.setClipPath(shape);
    painter.translate(kPressShift, kPressShift);
  }
  DrawFace(painter, shape, symbol);
  return picture;
}

QPainterPath Triangle(QPointF a, QPointF b, QPointF c) {
  QPainterPath path;
  path.moveTo(a);
  path.lineTo(b);
  path.lineTo(c);
  path.closeSubpath();
  return path;
}

QPainterPath Bar(double left, double top, double width, double height) {
  QPainterPath path;
  path.addRect(left, top, width, height);
  return path;
}

}  // namespace

QImage ReverseButton(bool pressed) {
  const auto symbol = Triangle({5.5, 11.5}, {13.5, 6.5}, {13.5, 16.5});
  return Button(20, RoundSide::None, symbol, pressed);
}

QImage RewindButton(bool pressed) {
  auto symbol = Triangle({4.5, 11.5}, {9.0, 7.5}, {9.0, 15.5});
  symbol.addPath(Bar(2.5, 7.5, 1.6, 8.0));
  return Button(11, RoundSide::Left, symbol, pressed);
}

QImage PlayButton(bool pressed) {
  const auto symbol = Triangle({11.5, 6.0}, {11.5, 17.0}, {20.5, 11.5});
  return Button(30, RoundSide::None, symbol, pressed);
}

QImage StopButton(bool pressed) {
  return Button(30, RoundSide::None, Bar(10.5, 7.0, 9.0, 9.0), pressed);
}

QImage ForwardButton(bool pressed) {
  auto symbol = Triangle({3.0, 7.5}, {3.0, 15.5}, {7.5, 11.5});
  symbol.addPath(Bar(7.9, 7.5, 1.6, 8.0));
  return Button(12, RoundSide::Right, symbol, pressed);
}

}  // namespace orb::skin
