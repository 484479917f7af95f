// Turns decoded pictures into Qt images (RGB32) at a chosen size. One converter per user thread.
#pragma once

#include <QImage>
#include <QSize>

#include "platform/device/ff_util.h"

struct SwsContext;

namespace dev {

class FrameConverter {
 public:
  FrameConverter() = default;
  ~FrameConverter();
  FrameConverter(const FrameConverter&) = delete;
  FrameConverter& operator=(const FrameConverter&) = delete;
  // The picture scaled to `size` (its own size when empty); a null image when it cannot.
  QImage ToImage(const VideoFrame& picture, QSize size = QSize());

 private:
  SwsContext* sws_ = nullptr;
};

}  // namespace dev
