/*
 * Converts decoded pictures to RGB32 images along one of two paths: PQ and HLG pictures go through
 * a libavfilter graph that scales and tone-maps, the others through swscale. ToImage settles the
 * upright size, asks Scale for it with the sides swapped back to the stored orientation, and
 * rotates last. The filter graph and the swscale context are kept between calls, so pictures of
 * the same kind and size do not pay for the setup again. This state is changed without a lock.
 */
#include "device/frame_image.h"

extern "C" {
#include <libavfilter/avfilter.h>
#include <libavfilter/buffersink.h>
#include <libavfilter/buffersrc.h>
#include <libavutil/frame.h>
#include <libavutil/pixdesc.h>
#include <libswscale/swscale.h>
}

#include <QTransform>
#include <cmath>

namespace dev {
namespace {

constexpr int kHdLines = 720, kHdColumns = 1280;  // pictures that say nothing are HD from here
constexpr int kReferenceWhiteNits = 100;           // SDR white, where tone mapping starts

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
  // The flag is only ever raised here, so for formats not in the table the caller's reading of the
  // frame's range stands.
  for (const Pair& p : kPairs)
    if (p.j == f) return *fullRange = true, p.plain;
  return f;
}

bool IsHdr(const AVFrame* f) {
  // The transfer curve alone decides: a BT.2020 picture with an SDR curve takes the swscale path.
  return f->color_trc == AVCOL_TRC_SMPTE2084 || f->color_trc == AVCOL_TRC_ARIB_STD_B67;
}

// Sizes with the sides swapped by a quarter turn.
QSize Turned(QSize s, int turn) { return turn % 180 ? s.transposed() : s; }

}  // namespace

int QuarterTurn(double counterClockwiseDegrees) {
  // FFmpeg gives NaN for a matrix that has no rotation, and rounding NaN has no defined result.
  if (std::isnan(counterClockwiseDegrees)) return 0;
  const int quarters = int(std::lround(-counterClockwiseDegrees / 90.0));
  // The remainder can be negative, so 4 is added before the second one: 90 degrees
  // counter-clockwise gives -1, then 3, then 270 clockwise.
  return ((quarters % 4) + 4) % 4 * 90;
}

QSize DisplaySize(QSize coded, int aspectNum, int aspectDen, int turn) {
  QSize s = coded;
  if (aspectNum > 0 && aspectDen > 0 && aspectNum != aspectDen) {
    // 720x576 at 16:15 becomes 768x576, while 720x480 at 8:9 becomes 720x540.
    if (aspectNum > aspectDen) s.setWidth(int(std::lround(double(coded.width()) * aspectNum / aspectDen)));
    else s.setHeight(int(std::lround(double(coded.height()) * aspectDen / aspectNum)));
  }
  return Turned(s, turn);
}

QRect FitInside(QSize area, QSize picture) {
  // An empty side would lead to a division by zero below.
  if (area.isEmpty() || picture.isEmpty()) return QRect(QPoint(0, 0), area);
  // The side that does not fill is rounded to the nearest pixel.
  const bool wider = int64_t(area.width()) * picture.height() > int64_t(area.height()) * picture.width();
  // A 640x480 picture in a 1920x1080 area: 1920 * 480 exceeds 1080 * 640, so the height fills and
  // the result is 1440x1080, starting at x = 240.
  const QSize fitted =
      wider ? QSize(int(std::lround(double(area.height()) * picture.width() / picture.height())), area.height())
            : QSize(area.width(), int(std::lround(double(area.width()) * picture.height() / picture.width())));
  return QRect(QPoint((area.width() - fitted.width()) / 2, (area.height() - fitted.height()) / 2),
               fitted);
}

int ColourMatrix(int tagged, int width, int height) {
  switch (tagged) {
    case AVCOL_SPC_BT709:
    case AVCOL_SPC_FCC:
    case AVCOL_SPC_BT470BG:
    case AVCOL_SPC_SMPTE170M:
    case AVCOL_SPC_SMPTE240M:
    case AVCOL_SPC_BT2020_NCL:
    case AVCOL_SPC_BT2020_CL:
      return tagged;
    default:
      // Tags outside the list, unspecified and RGB among them, end here. A 1280x536 crop counts as
      // HD by its width.
      return height >= kHdLines || width >= kHdColumns ? AVCOL_SPC_BT709 : AVCOL_SPC_SMPTE170M;
  }
}

