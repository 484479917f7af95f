// The converting thread of a video window: it makes the pictures asked for at the size asked for,
// each the same to the byte as the window's own conversion, keeps only those still wanted, and
// forgets them when the size or the shape changes (also when it draws into reused buffers).
#include "device/picture_scaler.h"

#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QThread>

#include "device/frame_image.h"

extern "C" {
#include <libavutil/frame.h>
}

namespace dev {
namespace {

// A 64 x 36 YUV 4:2:0 picture whose pixels depend on `seed`.
FramePtr Picture(int seed) {
  AVFrame* f = av_frame_alloc();
  f->width = 64;
  f->height = 36;
  f->format = AV_PIX_FMT_YUV420P;
  EXPECT_EQ(av_frame_get_buffer(f, 0), 0);
  for (int plane = 0; plane < 3; ++plane) {
    const int w = plane ? 32 : 64, h = plane ? 18 : 36;
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x) f->data[plane][y * f->linesize[plane] + x] = uint8_t(16 + (x * 7 + y * 3 + seed * 41 + plane * 50) % 220);
  }
  return std::make_shared<const VideoFrame>(f);
}

// Waits (a few seconds at most) for the thread's image of `picture`.
QImage Made(const PictureScaler& scaler, const FramePtr& picture) {
  QElapsedTimer waited;
  waited.start();
  QImage image;
  while ((image = scaler.Find(picture)).isNull() && waited.elapsed() < 5000) QThread::msleep(1);
  return image;
}

QImage Converted(const FramePtr& picture, QSize size, int turn = 0) {
  FrameConverter converter;
  converter.SetShape(turn % 180 ? QSize(36, 64) : QSize(64, 36), turn);
  return converter.ToImage(*picture, size);
}

TEST(PictureScaler, MakesTheWantedPicturesAtTheSizeAsTheWindowWouldConvertThem) {
  PictureScaler scaler;
  scaler.SetShape(QSize(64, 36), 0);
  scaler.SetSize(QSize(48, 27));
  std::vector<FramePtr> pictures;
  for (int i = 0; i < 8; ++i) pictures.push_back(Picture(i));
  // Play moves on a picture at a time: the images of the pictures let go are drawn into again.
  for (int i = 0; i + 2 < 8; ++i) {
    SCOPED_TRACE(i);
    scaler.Want({pictures[i], pictures[i + 1], pictures[i + 2]});
    for (int j = i; j <= i + 2; ++j) {
      const QImage image = Made(scaler, pictures[j]);
      ASSERT_FALSE(image.isNull()) << j;
      EXPECT_EQ(image, Converted(pictures[j], QSize(48, 27))) << j;
    }
    if (i > 0) {
      EXPECT_TRUE(scaler.Find(pictures[i - 1]).isNull()) << "a picture no longer wanted is let go";
    }
  }
  EXPECT_GE(scaler.MadeCount(), 8);
}

TEST(PictureScaler, ASizeOrShapeChangeForgetsTheImagesMadeBefore) {
  PictureScaler scaler;
  scaler.SetShape(QSize(64, 36), 0);
  scaler.SetSize(QSize(32, 18));
  const FramePtr p = Picture(3);
  scaler.Want({p});
  ASSERT_EQ(Made(scaler, p).size(), QSize(32, 18));
  scaler.SetSize(QSize(96, 54));
  const QImage larger = Made(scaler, p);
  EXPECT_EQ(larger, Converted(p, QSize(96, 54))) << "made again at the new size";
  scaler.SetShape(QSize(36, 64), 90);  // turned a quarter
  scaler.SetSize(QSize(54, 96));
  EXPECT_EQ(Made(scaler, p), Converted(p, QSize(54, 96), 90));
}

TEST(PictureScaler, KeepsAnImageMadeElsewhereOnlyForAWantedPicture) {
  PictureScaler scaler;
  scaler.SetShape(QSize(64, 36), 0);
  scaler.SetSize(QSize(0, 0));  // no size: the thread makes nothing
  const FramePtr wanted = Picture(1), other = Picture(2);
  scaler.Want({wanted});
  QImage marker(QSize(4, 4), QImage::Format_RGB32);
  marker.fill(Qt::red);
  scaler.Keep(other, marker);
  EXPECT_TRUE(scaler.Find(other).isNull());
  scaler.Keep(wanted, marker);
  EXPECT_EQ(scaler.Find(wanted), marker);
  EXPECT_EQ(scaler.MadeCount(), 0);
}

}  // namespace
}  // namespace dev
