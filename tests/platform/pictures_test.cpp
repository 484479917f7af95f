/*
 * Checks that a picture becomes a 24-bit bitmap, first byte by byte in memory, then through a
 * saved file that Qt loads again, and that the clipboard holds a copied picture. The tests use the
 * same tiny picture, whose pixels are all different, so a swapped row, column or colour channel
 * shows up.
 */
#include <gtest/gtest.h>

#include <QClipboard>
#include <QFile>
#include <QGuiApplication>
#include <QTemporaryDir>

#include "platform/pictures.h"

namespace {

// Reads the lowest byte first. The uchar casts keep a byte such as 0xff from being extended as a
// negative number.
quint32 U32(const QByteArray& b, int at) {
  return quint32(uchar(b[at])) | quint32(uchar(b[at + 1])) << 8 | quint32(uchar(b[at + 2])) << 16 |
         quint32(uchar(b[at + 3])) << 24;
}
quint16 U16(const QByteArray& b, int at) { return quint16(uchar(b[at]) | uchar(b[at + 1]) << 8); }

// A 3 x 2 picture: the rows of 9 bytes are padded to 12.
QImage SmallPicture() {
  QImage p(3, 2, QImage::Format_ARGB32);
  p.setPixel(0, 0, qRgb(255, 0, 0));
  p.setPixel(1, 0, qRgb(0, 255, 0));
  p.setPixel(2, 0, qRgb(0, 0, 255));
  p.setPixel(0, 1, qRgb(1, 2, 3));
  p.setPixel(1, 1, qRgb(4, 5, 6));
  // The half-transparent alpha must simply be dropped: the file holds 09 08 07, not blended
  // values.
  p.setPixel(2, 1, qRgba(7, 8, 9, 0x80));
  return p;
}

TEST(BitmapFile, TwentyFourBitBottomUpPaddedRows) {
  const QByteArray b = ui::BitmapFileBytes(SmallPicture());
  ASSERT_EQ(b.size(), 14 + 40 + 2 * 12);
  EXPECT_EQ(b.left(2), "BM");
  EXPECT_EQ(U32(b, 2), 78u);   // file size
  EXPECT_EQ(U32(b, 10), 54u);  // pixel offset
  EXPECT_EQ(U32(b, 14), 40u);  // info header size
  EXPECT_EQ(U32(b, 18), 3u);
  EXPECT_EQ(U32(b, 22), 2u);
  EXPECT_EQ(U16(b, 26), 1);
  EXPECT_EQ(U16(b, 28), 24);
  EXPECT_EQ(U32(b, 30), 0u);
  EXPECT_EQ(U32(b, 34), 24u);
  // Bottom row first, blue-green-red, then three bytes of padding.
  EXPECT_EQ(b.mid(54, 12), QByteArray("\x03\x02\x01\x06\x05\x04\x09\x08\x07\0\0\0", 12));
  // The explicit length is needed because the data contains zero bytes, where a plain C string
  // would end.
  EXPECT_EQ(b.mid(66, 12), QByteArray("\x00\x00\xff\x00\xff\x00\xff\x00\x00\0\0\0", 12));
}

TEST(BitmapFile, SavesAndReadsBack) {
  QTemporaryDir dir;
  const QString path = dir.filePath("frame");  // no extension is added
  ASSERT_TRUE(ui::SaveBitmapFile(SmallPicture(), path));
  QImage back;
  // The format is named because the path has no extension to tell it.
  ASSERT_TRUE(back.load(path, "BMP"));
  EXPECT_EQ(back.size(), QSize(3, 2));
  EXPECT_EQ(back.pixel(2, 0) | 0xFF000000u, qRgb(0, 0, 255));
  EXPECT_EQ(back.pixel(0, 1) | 0xFF000000u, qRgb(1, 2, 3));
  EXPECT_FALSE(ui::SaveBitmapFile(SmallPicture(), dir.filePath("missing/folder/x.bmp")));
  // An empty picture has to be refused without leaving a file behind.
  EXPECT_FALSE(ui::SaveBitmapFile(QImage(), dir.filePath("empty.bmp")));
  EXPECT_FALSE(QFile::exists(dir.filePath("empty.bmp")));
}

TEST(Clipboard, HoldsTheCopiedPicture) {
  ui::CopyPictureToClipboard(SmallPicture());
  const QImage held = QGuiApplication::clipboard()->image();
  ASSERT_EQ(held.size(), QSize(3, 2));
  EXPECT_EQ(held.pixel(1, 0) | 0xFF000000u, qRgb(0, 255, 0));
}

}  // namespace
