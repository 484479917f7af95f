// Window outlines: the pixels a polygon region covers, by the rule of the system's polygon
// regions (alternate fill; a pixel belongs when its top-left corner point lies inside, points on
// a left or top edge inside, on a right or bottom edge outside).
#pragma once

#include <QPolygon>
#include <QRegion>

namespace ui {

QRegion PolygonRegion(const QPolygon& points);

}  // namespace ui
