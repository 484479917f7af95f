/*
 * Turns a QImage into a clipboard image or into the bytes of an uncompressed bitmap file. The save
 * path checks its inputs, opens the target, builds the whole file in memory through
 * BitmapFileBytes and writes it in one call. The headers and the pixel loop both take their row
 * length from RowBytes, so the sizes announced and the bytes written agree.
 */
#include "platform/pictures.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QSaveFile>

namespace ui {
namespace {

constexpr int kFileHeaderSize = 14;  // BITMAPFILEHEADER
constexpr int kInfoHeaderSize = 40;  // BITMAPINFOHEADER
constexpr int kPixelsPerMetre = 3780;  // 96 dots per inch

// Low byte first, whatever the host's byte order.
void PutU16(QByteArray& out, quint16 v) {
  out.append(char(v & 0xFF));
  out.append(char(v >> 8));
}

void PutU32(QByteArray& out, quint32 v) {
  for (int i = 0; i < 4; ++i) out.append(char((v >> (8 * i)) & 0xFF));
}

// Three bytes a pixel, rounded up to a multiple of 4: width 5 gives 15, then 18 / 4 * 4 = 16;
// width 4 stays at 12.
int RowBytes(int width) { return (width * 3 + 3) / 4 * 4; }

void PutHeaders(QByteArray& out, int width, int height) {
  const quint32 imageSize = quint32(RowBytes(width)) * quint32(height);
  out.append("BM", 2);
  PutU32(out, kFileHeaderSize + kInfoHeaderSize + imageSize);
  PutU32(out, 0);  // reserved
  PutU32(out, kFileHeaderSize + kInfoHeaderSize);  // offset of the pixels
  PutU32(out, kInfoHeaderSize);
  PutU32(out, quint32(width));
  PutU32(out, quint32(height));  // positive: rows bottom-up
  PutU16(out, 1);   // planes
  PutU16(out, 24);  // bits a pixel
  PutU32(out, 0);   // BI_RGB, no compression
  PutU32(out, imageSize);
  PutU32(out, kPixelsPerMetre);
  PutU32(out, kPixelsPerMetre);
  PutU32(out, 0);  // colours used
  PutU32(out, 0);  // important colours
}

}  // namespace

void CopyPictureToClipboard(const QImage& picture) {
  QClipboard* clipboard = QGuiApplication::clipboard();
  if (!clipboard) return;
  clipboard->clear();
  clipboard->setImage(picture.convertToFormat(QImage::Format_RGB32));
}

QByteArray BitmapFileBytes(const QImage& picture) {
  const QImage rgb = picture.convertToFormat(QImage::Format_RGB32);
  const int w = rgb.width(), h = rgb.height();
  QByteArray out;
  out.reserve(kFileHeaderSize + kInfoHeaderSize + RowBytes(w) * h);
  PutHeaders(out, w, h);
  // 0 to 3 bytes; at width 5 it is 16 - 15 = 1.
  const QByteArray padding(RowBytes(w) - w * 3, '\0');
  for (int y = h - 1; y >= 0; --y) {
    // The cast holds because Format_RGB32 stores each pixel as one 32-bit QRgb.
    const auto* row = reinterpret_cast<const QRgb*>(rgb.constScanLine(y));
    for (int x = 0; x < w; ++x) {
      out.append(char(qBlue(row[x])));
      out.append(char(qGreen(row[x])));
      out.append(char(qRed(row[x])));
    }
    out.append(padding);
  }
  return out;
}

bool SaveBitmapFile(const QImage& picture, const QString& path, QString* error) {
  auto fail = [error](const QString& reason) {
    if (error) *error = reason;
    return false;
  };
  if (picture.isNull()) return fail(QStringLiteral("No picture"));
  if (path.isEmpty()) return fail(QStringLiteral("No file name"));
  QSaveFile file(path);
  if (!file.open(QIODevice::WriteOnly | QIODevice::Unbuffered)) return fail(file.errorString());
  const QByteArray bytes = BitmapFileBytes(picture);
  if (file.write(bytes) != bytes.size()) {
    // Read before cancelWriting, which can change the file's error state. Cancelling makes sure
    // the target is not replaced.
    const QString reason = file.errorString();
    file.cancelWriting();
    return fail(reason);
  }
  if (!file.commit()) return fail(file.errorString());
  return true;
}

}  // namespace ui
