// The mouse pointers of the panel: white shapes with a black outline, 32x32, like the system's.
#include <cmath>
#include <numbers>

#include <QPainterPath>
#include <QPainterPathStroker>

#include "skin/paint.h"
#include "skin/skin.h"

namespace orb::skin {

namespace {

constexpr int kSize = 32;

QImage DrawPointer(const QPainterPath& shape) {
  QImage picture = NewPicture(kSize, kSize);
  QPainter painter;
  StartSmooth(painter, picture);
  painter.setPen(QPen(Qt::black, 1.6, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
  painter.setBrush(Qt::white);
  painter.drawPath(shape.simplified());
  return picture;
}

// Turns a centre line into a fillable area, so that it can be united with arrowheads and outlined
// with them as one piece. The flat caps stop the band exactly at the line's ends, where a head's
// base can sit.
QPainterPath Thick(const QPainterPath& line, double width) {
  QPainterPathStroker stroker;
  stroker.setWidth(width);
  stroker.setCapStyle(Qt::FlatCap);
  stroker.setJoinStyle(Qt::RoundJoin);
  return stroker.createStroke(line);
}

// An arrowhead with its tip at `tip`, pointing along `degrees` (screen angles, clockwise).
QPainterPath Head(QPointF tip, double degrees, double length, double halfWidth) {
  const double a = degrees * std::numbers::pi / 180.0;
  // `across` is `along` after a quarter turn. For a tip at (29, 16), 0 degrees, length 8 and half
  // width 6, the base corners come out at (21, 22) and (21, 10).
  const QPointF along(std::cos(a), std::sin(a)), across(-along.y(), along.x());
  QPainterPath head;
  head.moveTo(tip);
  head.lineTo(tip - along * length + across * halfWidth);
  head.lineTo(tip - along * length - across * halfWidth);
  head.closeSubpath();
  return head;
}

// Because y grows downwards, 0 degrees is right, 90 is the bottom and -90 the top.
QPointF OnCircle(QPointF centre, double radius, double degrees) {
  const double a = degrees * std::numbers::pi / 180.0;
  return centre + QPointF(radius * std::cos(a), radius * std::sin(a));
}

// An arc from `from` to `to` degrees (clockwise), as a band of the given width.
QPainterPath Arc(QPointF centre, double radius, double from, double to, double width) {
  QPainterPath line;
  const QRectF box(centre.x() - radius, centre.y() - radius, 2 * radius, 2 * radius);
  // Qt counts arc angles anticlockwise, so both start and sweep change sign: from -122 to -58
  // becomes a start at 122 and a sweep of -64, passing over the top.
  line.arcMoveTo(box, -from);
  line.arcTo(box, -from, -(to - from));
  return Thick(line, width);
}

// An arrowhead whose base sits on the circle at `degrees`, pointing along the circle: clockwise
// (growing screen angles) or against it.
QPainterPath HeadAtArcEnd(QPointF centre, double radius, double degrees, bool clockwise,
                          double length, double halfWidth) {
  const double a = degrees * std::numbers::pi / 180.0;
  const double sign = clockwise ? 1.0 : -1.0;
  const QPointF tangent(-std::sin(a) * sign, std::cos(a) * sign);
  // The tip lies one `length` ahead of the circle, and Head steps back by the same length, which
  // puts the middle of the base on the circle.
  const QPointF tip = OnCircle(centre, radius, degrees) + tangent * length;
  const double pointing = std::atan2(tangent.y(), tangent.x()) * 180.0 / std::numbers::pi;
  return Head(tip, pointing, length, halfWidth);
}

// The radius is half the width, so the ends are half circles.
QPainterPath Finger(double x, double top, double bottom) {
  QPainterPath f;
  f.addRoundedRect(QRectF(x, top, 4.2, bottom - top), 2.1, 2.1);
  return f;
}

}  // namespace

Cursor TitleCursor() {
  QPainterPath hand;
  hand.addRoundedRect(QRectF(8, 13, 17, 14), 5, 5);  // palm
  // Fingers are 4.2 wide but at most 4.1 apart, and they reach below the palm's top at 13, so the
  // union leaves no gaps between them.
  hand = hand.united(Finger(8.5, 8, 18)).united(Finger(12.6, 5, 18));
  hand = hand.united(Finger(16.7, 5.5, 18)).united(Finger(20.8, 8.5, 19));
  QPainterPath thumb;
  thumb.moveTo(9, 24);
  thumb.lineTo(3.5, 17.5);
  thumb.quadTo(3.5, 14.5, 6.5, 15.5);
  thumb.lineTo(11, 19);
  thumb.closeSubpath();
  return {DrawPointer(hand.united(thumb)), {15, 6}};
}

Cursor RingCursor() {
  // The centre lies below the 32 pixel picture, so only the upper arc shows; its highest point, 36
  // - 20 = 16, is the hot spot.
  const QPointF centre(16, 36);
  QPainterPath shape = Arc(centre, 20, -122, -58, 3.2);
  shape = shape.united(HeadAtArcEnd(centre, 20, -122, false, 7, 5));
  shape = shape.united(HeadAtArcEnd(centre, 20, -58, true, 7, 5));
  return {DrawPointer(shape), {16, 16}};
}

Cursor DialCursor() {
  const QPointF centre(16, 16);
  // Sweeps 265 degrees clockwise, leaving the gap at the top, into which the head points.
  QPainterPath shape = Arc(centre, 10, -50, 215, 3.2);
  shape = shape.united(HeadAtArcEnd(centre, 10, 215, true, 7, 5.5));
  QPainterPath hub;
  hub.addEllipse(centre, 2.2, 2.2);
  return {DrawPointer(shape.united(hub)), {16, 16}};
}

Cursor SeekCursor() {
  QPainterPath shape;
  shape.moveTo(16, 18);  // marker pointing down at the bar
  shape.lineTo(10, 9);
  shape.lineTo(22, 9);
  shape.closeSubpath();
  QPainterPath stem;
  // Ends at y = 10, one pixel past the marker's base at 9, so the two merge.
  stem.addRect(QRectF(14.5, 3, 3, 7));
  QPainterPath bar;
  bar.addRoundedRect(QRectF(4, 21, 24, 5), 1.5, 1.5);
  return {DrawPointer(shape.united(stem).united(bar)), {16, 18}};
}

Cursor DisplayCursor() {
  QPainterPath shaft;
  // Runs from x = 9 to 23, two pixels into each head, whose bases are at 11 and 21.
  shaft.addRect(QRectF(9, 14.5, 14, 3));
  QPainterPath shape = shaft.united(Head({3, 16}, 180, 8, 6)).united(Head({29, 16}, 0, 8, 6));
  return {DrawPointer(shape), {16, 16}};
}

}  // namespace orb::skin