// HDR pictures (PQ or HLG) to BGRA for an SDR screen through libavfilter: zimg linearises them,
// converts the primaries to BT.709, and the mobius curve keeps what lies within SDR's range while
// rolling the highlights off (rather than clipping them or showing the PQ signal washed out).
class ToneMapper {
 public:
  // The source and sink contexts belong to the graph and go with it.
  ~ToneMapper() {
    avfilter_graph_free(&graph_);
    av_frame_free(&out_);
  }
  // The picture tone-mapped at `size` (a BGRA frame owned by the mapper), or null.
  const AVFrame* Run(const AVFrame* f, QSize size) {
    if (!Matches(f, size) && !Build(f, size)) return nullptr;
    // KEEP_REF makes the source take a reference of its own and leave the caller's frame as it
    // was, which the const_cast relies on.
    if (av_buffersrc_add_frame_flags(source_, const_cast<AVFrame*>(f), AV_BUFFERSRC_FLAG_KEEP_REF) < 0)
      return nullptr;
    // The previous result ends here, so a caller has to copy the pixels before the next Run.
    av_frame_unref(out_);
    return av_buffersink_get_frame(sink_, out_) < 0 ? nullptr : out_;
  }

 private:
  bool Matches(const AVFrame* f, QSize size) const {
    // Build records the picture's properties before it can fail, so equal properties are not
    // enough: without a graph the next call builds again.
    return graph_ && f->width == width_ && f->height == height_ && f->format == format_ &&
           f->color_trc == trc_ && f->color_primaries == primaries_ &&
           f->colorspace == matrix_ && f->color_range == range_ && size == size_;
  }
  bool Build(const AVFrame* f, QSize size) {
    avfilter_graph_free(&graph_);
    source_ = sink_ = nullptr;
    width_ = f->width, height_ = f->height, format_ = f->format, trc_ = f->color_trc;
    primaries_ = f->color_primaries, matrix_ = f->colorspace, range_ = f->color_range, size_ = size;
    if (!out_ && !(out_ = av_frame_alloc())) return false;
    graph_ = avfilter_graph_alloc();
    if (!graph_) return false;
    graph_->nb_threads = 1;
    // What the stream leaves unsaid is BT.2020, limited range (as HDR is made).
    const int primaries = f->color_primaries == AVCOL_PRI_UNSPECIFIED ? AVCOL_PRI_BT2020 : f->color_primaries;
    const int matrix = f->colorspace == AVCOL_SPC_UNSPECIFIED ? AVCOL_SPC_BT2020_NCL : f->colorspace;
    bool full = f->color_range == AVCOL_RANGE_JPEG;
    // The twin format carries no range of its own; the range reaches zscale through rin instead.
    const AVPixelFormat format = PlainFormat(AVPixelFormat(f->format), &full);
    const QByteArray args = QStringLiteral("video_size=%1x%2:pix_fmt=%3:time_base=1/1:pixel_aspect=1/1")
                                .arg(f->width).arg(f->height).arg(int(format)).toLatin1();
    // Scaling comes first, so the later steps work on the target size. The curve needs linear
    // light, and float samples hold highlights above 1.0 (npl sets that to 100 nits) until tonemap
    // brings them down; only then is the BT.709 curve applied and the picture reduced to 8 bits.
    const QByteArray chain =
        QStringLiteral("zscale=w=%1:h=%2:f=bilinear:tin=%3:pin=%4:min=%5:rin=%6:t=linear:npl=%7,"
                       "format=gbrpf32le,zscale=p=bt709,tonemap=tonemap=mobius:desat=0,"
                       "zscale=t=bt709:m=bt709:r=full,format=gbrp,format=bgra")
            .arg(size.width()).arg(size.height()).arg(f->color_trc).arg(primaries).arg(matrix)
            .arg(full ? "full" : "limited").arg(kReferenceWhiteNits).toLatin1();
    if (avfilter_graph_create_filter(&source_, avfilter_get_by_name("buffer"), "in", args.constData(),
                                     nullptr, graph_) < 0 ||
        avfilter_graph_create_filter(&sink_, avfilter_get_by_name("buffersink"), "out", nullptr,
                                     nullptr, graph_) < 0)
      return Fail();
    AVFilterInOut* outputs = avfilter_inout_alloc();
    AVFilterInOut* inputs = avfilter_inout_alloc();
    bool ok = outputs && inputs;
    if (ok) {
      // The names are seen from the chain's outside: the source's output feeds the chain's "in",
      // and its "out" feeds the sink. They are allocated with av_strdup because
      // avfilter_inout_free frees them.
      outputs->name = av_strdup("in");
      outputs->filter_ctx = source_;
      inputs->name = av_strdup("out");
      inputs->filter_ctx = sink_;
      ok = avfilter_graph_parse_ptr(graph_, chain.constData(), &inputs, &outputs, nullptr) >= 0 &&
           avfilter_graph_config(graph_, nullptr) >= 0;
    }
    // Parsing replaces both lists with whatever stayed unlinked, so they are freed on success and
    // failure alike; a null list is accepted.
    avfilter_inout_free(&inputs);
    avfilter_inout_free(&outputs);
    return ok || Fail();
  }
  bool Fail() {
    // A half-built graph must not remain, or Matches would accept it for the next picture.
    avfilter_graph_free(&graph_);
    source_ = sink_ = nullptr;
    return false;
  }

