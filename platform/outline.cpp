#include "platform/outline.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace ui {
namespace {

// The x places where the polygon's edges cross the scan line at height y. An edge counts for
// the heights from its upper end up to, not including, its lower end.
std::vector<double> Crossings(const QPolygon& poly, int y) {
  std::vector<double> xs;
  const int n = poly.size();
  for (int i = 0; i < n; ++i) {
    const QPoint a = poly[i], b = poly[(i + 1) % n];
    if (a.y() == b.y()) continue;
    const QPoint top = a.y() < b.y() ? a : b, bottom = a.y() < b.y() ? b : a;
    if (y < top.y() || y >= bottom.y()) continue;
    xs.push_back(top.x() + double(y - top.y()) * (bottom.x() - top.x()) / (bottom.y() - top.y()));
  }
  std::sort(xs.begin(), xs.end());
  return xs;
}

// Odd-even spans of one scan line: pixels x with left <= x < right.
void AddSpans(QRegion& region, const std::vector<double>& xs, int y) {
  for (size_t i = 0; i + 1 < xs.size(); i += 2) {
    const int from = int(std::ceil(xs[i] - 1e-9));
    const int to = int(std::ceil(xs[i + 1] - 1e-9));
    if (to > from) region += QRect(from, y, to - from, 1);
  }
}

}  // namespace

QRegion PolygonRegion(const QPolygon& points) {
  QRegion region;
  if (points.size() < 3) return region;
  const QRect bounds = points.boundingRect();
  for (int y = bounds.top(); y <= bounds.bottom(); ++y) AddSpans(region, Crossings(points, y), y);
  return region;
}

}  // namespace ui
