// The program's icon: the player's panel in miniature. A rounded tile of the panel's grey, lit from
// the upper left, carries the shuttle ring with its index mark, and in the ring's well a yellow
// play triangle. Every length is a fraction of the size, so the picture reads alike from 16 pixels
// (a task bar) to 256 (a file manager's large icons).
#include <algorithm>
#include <cmath>
#include <numbers>

#include <QPainterPath>

#include "skin/paint.h"
#include "skin/skin.h"

namespace orb::skin {

namespace {

QLinearGradient Diagonal(const QRectF& r, QRgb light, QRgb dark) {
  QLinearGradient g(r.topLeft(), r.bottomRight());
  g.setColorAt(0, QColor::fromRgb(light));
  g.setColorAt(1, QColor::fromRgb(dark));
  return g;
}

// The tile: a dark edge, the panel's grey face and a faint highlight along its top.
void DrawTile(QPainter& painter, double s) {
  const QRectF outer(s * 0.04, s * 0.04, s * 0.92, s * 0.92);
  const double radius = s * 0.2;
  painter.setBrush(QColor(0, 0, 0, 90));  // shadow under the tile
  painter.drawRoundedRect(outer.translated(s * 0.015, s * 0.025), radius, radius);
  painter.setBrush(QColor::fromRgb(Grey(46)));
  painter.drawRoundedRect(outer, radius, radius);
  const QRectF face = outer.adjusted(s * 0.025, s * 0.025, -s * 0.025, -s * 0.025);
  painter.setBrush(Diagonal(face, Grey(196), Grey(92)));
  painter.drawRoundedRect(face, radius * 0.88, radius * 0.88);
}

// The shuttle ring: a band lit from the upper left, its grooves, the well inside, the index mark.
void DrawRing(QPainter& painter, double s) {
  const QPointF c(s * 0.5, s * 0.52);
  const double outer = s * 0.34, inner = s * 0.235;
  const QRectF box(c.x() - outer, c.y() - outer, 2 * outer, 2 * outer);
  painter.setBrush(QColor::fromRgb(Grey(30)));
  painter.drawEllipse(c, outer, outer);
  painter.setBrush(Diagonal(box, Grey(236), Grey(70)));
  painter.drawEllipse(c, outer - s * 0.015, outer - s * 0.015);
  if (s >= 24) {
    const int grooves = s >= 64 ? 36 : 20;
    painter.setPen(QPen(QColor(0, 0, 0, 70), std::max(1.0, s / 64)));
    for (int i = 0; i < grooves; ++i) {
      const double a = i * 2 * std::numbers::pi / grooves;
      const QPointF d(std::cos(a), std::sin(a));
      painter.drawLine(c + d * (inner + s * 0.02), c + d * (outer - s * 0.03));
    }
    painter.setPen(Qt::NoPen);
  }
  const QRectF well(c.x() - inner, c.y() - inner, 2 * inner, 2 * inner);
  painter.setBrush(Diagonal(well, Grey(52), Grey(180)));  // the rim, sunk into the band
  painter.drawEllipse(c, inner, inner);
  QRadialGradient floor(c - QPointF(inner, inner) * 0.35, inner * 1.4);
  floor.setColorAt(0, QColor::fromRgb(Grey(70)));
  floor.setColorAt(1, QColor::fromRgb(Grey(18)));
  painter.setBrush(floor);
  painter.drawEllipse(c, inner - s * 0.02, inner - s * 0.02);
  // The index mark at the top of the band.
  painter.setBrush(QColor(255, 255, 255, 230));
  const double markW = std::max(1.0, s * 0.035);
  painter.drawRoundedRect(QRectF(c.x() - markW / 2, c.y() - outer + s * 0.02, markW, outer - inner - s * 0.035),
                          markW / 2, markW / 2);
}

// The play triangle in the well, yellow as the panel's lit symbols, with a dark outline.
void DrawPlay(QPainter& painter, double s) {
  const QPointF c(s * 0.515, s * 0.52);
  const double h = s * 0.22;
  QPainterPath tri;
  tri.moveTo(c.x() - h * 0.42, c.y() - h * 0.5);
  tri.lineTo(c.x() + h * 0.5, c.y());
  tri.lineTo(c.x() - h * 0.42, c.y() + h * 0.5);
  tri.closeSubpath();
  QLinearGradient g(QPointF(c.x(), c.y() - h / 2), QPointF(c.x(), c.y() + h / 2));
  g.setColorAt(0, QColor(255, 240, 96));
  g.setColorAt(1, QColor(255, 176, 0));
  painter.setPen(QPen(QColor(60, 40, 0, 200), std::max(0.8, s / 48), Qt::SolidLine, Qt::RoundCap,
                      Qt::RoundJoin));
  painter.setBrush(g);
  painter.drawPath(tri);
  painter.setPen(Qt::NoPen);
}

}  // namespace

QImage ProgramIcon(int size) {
  const int s = std::max(1, size);
  QImage picture = NewPicture(s, s);
  QPainter painter;
  StartSmooth(painter, picture);
  DrawTile(painter, s);
  DrawRing(painter, s);
  DrawPlay(painter, s);
  painter.end();
  return picture;
}

}  // namespace orb::skin
