// The grey panels of the six style modes. Each is cut to the window outline of its mode (the
// same ten points the window's region is made of), carries a raised bevel along that outline,
// black display areas sunk into the face with a thin light frame, and shallow recesses under the
// transport row and the shuttle ring where the mode has them.
#include <algorithm>
#include <array>
#include <cmath>
#include <vector>

#include <QPolygon>

#include "skin/paint.h"
#include "skin/skin.h"

namespace orb::skin {

namespace {

struct PanelArt {
  QSize size;                      // pixels
  std::vector<QPoint> outline;     // the window outline of the mode
  std::vector<QRect> displays;     // black display areas, inclusive pixel rectangles
  std::vector<QPoint> transport;   // top-left corners of transport-row recesses
  std::vector<QPoint> rings;       // top-left corners of shuttle-ring recesses
};

const std::vector<QPoint> kTall{{0, 0}, {0, 225}, {25, 250}, {75, 250}, {100, 225}, {100, 5},
                                {95, 0}};
const std::vector<QPoint> kBar{{2, 0}, {0, 2}, {0, 26}, {3, 29}, {99, 29}, {99, 4}, {95, 0}};
const std::vector<QPoint> kWide{{0, 0}, {0, 97}, {2, 99}, {274, 99}, {274, 5}, {269, 0}};

QRect Area(int x1, int x2, int y1, int y2) { return QRect(QPoint(x1, y1), QPoint(x2, y2)); }

const std::array<PanelArt, 6>& Panels() {
  static const std::array<PanelArt, 6> panels{{
      {{100, 250}, kTall, {Area(11, 85, 27, 92), Area(11, 85, 97, 137)}, {{9, 142}}, {{10, 163}}},
      {{100, 200}, kTall, {Area(11, 85, 27, 87)}, {{9, 94}}, {{10, 115}}},
      {{100, 100}, kTall, {Area(11, 85, 27, 92)}, {}, {}},
      {{100, 100}, kTall, {Area(11, 85, 27, 67)}, {{9, 70}}, {}},
      {{100, 30}, kBar, {}, {}, {}},
      {{275, 100},
       kWide,
       {Area(11, 85, 27, 91), Area(90, 164, 37, 91), Area(11, 264, 84, 91)},
       {{94, 8}},
       {{180, 2}}},
  }};
  return panels;
}

constexpr int kRowWidth = 73;   // rewind, reverse, play and forward side by side
constexpr int kRowHeight = 23;

// The pixels the window shows of an outline, as the window system's polygon regions take them:
// odd-even fill, a pixel belongs when its top-left corner lies inside or on a left or top edge.
QRegion OutlinePixels(const std::vector<QPoint>& outline, int height) {
  QRegion region;
  const size_t n = outline.size();
  for (int y = 0; y < height; ++y) {
    std::vector<double> xs;
    for (size_t i = 0; i < n; ++i) {
      QPoint a = outline[i], b = outline[(i + 1) % n];
      if (a.y() == b.y()) continue;
      if (a.y() > b.y()) std::swap(a, b);
      if (y < a.y() || y >= b.y()) continue;
      xs.push_back(a.x() + double(y - a.y()) * (b.x() - a.x()) / (b.y() - a.y()));
    }
    std::sort(xs.begin(), xs.end());
    for (size_t i = 0; i + 1 < xs.size(); i += 2) {
      const int from = int(std::ceil(xs[i] - 1e-9)), to = int(std::ceil(xs[i + 1] - 1e-9));
      if (to > from) region += QRect(from, y, to - from, 1);
    }
  }
  return region;
}

// The face: everything inside the outline that the window shows.
QRegion FaceRegion(const PanelArt& art) {
  return OutlinePixels(art.outline, art.size.height()) &
         QRegion(0, 0, art.size.width(), art.size.height());
}

void FillFace(QImage& picture, const QRegion& face) {
  QPainter painter(&picture);
  painter.setClipRegion(face);
  painter.fillRect(picture.rect(), QColor::fromRgb(kPanelGrey));
}

void DrawPanelBevel(QImage& picture, const QRegion& face) {
  static const BevelRing rings[] = {
      {Grey(226), Grey(46)}, {Grey(190), Grey(84)}, {Grey(160), Grey(114)}};
  DrawBevel(picture, face, rings, 3);
}

// A black area with a one-pixel frame around it: darker where the face overhangs it (top, left),
// lighter where light falls on its far wall (bottom, right).
void DrawDisplays(QImage& picture, const std::vector<QRect>& areas) {
  QRegion black;
  for (const QRect& r : areas) black += r;
  QRegion framed;
  for (const QRect& r : areas) framed += r.adjusted(-1, -1, 1, 1);
  const QRegion frame = framed - black;
  for (const QRect& r : frame) {
    for (int y = r.top(); y <= r.bottom(); ++y) {
      for (int x = r.left(); x <= r.right(); ++x) {
        const bool farSide = black.contains(QPoint(x - 1, y)) || black.contains(QPoint(x, y - 1)) ||
                             black.contains(QPoint(x - 1, y - 1));
        picture.setPixel(x, y, farSide ? Grey(214) : Grey(178));
      }
    }
  }
  QPainter painter(&picture);
  for (const QRect& r : black) painter.fillRect(r, Qt::black);
}

// A shallow slot the transport buttons sit in.
void DrawTransportRecess(QImage& picture, QPoint topLeft) {
  const QRect slot(topLeft.x() - 1, topLeft.y() - 1, kRowWidth + 2, kRowHeight + 2);
  QPainter painter;
  StartSmooth(painter, picture);
  painter.setBrush(QColor::fromRgb(Grey(100)));
  painter.drawRoundedRect(QRectF(slot).adjusted(-0.5, -0.5, 0.5, 0.5), 7, 7);
  painter.setBrush(QColor::fromRgb(Grey(196)));
  painter.drawRoundedRect(QRectF(slot).adjusted(0.5, 0.5, 1.5, 1.5), 7, 7);
  painter.setBrush(QColor::fromRgb(Grey(58)));
  painter.drawRoundedRect(QRectF(slot).adjusted(0, 0, 0, 0), 7, 7);
}

// A round well around the shuttle ring: shadow on its upper left, light on its lower right.
void DrawRingRecess(QImage& picture, QPoint ringTopLeft) {
  const QPointF centre(ringTopLeft.x() + 38.5, ringTopLeft.y() + 44.0);
  const double r = 38.0;
  QPainter painter;
  StartSmooth(painter, picture);
  QLinearGradient wall(centre - QPointF(r, r), centre + QPointF(r, r));
  wall.setColorAt(0.0, QColor::fromRgb(Grey(70)));
  wall.setColorAt(0.5, QColor::fromRgb(Grey(128)));
  wall.setColorAt(1.0, QColor::fromRgb(Grey(210)));
  painter.setBrush(wall);
  painter.drawEllipse(centre, r, r);
  painter.setBrush(QColor::fromRgb(Grey(120)));
  painter.drawEllipse(centre, r - 1.5, r - 1.5);
}

}  // namespace

QSize ModeBackgroundSize(int mode) {
  if (mode < 0 || mode > 5) return {};
  return Panels()[size_t(mode)].size;
}

QImage ModeBackground(int mode) {
  if (mode < 0 || mode > 5) return {};
  const PanelArt& art = Panels()[size_t(mode)];
  QImage picture = NewPicture(art.size.width(), art.size.height());
  const QRegion face = FaceRegion(art);
  FillFace(picture, face);
  DrawPanelBevel(picture, face);
  for (QPoint ring : art.rings) DrawRingRecess(picture, ring);
  for (QPoint row : art.transport) DrawTransportRecess(picture, row);
  DrawDisplays(picture, art.displays);
  return picture;
}

}  // namespace orb::skin
