// The picture of a frame and its reading back.
//
// Layout, in fractions of the picture so that it survives any scaling:
//   - a light-grey guard around everything (so black bars added by a letterboxing player can be
//     trimmed without eating into the code);
//   - a grid of 6 x 4 cells: 16 bits of the frame number (most significant first) and 8 check bits,
//     black for 1, white for 0;
//   - below it the number in seven-segment digits for people looking at the picture.
#include "tools/moviegen/moviegen.h"

#include <QPainter>

#include <array>
#include <cstdint>

namespace moviegen {
namespace {

constexpr int kCols = 6, kRows = 4;        // code grid
constexpr int kDataBits = 16, kCheckBits = 8;
static_assert(kDataBits + kCheckBits == kCols * kRows);
constexpr double kGridLeft = 1.0 / 16, kGridRight = 15.0 / 16;   // fractions of the width
constexpr double kGridTop = 1.0 / 12, kGridBottom = 8.0 / 12;    // fractions of the height
constexpr double kCellInset = 0.10;        // fraction of a cell left as guard on each side
constexpr int kGuardGrey = 200;            // the guard's level, 0..255
constexpr int kBarLevel = 24;              // rows/columns darker than this on average are bars
constexpr int kBlackBelow = 100, kWhiteAbove = 155;  // a cell's sure levels; between: unreadable

std::uint8_t Crc8(std::uint16_t value) {
  std::uint8_t crc = 0;
  for (int i = 0; i < 2; ++i) {
    crc ^= static_cast<std::uint8_t>(value >> (8 * (1 - i)));
    for (int b = 0; b < 8; ++b) crc = (crc & 0x80) ? static_cast<std::uint8_t>((crc << 1) ^ 0x07)
                                                    : static_cast<std::uint8_t>(crc << 1);
  }
  return crc;
}

// The 24 bits shown in the grid: 16 data bits then the check byte (never all zero or all one).
std::uint32_t CodeWord(int n) {
  const auto data = static_cast<std::uint16_t>(n & 0xFFFF);
  const std::uint8_t check = Crc8(data) ^ 0x5A;
  return (std::uint32_t(data) << kCheckBits) | check;
}

QRectF CellRect(int index, double width, double height) {
  const double cw = (kGridRight - kGridLeft) * width / kCols;
  const double ch = (kGridBottom - kGridTop) * height / kRows;
  const int col = index % kCols, row = index / kCols;
  return QRectF(kGridLeft * width + col * cw, kGridTop * height + row * ch, cw, ch);
}

// Seven-segment digit: segments a..g as rectangles in a 4 x 7 unit box.
void DrawDigit(QPainter& p, int digit, QRectF box) {
  static constexpr std::array<std::uint8_t, 10> kSegments = {0x3F, 0x06, 0x5B, 0x4F, 0x66,
                                                             0x6D, 0x7D, 0x07, 0x7F, 0x6F};
  static constexpr std::array<std::array<double, 4>, 7> kRects = {{
      {0.5, 0, 3, 1}, {3, 0.5, 1, 3}, {3, 3.5, 1, 3}, {0.5, 6, 3, 1},
      {0, 3.5, 1, 3}, {0, 0.5, 1, 3}, {0.5, 3, 3, 1}}};
  const double ux = box.width() / 4, uy = box.height() / 7;
  for (int s = 0; s < 7; ++s) {
    if (!(kSegments[digit] & (1 << s))) continue;
    const auto& r = kRects[s];
    p.fillRect(QRectF(box.x() + r[0] * ux, box.y() + r[1] * uy, r[2] * ux, r[3] * uy), Qt::black);
  }
}

void DrawNumberText(QPainter& p, int n, int width, int height) {
  const QString digits = QString::number(n).rightJustified(5, '0');
  const double top = 8.6 / 12 * height, boxHeight = 2.6 / 12 * height;
  const double digitWidth = boxHeight * 4 / 7, pitch = digitWidth * 1.4;
  const double total = pitch * digits.size() - (pitch - digitWidth);
  double x = (width - total) / 2;
  p.fillRect(QRectF(x - pitch * 0.3, top - boxHeight * 0.1, total + pitch * 0.6, boxHeight * 1.2),
             Qt::white);
  for (QChar c : digits) {
    DrawDigit(p, c.digitValue(), QRectF(x, top, digitWidth, boxHeight));
    x += pitch;
  }
}

// The picture's extent once black bars (letterbox/pillarbox) are trimmed away.
QRect ContentRect(const QImage& grey) {
  auto rowMean = [&](int y) {
    const uchar* line = grey.constScanLine(y);
    long sum = 0;
    for (int x = 0; x < grey.width(); ++x) sum += line[x];
    return sum / grey.width();
  };
  auto colMean = [&](int x, int top, int bottom) {
    long sum = 0;
    for (int y = top; y <= bottom; ++y) sum += grey.constScanLine(y)[x];
    return sum / (bottom - top + 1);
  };
  int top = 0, bottom = grey.height() - 1;
  while (top < bottom && rowMean(top) < kBarLevel) ++top;
  while (bottom > top && rowMean(bottom) < kBarLevel) --bottom;
  int left = 0, right = grey.width() - 1;
  while (left < right && colMean(left, top, bottom) < kBarLevel) ++left;
  while (right > left && colMean(right, top, bottom) < kBarLevel) --right;
  return QRect(QPoint(left, top), QPoint(right, bottom));
}

// Mean level of the centre of a cell; 3 x 3 samples.
int CellLevel(const QImage& grey, QRect content, int index) {
  const QRectF cell = CellRect(index, content.width(), content.height());
  int sum = 0;
  for (int j = 0; j < 3; ++j)
    for (int i = 0; i < 3; ++i) {
      const int x = content.x() + int(cell.x() + cell.width() * (0.35 + 0.15 * i));
      const int y = content.y() + int(cell.y() + cell.height() * (0.35 + 0.15 * j));
      sum += grey.constScanLine(y)[x];
    }
  return sum / 9;
}

}  // namespace

QImage FramePicture(int n, int width, int height) {
  QImage image(width, height, QImage::Format_RGB32);
  image.fill(QColor(kGuardGrey, kGuardGrey, kGuardGrey));
  QPainter p(&image);
  const std::uint32_t word = CodeWord(n);
  for (int i = 0; i < kCols * kRows; ++i) {
    const bool one = (word >> (kCols * kRows - 1 - i)) & 1;
    const QRectF cell = CellRect(i, width, height);
    const QRectF inner = cell.adjusted(cell.width() * kCellInset, cell.height() * kCellInset,
                                       -cell.width() * kCellInset, -cell.height() * kCellInset);
    p.fillRect(inner, one ? Qt::black : Qt::white);
  }
  DrawNumberText(p, n, width, height);
  return image;
}

int FrameNumber(const QImage& picture) {
  if (picture.isNull() || picture.width() < 16 || picture.height() < 12) return -1;
  const QImage grey = picture.convertToFormat(QImage::Format_Grayscale8);
  const QRect content = ContentRect(grey);
  if (content.width() < 16 || content.height() < 12) return -1;
  std::uint32_t word = 0;
  for (int i = 0; i < kCols * kRows; ++i) {
    const int level = CellLevel(grey, content, i);
    if (level > kBlackBelow && level < kWhiteAbove) return -1;
    word = (word << 1) | (level <= kBlackBelow ? 1u : 0u);
  }
  const auto data = static_cast<std::uint16_t>(word >> kCheckBits);
  if ((word & 0xFF) != std::uint32_t(Crc8(data) ^ 0x5A)) return -1;
  return data;
}

}  // namespace moviegen
