// Turns decoded pictures into Qt images (RGB32) as the stream means them to be seen: through the
// picture's own colour matrix and range (or the usual guess when the stream says nothing), HDR
// pictures tone-mapped to the screen, at the display aspect and turned upright. One converter per
// user thread.
#pragma once

#include <QImage>
#include <QRect>
#include <QSize>
#include <memory>

#include "device/ff_util.h"

struct SwsContext;

namespace dev {

// The quarter turn (0, 90, 180, 270, clockwise) nearest to a display matrix's rotation, which
// FFmpeg gives in degrees counter-clockwise.
int QuarterTurn(double counterClockwiseDegrees);

// The size a picture of `coded` pixels is shown at: non-square pixels (width over height
// aspectNum:aspectDen) widen or heighten it, never shrink it, and a quarter turn swaps the sides.
// An unknown aspect (0) counts as square.
QSize DisplaySize(QSize coded, int aspectNum, int aspectDen, int turn);

// The largest rectangle of `picture`'s shape inside `area`, centred (the rest shows black).
QRect FitInside(QSize area, QSize picture);

// The colour matrix a picture is converted with: its own, or for pictures that say nothing
// BT.709 from HD sizes up (720 lines, or 1280 columns for wide crops) and BT.601 below. Values
// are FFmpeg's AVColorSpace (also swscale's SWS_CS_ numbers).
int ColourMatrix(int tagged, int width, int height);

class ToneMapper;

class FrameConverter {
 public:
  FrameConverter();
  ~FrameConverter();
  FrameConverter(const FrameConverter&) = delete;
  FrameConverter& operator=(const FrameConverter&) = delete;

  // How the movie's pictures are shown: their display size and quarter turn.
  void SetShape(QSize display, int turn);
  QSize Display() const { return display_; }

  // The picture upright at `size` (the display size when empty); a null image when it cannot
  // (a size too large to hold, a picture that cannot be converted).
  QImage ToImage(const VideoFrame& picture, QSize size = QSize());
  // The same, drawn into `into` when it is an upright image of that size that nothing else holds
  // (so that a stream of pictures reuses a few buffers rather than allocating one each).
  QImage ToImage(const VideoFrame& picture, QSize size, QImage into);

 private:
  QImage Scale(const AVFrame* f, QSize size, QImage into);

  SwsContext* sws_ = nullptr;
  int swsMatrix_ = -1, swsFullRange_ = -1;  // the colour details set on sws_
  std::unique_ptr<ToneMapper> toneMapper_;
  QSize display_;
  int turn_ = 0;
};

constexpr int64_t kMaxImagePixels = 48LL << 20;  // larger conversions are refused (8K is 33M)

}  // namespace dev
