// The facts of the frame on screen that the study view shows in the picture's corner: its number,
// its timecode, its picture type (a keyframe marked), its presentation time and how far it lies
// from the keyframe before it.
#include <QPainter>
#include <algorithm>
#include <cstring>

extern "C" {
#include <libavutil/frame.h>
#include <libavutil/timecode.h>
}

#include "device/movie_session.h"

namespace dev {

// The presentation times of the frames in order, from the index's timestamps (stream time base);
// empty where they do not number the frames one to one (the frames then follow the first one at
// the frame rate).
const std::vector<int64_t>& MovieSession::FramePts() {
  if (!framePtsRead_) {
    framePtsRead_ = true;
    framePts_.clear();
    for (const PacketInfo& packet : info_.index.Packets())
      if (packet.pts != kNoTimestamp) framePts_.push_back(packet.pts);
    std::sort(framePts_.begin(), framePts_.end());
    firstPts_ = framePts_.empty() ? 0 : framePts_.front();
    if (int(framePts_.size()) != info_.frameCount) framePts_.clear();
  }
  return framePts_;
}

QString MovieSession::TimecodeOf(int frame) const {
  AVTimecode tc{};
  const AVRational rate{info_.fpsNum, info_.fpsDen};
  QString start = StartTimecode();
  if (av_timecode_init_from_string(&tc, rate, start.toLatin1().constData(), nullptr) < 0) {
    tc = AVTimecode{};
    tc.fps = unsigned(std::max(1, int(std::lround(info_.Fps()))));
    tc.rate = rate;
  }
  char text[AV_TIMECODE_STR_SIZE] = {};
  av_timecode_make_string(&tc, text, frame);
  return QString::fromLatin1(text);
}

// An MPEG-2 picture carries the timecode of its GOP header; an H.264 or HEVC picture those of
// its picture timing (the first of up to three, one for each field or repeat). A zero timecode
// that is not drop-frame is what encoders write when given none (FFmpeg's MPEG-2 encoder in every
// stream): it counts as none, so that such a movie counts from zero as its rate does (drop-frame
// at 29.97 and 59.94).
QString MovieSession::PictureTimecode(const AVFrame* frame, int fpsNum, int fpsDen) {
  char text[AV_TIMECODE_STR_SIZE] = {};
  if (const AVFrameSideData* sd = av_frame_get_side_data(frame, AV_FRAME_DATA_GOP_TIMECODE);
      sd && sd->size >= sizeof(int64_t)) {
    int64_t gop = 0;
    std::memcpy(&gop, sd->data, sizeof gop);
    constexpr int64_t kMarker = 1 << 12;  // the bit between minutes and seconds, always set
    if ((gop & ~kMarker) > 0 && gop < (int64_t(1) << 25))
      return QString::fromLatin1(av_timecode_make_mpeg_tc_string(text, uint32_t(gop)));
  }
  if (const AVFrameSideData* sd = av_frame_get_side_data(frame, AV_FRAME_DATA_S12M_TIMECODE);
      sd && sd->size >= 2 * sizeof(uint32_t) && fpsNum > 0 && fpsDen > 0) {
    uint32_t tc[2] = {};
    std::memcpy(tc, sd->data, sizeof tc);
    if (tc[0] >= 1 && tc[1] != 0)
      return QString::fromLatin1(av_timecode_make_smpte_tc_string2(text, AVRational{fpsNum, fpsDen}, tc[1], 0, 0));
  }
  return {};
}

QString MovieSession::FrameFacts(int frame, const FramePtr& picture) {
  if (!picture || frame < 0) return {};
  const AVFrame* f = picture->frame;
  const char type = f->pict_type != AV_PICTURE_TYPE_NONE ? av_get_picture_type_char(f->pict_type) : '?';
  const bool key = f->key_frame != 0;
  const std::vector<int64_t>& pts = FramePts();
  const double seconds = frame < int(pts.size())
                             ? double(pts[frame]) * info_.timeBaseNum / info_.timeBaseDen
                             : double(firstPts_) * info_.timeBaseNum / info_.timeBaseDen + frame / info_.Fps();
  int sinceKey = -1;
  const FrameIndex& index = info_.index;
  if (frame < index.FrameCount() && index.GroupCount() > 0)
    sinceKey = frame - index.GroupFirstFrame(index.GroupOf(frame));
  return QStringLiteral("#%1  %2\n%3%4  %5 s\nkey -%6")
      .arg(frame)
      .arg(TimecodeOf(frame))
      .arg(QChar::fromLatin1(type))
      .arg(key ? QStringLiteral(" (key)") : QString())
      .arg(seconds, 0, 'f', 6)
      .arg(sinceKey >= 0 ? QString::number(sinceKey) : QStringLiteral("?"));
}

void MovieSession::ShowFacts() {
  const QString facts = factsMode_ != FactsMode::kOff ? FrameFacts(shownFrame_, shown_) : QString();
  for (VideoView* view : {window_.get(), fullScreen_.get()})
    if (view) view->SetFacts(facts);
}

// A capture or an update carries the facts only when asked to (Shift+U).
QImage MovieSession::WithFacts(QImage image, int frame, const FramePtr& picture) {
  if (factsMode_ != FactsMode::kEverywhere || image.isNull()) return image;
  image = image.convertToFormat(QImage::Format_RGB32);
  QPainter painter(&image);
  DrawFacts(painter, image.rect(), FrameFacts(frame, picture));
  return image;
}

}  // namespace dev
