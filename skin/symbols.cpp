// Small pixel pictures on black: the size bar, the capture button and the shuttle lamps.
// They are drawn pixel by pixel so that every line stays crisp at their tiny sizes.
#include <array>

#include "skin/paint.h"
#include "skin/skin.h"

namespace orb::skin {

namespace {

constexpr QRgb kDimYellow = 0xFF808000;  // COLORREF 0x00008080
constexpr QRgb kYellow = 0xFFFFFF00;     // COLORREF 0x0000FFFF
constexpr QRgb kDarkGreen = 0xFF008000;  // COLORREF 0x00008000
constexpr QRgb kGreen = 0xFF00FF00;      // COLORREF 0x0000FF00

void Box(QImage& p, int x1, int y1, int x2, int y2, QRgb c) {  // outline, corners included
  for (int x = x1; x <= x2; ++x) p.setPixel(x, y1, c), p.setPixel(x, y2, c);
  for (int y = y1; y <= y2; ++y) p.setPixel(x1, y, c), p.setPixel(x2, y, c);
}

void Fill(QImage& p, int x1, int y1, int x2, int y2, QRgb c) {  // corners included
  for (int y = y1; y <= y2; ++y)
    for (int x = x1; x <= x2; ++x) p.setPixel(x, y, c);
}

// A small window: frame with a two-pixel title bar.
void WindowFrame(QImage& p, int x1, int y1, int x2, int y2, QRgb c) {
  Fill(p, x1 + 1, y1 + 1, x2 - 1, y2 - 1, 0xFF000000);
  Box(p, x1, y1, x2, y2, c);
  Fill(p, x1, y1, x2, y1 + 1, c);
}

// A triangle one column at a time: `columns` wide, its tip two pixels high at `tipX`, growing by
// one pixel above and below per column towards the base; dir -1 points left, +1 right.
void Arrowhead(QImage& p, int tipX, int dir, int columns, QRgb c) {
  for (int i = 0; i < columns; ++i) {
    const int x = tipX - dir * i;
    Fill(p, x, 5 - i, x, 6 + i, c);
  }
}

using LampPattern = std::array<const char*, 5>;

const LampPattern kLeftChevron{"...##", "..##.", ".##..", "..##.", "...##"};
const LampPattern kCentreBars{".#.#.", ".#.#.", ".#.#.", ".#.#.", ".#.#."};
const LampPattern kRightChevron{"##...", ".##..", "..##.", ".##..", "##..."};

QImage LampPicture(const LampPattern& pattern, QRgb colour) {
  QImage picture = NewPicture(5, 5, 0xFF000000);
  for (int y = 0; y < 5; ++y)
    for (int x = 0; x < 5; ++x)
      if (pattern[size_t(y)][x] == '#') picture.setPixel(x, y, colour);
  return picture;
}

}  // namespace

QImage SizeBar(bool lit) {
  const QRgb c = lit ? kYellow : kDimYellow;
  QImage p = NewPicture(50, 12, 0xFF000000);
  WindowFrame(p, 1, 1, 8, 7, c);   // own size: two overlapping windows
  WindowFrame(p, 5, 4, 12, 10, c);
  Arrowhead(p, 17, -1, 5, c);      // smaller
  Arrowhead(p, 31, +1, 5, c);      // larger
  Box(p, 37, 1, 47, 10, c);        // full screen: a plain frame
  Box(p, 38, 2, 46, 9, c);
  return p;
}

QImage CaptureButton(bool lit) {
  const QRgb c = lit ? kYellow : kDimYellow;
  QImage p = NewPicture(15, 12, 0xFF000000);
  Fill(p, 4, 1, 7, 2, c);           // viewfinder hump
  Box(p, 1, 3, 13, 10, c);          // body
  Fill(p, 11, 5, 12, 5, c);         // flash window
  Fill(p, 6, 5, 8, 5, c);           // lens ring
  Fill(p, 6, 9, 8, 9, c);
  Fill(p, 5, 6, 5, 8, c);
  Fill(p, 9, 6, 9, 8, c);
  p.setPixel(7, 7, c);              // lens centre
  return p;
}

QImage Lamp(int index) {
  switch (index) {
    case 11: return LampPicture(kLeftChevron, kDarkGreen);
    case 12: return LampPicture(kLeftChevron, kGreen);
    case 13: return LampPicture(kLeftChevron, kYellow);
    case 14: return LampPicture(kCentreBars, kDarkGreen);
    case 15: return LampPicture(kCentreBars, kGreen);
    case 16: return LampPicture(kRightChevron, kDarkGreen);
    case 17: return LampPicture(kRightChevron, kGreen);
    case 18: return LampPicture(kRightChevron, kYellow);
    default: return {};
  }
}

}  // namespace orb::skin
