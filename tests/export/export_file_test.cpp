// The export's file written on a thread of its own: every byte at its place however the muxer
// seeks, and a write that failed reported, not lost.
#include <sys/mount.h>

#include <cerrno>
#include <cstring>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

extern "C" {
#include <libavformat/avio.h>
#include <libavutil/error.h>
}

#include "device/export_file.h"

namespace {

QByteArray Made(const QString& path) {
  QFile f(path);
  if (!f.open(QIODevice::WriteOnly)) return {};
  f.close();
  return QFile::encodeName(path);
}

// Bytes that differ from place to place, so that one written at the wrong place shows.
QByteArray Pattern(int size, int seed) {
  QByteArray b(size, 0);
  for (int i = 0; i < size; ++i) b[i] = char((i * 131 + seed * 7 + i / 4093) & 0xff);
  return b;
}

TEST(ExportFile, EveryByteLandsAtItsPlaceThroughSeeksBackAndForth) {
  QTemporaryDir dir;
  const QString path = dir.filePath("out.bin");
  dev::ExportFile file;
  ASSERT_EQ(file.Open(Made(path)), 0);
  AVIOContext* pb = file.Context();
  ASSERT_NE(pb, nullptr);
  // More than the writer's buffers hold at once, in pieces of odd sizes, as packets come.
  QByteArray want;
  for (int k = 0; want.size() < (40 << 20); ++k) {
    const QByteArray piece = Pattern(1 + (k * 7919) % 300000, k);
    avio_write(pb, reinterpret_cast<const unsigned char*>(piece.constData()), int(piece.size()));
    want += piece;
  }
  EXPECT_EQ(avio_tell(pb), want.size());
  avio_flush(pb);
  EXPECT_EQ(avio_size(pb), want.size());
  // A size written in at the start once the rest is known, as muxers do, then more at the end.
  ASSERT_EQ(avio_seek(pb, 8, SEEK_SET), 8);
  avio_wb32(pb, 0x12345678);
  want.replace(8, 4, QByteArray::fromHex("12345678"));
  ASSERT_EQ(avio_seek(pb, want.size(), SEEK_SET), want.size());
  const QByteArray tail = Pattern(5000, 99);
  avio_write(pb, reinterpret_cast<const unsigned char*>(tail.constData()), int(tail.size()));
  want += tail;
  ASSERT_EQ(file.Finish(), 0);
  QFile f(path);
  ASSERT_TRUE(f.open(QIODevice::ReadOnly));
  const QByteArray got = f.readAll();
  ASSERT_EQ(got.size(), want.size());
  EXPECT_TRUE(got == want) << "the file differs from what was written";
}

// On a small file system of its own: the writes past its end fail on the writer's thread, and
// the failure reaches the muxer's side, as the muxer's own error or at the finish.
TEST(ExportFile, AFullDiskIsReportedNotLost) {
  QTemporaryDir dir;
  if (::mount("tmpfs", QFile::encodeName(dir.path()).constData(), "tmpfs", 0, "size=64k") != 0)
    GTEST_SKIP() << "cannot mount a tmpfs here: " << std::strerror(errno);
  int opened = 0, muxerError = 0, finished = 0;
  {
    dev::ExportFile file;
    opened = file.Open(Made(dir.filePath("out.bin")));
    if (opened == 0) {
      const QByteArray piece = Pattern(100000, 1);
      for (int k = 0; k < 40 && file.Context()->error >= 0; ++k)
        avio_write(file.Context(), reinterpret_cast<const unsigned char*>(piece.constData()), int(piece.size()));
      muxerError = file.Context()->error;
      finished = file.Finish();
    }
  }
  ::umount(QFile::encodeName(dir.path()).constData());
  ASSERT_EQ(opened, 0);
  EXPECT_EQ(finished, AVERROR(ENOSPC)) << "muxer's error " << muxerError;
  EXPECT_TRUE(muxerError == 0 || muxerError == AVERROR(ENOSPC)) << muxerError;
}

}  // namespace