  AVFilterGraph* graph_ = nullptr;
  AVFilterContext* source_ = nullptr;
  AVFilterContext* sink_ = nullptr;
  AVFrame* out_ = nullptr;
  int width_ = 0, height_ = 0, format_ = -1, trc_ = -1, primaries_ = -1, matrix_ = -1, range_ = -1;
  QSize size_;
};

// Constructor and destructor are defined here, where ToneMapper is complete, because unique_ptr
// needs the full type to delete it.
FrameConverter::FrameConverter() = default;

FrameConverter::~FrameConverter() { sws_freeContext(sws_); }

void FrameConverter::SetShape(QSize display, int turn) {
  // This is the upright size, with the sides already swapped for a quarter turn, as DisplaySize
  // returns it.
  display_ = display;
  turn_ = turn;
}

QImage FrameConverter::Scale(const AVFrame* f, QSize size, QImage into) {
  if (size.isEmpty() || int64_t(size.width()) * size.height() > kMaxImagePixels) return {};
  // Writing to an image that shares its pixels would make Qt copy them first, so a shared one is
  // passed over for a new one.
  const bool reuse = into.size() == size && into.format() == QImage::Format_RGB32 && into.isDetached();
  QImage image = reuse ? std::move(into) : QImage(size, QImage::Format_RGB32);
  if (image.isNull()) return {};  // no memory for it
  uint8_t* dst[4] = {image.bits(), nullptr, nullptr, nullptr};
  int dstStride[4] = {int(image.bytesPerLine()), 0, 0, 0};
  if (IsHdr(f)) {
    if (!toneMapper_) toneMapper_ = std::make_unique<ToneMapper>();
    const AVFrame* mapped = toneMapper_->Run(f, size);
    if (!mapped) return {};
    // Rows are copied one by one because the two line sizes may differ, and copied at all because
    // the mapper reuses its frame.
    for (int y = 0; y < size.height(); ++y)
      memcpy(image.scanLine(y), mapped->data[0] + int64_t(y) * mapped->linesize[0], size_t(size.width()) * 4);
    return image;
  }
  bool fullRange = f->color_range == AVCOL_RANGE_JPEG;
  const AVPixelFormat format = PlainFormat(AVPixelFormat(f->format), &fullRange);
  SwsContext* previous = sws_;
  sws_ = sws_getCachedContext(sws_, f->width, f->height, format, size.width(), size.height(),
                              AV_PIX_FMT_BGRA, SWS_BILINEAR, nullptr, nullptr, nullptr);
  if (!sws_) return {};
  if (sws_ != previous) swsMatrix_ = swsFullRange_ = -1;
  const AVPixFmtDescriptor* desc = av_pix_fmt_desc_get(format);
  // Grey and RGB pictures have no colour difference planes to convert, so they get a fixed matrix.
  const bool yuv = desc && !(desc->flags & AV_PIX_FMT_FLAG_RGB) && desc->nb_components >= 3;
  const int matrix = yuv ? ColourMatrix(f->colorspace, f->width, f->height) : AVCOL_SPC_BT709;
  if (matrix != swsMatrix_ || int(fullRange) != swsFullRange_) {
    const int* coefficients = sws_getCoefficients(matrix);
    // The output is full range; the last three values are neutral brightness, contrast and
    // saturation, with 1 << 16 meaning 1.0.
    sws_setColorspaceDetails(sws_, coefficients, fullRange ? 1 : 0, coefficients, 1, 0, 1 << 16,
                             1 << 16);
    swsMatrix_ = matrix;
    swsFullRange_ = fullRange;
  }
  // swscale returns the number of rows written, so zero is a failure too.
  if (sws_scale(sws_, f->data, f->linesize, 0, f->height, dst, dstStride) <= 0) return {};
  return image;
}

QImage FrameConverter::ToImage(const VideoFrame& picture, QSize size) { return ToImage(picture, size, QImage()); }

QImage FrameConverter::ToImage(const VideoFrame& picture, QSize size, QImage into) {
  const AVFrame* f = picture.frame;
  if (!f || f->width <= 0 || f->height <= 0) return {};
  if (size.isEmpty()) size = display_.isEmpty() ? Turned(QSize(f->width, f->height), turn_) : display_;
  // For an upright size of 1080x1920 and a turn of 90, Scale makes 1920x1080 and the rotation
  // restores 1080x1920. The buffer is offered only without a turn, as rotating yields a new image
  // anyway.
  QImage image = Scale(f, Turned(size, turn_), turn_ == 0 ? std::move(into) : QImage());
  if (image.isNull() || turn_ == 0) return image;
  // Qt's y axis points down, so a positive angle turns clockwise, as turn_ does.
  return image.transformed(QTransform().rotate(turn_));
}

}  // namespace dev
