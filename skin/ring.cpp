// The shuttle ring (a knurled grey ring with two grip blocks, around a recessed well) and the jog
// dial that sits in the well. The light falls from the upper left in every picture, whatever the
// ring's turn: only the knurls, the index mark and the grips move with it.
#include <cmath>
#include <numbers>

#include <QPainterPath>

#include "skin/paint.h"
#include "skin/skin.h"

namespace orb::skin {

namespace {

constexpr int kRingWidth = 77, kRingHeight = 80;
constexpr int kDialWidth = 40, kDialHeight = 41;
const QPointF kCentre(38.0, 44.5);  // the ring's centre: the dial's centre, in ring pixels
constexpr double kOuter = 35.0;     // outer radius of the ring, pixels
constexpr double kInner = 26.5;     // radius of the well inside the band
constexpr double kTurnDegrees = 30; // how far the ring is drawn turned
constexpr double kGripSpread = 24;  // each grip stands this far either side of the top, degrees
constexpr int kKnurls = 40;         // grooves round the band

QPointF Polar(double radius, double degrees) {
  const double a = degrees * std::numbers::pi / 180.0;
  return kCentre + QPointF(radius * std::cos(a), radius * std::sin(a));
}

QLinearGradient LitFromUpperLeft(double radius, QRgb light, QRgb dark) {
  QLinearGradient g(kCentre - QPointF(radius, radius) * 0.7, kCentre + QPointF(radius, radius) * 0.7);
  g.setColorAt(0, QColor::fromRgb(light));
  g.setColorAt(1, QColor::fromRgb(dark));
  return g;
}

void DrawBand(QPainter& painter) {
  painter.setBrush(QColor(0, 0, 0, 80));  // shadow cast on the panel
  painter.drawEllipse(kCentre + QPointF(1.0, 1.5), kOuter + 0.5, kOuter + 0.5);
  painter.setBrush(QColor::fromRgb(Grey(40)));
  painter.drawEllipse(kCentre, kOuter, kOuter);
  painter.setBrush(LitFromUpperLeft(kOuter, Grey(222), Grey(72)));
  painter.drawEllipse(kCentre, kOuter - 1, kOuter - 1);
  painter.setBrush(LitFromUpperLeft(kOuter, Grey(188), Grey(104)));
  painter.drawEllipse(kCentre, kOuter - 3, kOuter - 3);
}

void DrawKnurls(QPainter& painter, double turn) {
  for (int i = 0; i < kKnurls; ++i) {
    const double a = turn + i * 360.0 / kKnurls;
    painter.setPen(QPen(QColor(0, 0, 0, 110), 1.0));
    painter.drawLine(Polar(kInner + 3.0, a), Polar(kOuter - 2.5, a));
    painter.setPen(QPen(QColor(255, 255, 255, 70), 1.0));
    painter.drawLine(Polar(kInner + 3.0, a + 2.2), Polar(kOuter - 2.5, a + 2.2));
  }
  painter.setPen(Qt::NoPen);
}

void DrawWell(QPainter& painter) {
  painter.setBrush(LitFromUpperLeft(kInner + 1, Grey(60), Grey(200)));  // the well's rim
  painter.drawEllipse(kCentre, kInner + 1, kInner + 1);
  painter.setBrush(LitFromUpperLeft(kInner, Grey(92), Grey(150)));
  painter.drawEllipse(kCentre, kInner - 0.5, kInner - 0.5);
}

// A raised block standing on the rim at `degrees`.
void DrawGrip(QPainter& painter, double degrees) {
  painter.save();
  painter.translate(kCentre);
  painter.rotate(degrees + 90);  // the block's long axis along the radius, outwards = up
  const QRectF block(-4.5, -(kOuter + 3.5), 9, 9);
  painter.setBrush(QColor(0, 0, 0, 90));
  painter.drawRoundedRect(block.translated(0.8, 1.2), 2.5, 2.5);
  painter.setBrush(QColor::fromRgb(Grey(30)));
  painter.drawRoundedRect(block, 2.5, 2.5);
  painter.restore();
  // The block's face, lit from the upper left whatever its angle.
  painter.save();
  painter.translate(kCentre);
  painter.rotate(degrees + 90);
  const QRectF face(-3.5, -(kOuter + 2.5), 7, 7);
  const double a = (degrees + 90) * std::numbers::pi / 180.0;
  // Screen direction of the light (upper left) seen in the block's turned frame.
  const QPointF toLight(-std::cos(a) + std::sin(a), -std::sin(a) - std::cos(a));
  QLinearGradient g(face.center() + toLight * 5, face.center() - toLight * 5);
  g.setColorAt(0, QColor::fromRgb(Grey(236)));
  g.setColorAt(1, QColor::fromRgb(Grey(96)));
  painter.setBrush(g);
  painter.drawRoundedRect(face, 2, 2);
  painter.setPen(QPen(QColor(0, 0, 0, 90), 1.0));
  for (double y : {-(kOuter + 1.0), -(kOuter - 1.0), -(kOuter - 3.0)})
    painter.drawLine(QPointF(-2.2, y), QPointF(2.2, y));  // ribs across the block
  painter.setPen(Qt::NoPen);
  painter.restore();
}

// A small light wedge on the band between the grips: the ring's index.
void DrawIndex(QPainter& painter, double degrees) {
  QPainterPath wedge;
  wedge.moveTo(Polar(kOuter - 2.0, degrees - 4));
  wedge.lineTo(Polar(kOuter - 2.0, degrees + 4));
  wedge.lineTo(Polar(kInner + 3.0, degrees));
  wedge.closeSubpath();
  painter.setBrush(QColor(0, 0, 0, 120));
  painter.drawPath(wedge.translated(0.6, 0.8));
  painter.setBrush(QColor(250, 250, 236));
  painter.drawPath(wedge);
}

double TurnDegrees(RingTurn turn) {
  switch (turn) {
    case RingTurn::Left: return -kTurnDegrees;  // screen angles grow clockwise
    case RingTurn::Right: return kTurnDegrees;
    case RingTurn::Center: break;
  }
  return 0;
}

}  // namespace

QImage ShuttleRing(RingTurn turn) {
  QImage picture = NewPicture(kRingWidth, kRingHeight);
  QPainter painter;
  StartSmooth(painter, picture);
  const double t = TurnDegrees(turn);
  DrawBand(painter);
  DrawKnurls(painter, t);
  DrawIndex(painter, t - 90);
  DrawWell(painter);
  DrawGrip(painter, t - 90 - kGripSpread);
  DrawGrip(painter, t - 90 + kGripSpread);
  return picture;
}

QImage JogDial() {
  // The well of the ring shows in the dial's cut corners; the well does not turn with the ring.
  QImage picture = ShuttleRing(RingTurn::Center)
                       .copy(QRect(kDialOffsetInRing, QSize(kDialWidth, kDialHeight)));
  QPainter painter;
  StartSmooth(painter, picture);
  const QRectF square(0.5, 0.5, kDialWidth - 1.0, kDialHeight - 1.0);
  painter.setBrush(QColor(0, 0, 0, 110));
  painter.drawRoundedRect(square.translated(0.5, 0.8), 9, 9);
  painter.setBrush(QColor::fromRgb(Grey(44)));
  painter.drawRoundedRect(square, 9, 9);
  QLinearGradient across(0, 0, kDialWidth, 0);
  across.setColorAt(0.0, QColor::fromRgb(Grey(228)));
  across.setColorAt(0.5, QColor::fromRgb(Grey(160)));
  across.setColorAt(1.0, QColor::fromRgb(Grey(78)));
  painter.setBrush(across);
  painter.drawRoundedRect(square.adjusted(1, 1, -1, -1), 8, 8);
  // A soft rim light along the top and a darker lip along the bottom.
  QLinearGradient rim(0, 1.5, 0, kDialHeight - 1.5);
  rim.setColorAt(0.0, QColor(255, 255, 255, 110));
  rim.setColorAt(0.08, QColor(255, 255, 255, 0));
  rim.setColorAt(0.92, QColor(0, 0, 0, 0));
  rim.setColorAt(1.0, QColor(0, 0, 0, 90));
  painter.setBrush(rim);
  painter.drawRoundedRect(square.adjusted(1, 1, -1, -1), 8, 8);
  return picture;
}

}  // namespace orb::skin
