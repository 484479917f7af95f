// COLORREF values (0x00BBGGRR) to Qt colours and back.
#pragma once

#include <cstdint>
#include <QColor>

namespace ui {

constexpr uint32_t kBlack = 0x00000000, kWhite = 0x00FFFFFF;

constexpr QRgb RgbFromColorRef(uint32_t c) {
  return qRgb(int(c & 0xFF), int((c >> 8) & 0xFF), int((c >> 16) & 0xFF));
}
inline QColor ColorFromRef(uint32_t c) { return QColor(RgbFromColorRef(c)); }
constexpr uint32_t ColorRefFromRgb(QRgb rgb) {
  return uint32_t(qRed(rgb)) | (uint32_t(qGreen(rgb)) << 8) | (uint32_t(qBlue(rgb)) << 16);
}

}  // namespace ui
