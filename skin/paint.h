// Small drawing helpers shared by the skin's pictures.
#pragma once

#include <QColor>
#include <QImage>
#include <QPainter>
#include <QRegion>

namespace orb::skin {

// A new ARGB picture filled with `fill` (transparent by default).
QImage NewPicture(int width, int height, QRgb fill = 0x00000000);

// Grey level g (0..255) as an opaque colour, with the panel's faint blue-green cast.
inline QRgb Grey(int g) { return qRgb(g, qMin(255, g + 2), qMin(255, g + 2)); }

// Mixes two colours: t = 0 gives a, t = 1 gives b.
QRgb Mix(QRgb a, QRgb b, double t);

// A painter with antialiasing on, as every smooth shape of the skin is drawn.
void StartSmooth(QPainter& painter, QImage& picture);

// Raised or sunken bevel along the edge of `shape`: pixels of the shape whose neighbour d pixels
// up or left lies outside take the light colour of ring d, those whose neighbour right or below
// lies outside take the dark colour; pixels with both take the mean of the two.
struct BevelRing {
  QRgb light;
  QRgb dark;
};
void DrawBevel(QImage& picture, const QRegion& shape, const BevelRing* rings, int ringCount);

}  // namespace orb::skin
