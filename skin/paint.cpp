/*
 * Prepares images and painters for smooth drawing, and shades region edges by writing pixels
 * directly. The bevel needs no painter; it tests each pixel against the region and uses the colour
 * mixer where light and dark meet.
 */
#include "skin/paint.h"

namespace orb::skin {

QImage NewPicture(int width, int height, QRgb fill) {
  QImage picture(width, height, QImage::Format_ARGB32_Premultiplied);
  // fromRgba keeps the alpha of `fill`; fromRgb would make the transparent default opaque black.
  picture.fill(QColor::fromRgba(fill));
  return picture;
}

QRgb Mix(QRgb a, QRgb b, double t) {
  // Adding 0.5 rounds instead of truncating: 10 and 21 at t = 0.5 give 16. `t` is not clamped.
  auto mix = [t](int x, int y) { return int(x + (y - x) * t + 0.5); };
  return qRgba(mix(qRed(a), qRed(b)), mix(qGreen(a), qGreen(b)), mix(qBlue(a), qBlue(b)),
               mix(qAlpha(a), qAlpha(b)));
}

void StartSmooth(QPainter& painter, QImage& picture) {
  painter.begin(&picture);
  painter.setRenderHint(QPainter::Antialiasing, true);
  painter.setPen(Qt::NoPen);
}

namespace {

// Which sides of pixel (x, y) see the outside at distance d: bit 0 light side, bit 1 dark side.
int SidesOutside(const QRegion& shape, int x, int y, int d) {
  int sides = 0;
  if (!shape.contains(QPoint(x - d, y)) || !shape.contains(QPoint(x, y - d))) sides |= 1;
  if (!shape.contains(QPoint(x + d, y)) || !shape.contains(QPoint(x, y + d))) sides |= 2;
  return sides;
}

}  // namespace

void DrawBevel(QImage& picture, const QRegion& shape, const BevelRing* rings, int ringCount) {
  for (const QRect& r : shape) {
    for (int y = r.top(); y <= r.bottom(); ++y) {
      for (int x = r.left(); x <= r.right(); ++x) {
        // The smallest distance wins, so outer rings take precedence; pixels deeper than
        // `ringCount` keep their colour.
        for (int d = 1; d <= ringCount; ++d) {
          const int sides = SidesOutside(shape, x, y, d);
          if (sides == 0) continue;
          const BevelRing& ring = rings[d - 1];
          const QRgb c = sides == 1 ? ring.light : sides == 2 ? ring.dark
                                                               : Mix(ring.light, ring.dark, 0.5);
          picture.setPixel(x, y, c);
          break;
        }
      }
    }
  }
}

}  // namespace orb::skin
