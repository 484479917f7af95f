/*
 * Scales a decoded frame and converts it to a 32-bit Qt image with libswscale. ToImage first
 * replaces a full-range pixel format by its plain twin and keeps the range as a flag, then hands
 * both to the scaler. The scaling context lives on between calls, so one converter must not be
 * used by two threads at once.
 */
#include "platform/device/frame_image.h"

extern "C" {
#include <libavutil/frame.h>
#include <libswscale/swscale.h>
}

namespace dev {
namespace {

// The full-range ("J") formats as their plain twins, so that the range is set explicitly.
AVPixelFormat PlainFormat(AVPixelFormat f, bool* fullRange) {
  struct Pair {
    AVPixelFormat j, plain;
  };
  static constexpr Pair kPairs[] = {{AV_PIX_FMT_YUVJ420P, AV_PIX_FMT_YUV420P},
                                    {AV_PIX_FMT_YUVJ422P, AV_PIX_FMT_YUV422P},
                                    {AV_PIX_FMT_YUVJ444P, AV_PIX_FMT_YUV444P},
                                    {AV_PIX_FMT_YUVJ440P, AV_PIX_FMT_YUV440P},
                                    {AV_PIX_FMT_YUVJ411P, AV_PIX_FMT_YUV411P}};
  for (const Pair& p : kPairs)
    if (p.j == f) return *fullRange = true, p.plain;
  // The flag is left as the caller set it, so the range taken from the frame still counts.
  return f;
}

}  // namespace

FrameConverter::~FrameConverter() { sws_freeContext(sws_); }

QImage FrameConverter::ToImage(const VideoFrame& picture, QSize size) {
  const AVFrame* f = picture.frame;
  if (!f || f->width <= 0 || f->height <= 0) return {};
  if (size.isEmpty()) size = QSize(f->width, f->height);
  bool fullRange = f->color_range == AVCOL_RANGE_JPEG;
  const AVPixelFormat format = PlainFormat(AVPixelFormat(f->format), &fullRange);
  // Reuses the context while sizes and formats match, otherwise frees it and makes another, so the
  // result must replace sws_.
  sws_ = sws_getCachedContext(sws_, f->width, f->height, format, size.width(), size.height(),
                              AV_PIX_FMT_BGRA, SWS_BILINEAR, nullptr, nullptr, nullptr);
  if (!sws_) return {};
  const int* coefficients = sws_getCoefficients(SWS_CS_DEFAULT);
  // Set on each call because the context is not matched by range: two YUV420P frames may differ in
  // it. 1 << 16 is 1.0 in fixed point, for contrast and saturation.
  sws_setColorspaceDetails(sws_, coefficients, fullRange ? 1 : 0, coefficients, 1, 0, 1 << 16,
                           1 << 16);
  QImage image(size, QImage::Format_RGB32);
  uint8_t* dst[4] = {image.bits(), nullptr, nullptr, nullptr};
  int dstStride[4] = {int(image.bytesPerLine()), 0, 0, 0};
  sws_scale(sws_, f->data, f->linesize, 0, f->height, dst, dstStride);
  return image;
}

}  // namespace dev
