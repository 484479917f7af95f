// The three outlines of the main window and how the window gets one.
#include <QPolygon>

#include "shell/form1.h"
#include "shell/shell.h"

namespace orb {

// Ten points each; an outline with fewer corners repeats its first point.
const Outline kTallOutline{{{0, 0}, {0, 225}, {25, 250}, {75, 250}, {100, 225}, {100, 5}, {95, 0},
                            {0, 0}, {0, 0}, {0, 0}}};
const Outline kBarOutline{{{2, 0}, {0, 2}, {0, 26}, {3, 29}, {99, 29}, {99, 4}, {95, 0}, {2, 0},
                           {2, 0}, {2, 0}}};
const Outline kWideOutline{{{0, 0}, {0, 97}, {2, 99}, {274, 99}, {274, 5}, {269, 0}, {0, 0},
                            {0, 0}, {0, 0}, {0, 0}}};

void ApplyWindowOutline(Player& p, const Outline& outline) {
  if (!p.win.form1) return;
  QPolygon points;
  for (const QPoint& pt : outline) points << pt;
  p.win.form1->SetOutline(points);  // odd-even fill; the window repaints in its new shape
}

}  // namespace orb
