// Writes the identifiable test movies with FFmpeg: frames from FramePicture, a tone per channel.
#include "tools/moviegen/moviegen.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/channel_layout.h>
#include <libavutil/display.h>
#include <libavutil/opt.h>
#include <libswscale/swscale.h>
}

#include <QFile>
#include <QTransform>

#include <cmath>
#include <cstring>
#include <numbers>

namespace moviegen {
namespace {

// How each container is written: the muxer and the sound codec it carries.
struct ContainerInfo {
  const char* container;
  const char* muxer;
  const char* audioCodec;
};
// Names are matched exactly, in lower case. The third column is an encoder name as FFmpeg knows
// it, used when the spec names no sound codec.
constexpr ContainerInfo kContainers[] = {
    {"avi", "avi", "pcm_s16le"}, {"mpeg", "vob", "mp2"},        {"mp4", "mp4", "aac"},
    {"mkv", "matroska", "aac"},  {"wav", "wav", "pcm_s16le"}, {"ts", "mpegts", "mp2"},
    {"webm", "webm", "libopus"},
};

// At 44100 Hz this is 2205 samples at each end.
constexpr double kFadeSeconds = 0.05;  // rise and fall of the tone in lossy sound
constexpr int kPcmChunk = 1024;          // samples per sound frame for codecs without a frame size
constexpr int kMjpegQ = 3, kMpeg4Q = 4;  // fixed quantisers (1 best .. 31 worst)
// A 720x480 picture at 25 frames a second gets 720 * 480 * 25 * 0.15 = 1296000 bits a second.
constexpr double kMpeg2BitsPerPixel = 0.15;  // MPEG-1/2 target bits per pixel and frame
// The preset and the crf are handed to x265 as well as x264.
constexpr const char* kX264Preset = "ultrafast";
constexpr const char* kX264Crf = "23";

QString AvError(int code) {
  char text[AV_ERROR_MAX_STRING_SIZE] = {};
  av_strerror(code, text, sizeof text);
  return QString::fromUtf8(text);
}

const ContainerInfo* FindContainer(const QString& name) {
  for (const auto& c : kContainers)
    if (name == QLatin1String(c.container)) return &c;
  return nullptr;
}

// One encoder with its output stream and the single frame that is refilled for each step. The
// codec context and the frame belong to the track; the stream belongs to the format context and
// must not be freed here.
struct Track {
  AVStream* stream = nullptr;
  AVCodecContext* codec = nullptr;
  AVFrame* frame = nullptr;
  int64_t nextPts = 0;  // in the codec's time base (frames for video, samples for sound)
  int64_t endPts = 0;   // one past the last frame or sample to write
  ~Track() {
    avcodec_free_context(&codec);
    av_frame_free(&frame);
  }
  // A track that was never opened has no codec and so counts as finished, which lets Run treat
  // sound-only and silent movies alike.
  bool active() const { return codec && nextPts < endPts; }
};

// Makes one movie in one call of Run: opens container and encoders, writes frames in time order,
// drains the encoders and finishes the file. Steps return false after leaving the reason in
// error_, and Run stops at the first that does. An object serves for a single run, since the
// positions in its tracks are not reset.
class Writer {
 public:
  explicit Writer(const Spec& spec) : spec_(spec) {}
  ~Writer();
  bool Run(QString* error);

 private:
  bool OpenContainer();
  bool OpenVideo();
  bool OpenAudio();
  void SetVideoQuality(AVDictionary** options);
  bool OpenTrack(Track& track, AVDictionary** options);
  bool WriteVideoFrame();
  bool WriteAudioFrame();
  double Envelope(int64_t n) const;
  bool Encode(Track& track, AVFrame* frame);
  bool Fail(const QString& what, int code = 0);

  // Held by reference, so the caller's spec has to outlive the writer.
  const Spec& spec_;
  const ContainerInfo* info_ = nullptr;
  AVFormatContext* format_ = nullptr;
  SwsContext* scaler_ = nullptr;
  AVPacket* packet_ = nullptr;
  Track video_, audio_;
  QString error_;
  bool headerWritten_ = false;
  bool variableFrames_ = false;  // the sound codec takes frames of any length (PCM)
};

// The encoder's buffer properties travel to the muxer as stream side data (MPEG program streams
// size their buffers from them).
void CopyCodedSideData(const AVCodecContext* c, AVStream* stream) {
  // The encoder must already be open, as the entries are read from its context. An entry that
  // cannot be allocated is left out and the rest still copied.
  for (int i = 0; i < c->nb_coded_side_data; ++i) {
    const AVPacketSideData& d = c->coded_side_data[i];
    uint8_t* data = av_stream_new_side_data(stream, d.type, d.size);
    if (data) memcpy(data, d.data, d.size);
  }
}

Writer::~Writer() {
  // The file has to be closed while format_ still exists, because freeing the context does not
  // close it. After a failed run the pointer is already null and nothing happens. The tracks
  // release their encoders after this body.
  if (format_ && !(format_->oformat->flags & AVFMT_NOFILE)) avio_closep(&format_->pb);
  avformat_free_context(format_);
  sws_freeContext(scaler_);
  av_packet_free(&packet_);
}

// Always returns false, so a caller can report and leave in one statement. A code of 0 means
// FFmpeg gave no reason, and the text stands alone.
bool Writer::Fail(const QString& what, int code) {
  error_ = code ? QStringLiteral("%1: %2").arg(what, AvError(code)) : what;
  return false;
}

bool Writer::OpenContainer() {
  info_ = FindContainer(spec_.container);
  if (!info_) return Fail(QStringLiteral("unknown container \"%1\"").arg(spec_.container));
  const char* muxer = info_->muxer;
  // MPEG-1 video goes into an MPEG-1 system stream; other video, and sound alone, keep the table's
  // "vob" muxer.
  if (spec_.container == "mpeg" && spec_.video && spec_.codec == "mpeg1video") muxer = "mpeg";
  if (spec_.container == "wav" && spec_.video) return Fail("a wav file holds sound only");
  const QByteArray path = spec_.path.toLocal8Bit();
  int rc = avformat_alloc_output_context2(&format_, nullptr, muxer, path.constData());
  if (rc < 0 || !format_) return Fail(QStringLiteral("cannot make a %1 file").arg(muxer), rc);
  packet_ = av_packet_alloc();
  return true;
}

// Has to run before the encoder is opened: the context fields and the private options collected in
// `options` are both read by avcodec_open2.
void Writer::SetVideoQuality(AVDictionary** options) {
  AVCodecContext* c = video_.codec;
  auto fixedQ = [c](int q) {
    // The flag selects a constant quantiser, and the value is in lambda units, so q is multiplied
    // by FF_QP2LAMBDA.
    c->flags |= AV_CODEC_FLAG_QSCALE;
    c->global_quality = FF_QP2LAMBDA * q;
  };
  if (spec_.codec == "mjpeg") fixedQ(kMjpegQ);
  if (spec_.codec == "mpeg4") fixedQ(kMpeg4Q);
  if (spec_.codec == "mpeg2video" || spec_.codec == "mpeg1video") {
    const double fps = double(spec_.fpsNum) / spec_.fpsDen;
    // Small pictures get the floor: 160x120 at 25 frames a second works out at 72000 and is raised
    // to 400000. The peak is twice the target, and the buffer holds one second of it up to a fixed
    // cap.
    c->bit_rate = std::max<int64_t>(400000, int64_t(spec_.width * spec_.height * fps *
                                                     kMpeg2BitsPerPixel));
    c->rc_max_rate = c->bit_rate * 2;
    c->rc_buffer_size = int(std::min<int64_t>(c->bit_rate, 1835008));
  }
  // A threshold this high keeps scene-change detection from adding keyframes, so they fall where
  // the gop size puts them. Setting scenecut=0 does the same for x264 and x265 below.
  if (spec_.codec.startsWith("mpeg")) av_dict_set(options, "sc_threshold", "1000000000", 0);
  if (spec_.closedGop) c->flags |= AV_CODEC_FLAG_CLOSED_GOP;
  // Closed MPEG groups otherwise end early wherever B-frames would reach past them.
  if (spec_.closedGop && spec_.codec.startsWith("mpeg")) av_dict_set(options, "mpv_flags", "+strict_gop", 0);
  if (spec_.codec == "vp9") {
    // As the ffmpeg command writes it by default (good quality, hidden reference pictures and
    // look-ahead), at a constant quality.
    av_dict_set(options, "crf", "30", 0);
    c->bit_rate = 0;
    c->keyint_min = c->gop_size;  // keyframes every gop frames exactly, none in between
  }
  if (spec_.codec == "h264") {
    av_dict_set(options, "preset", kX264Preset, 0);
    av_dict_set(options, "crf", kX264Crf, 0);
    av_dict_set(options, "x264-params", "scenecut=0", 0);
  }
  if (spec_.codec == "hevc") {
    av_dict_set(options, "preset", kX264Preset, 0);
    av_dict_set(options, "crf", kX264Crf, 0);
    av_dict_set(options, "x265-params", "scenecut=0:log-level=none", 0);
  }
}

bool Writer::OpenVideo() {
  // Three codecs go by the name of their library; any other name is passed to FFmpeg unchanged and
  // must be an encoder's own name.
  const QByteArray name = spec_.codec == "h264"   ? QByteArray("libx264")
                          : spec_.codec == "hevc" ? QByteArray("libx265")
                          : spec_.codec == "vp9"  ? QByteArray("libvpx-vp9")
                                                  : spec_.codec.toLatin1();
  const AVCodec* codec = avcodec_find_encoder_by_name(name.constData());
  if (!codec) return Fail(QStringLiteral("no %1 encoder in this FFmpeg").arg(spec_.codec));
  if (spec_.width < 16 || spec_.height < 16 || spec_.frames < 1 || spec_.fpsNum < 1 ||
      spec_.fpsDen < 1)
    return Fail("size, frame rate and frame count must be positive (size at least 16x16)");
  video_.codec = avcodec_alloc_context3(codec);
  AVCodecContext* c = video_.codec;
  const bool subsampled = spec_.codec != "rawvideo";  // 4:2:0 wants even sizes
  // Clearing the lowest bit rounds down: 161 becomes 160.
  c->width = subsampled ? spec_.width & ~1 : spec_.width;
  c->height = subsampled ? spec_.height & ~1 : spec_.height;
  // One tick is one frame, so timestamps are plain frame numbers. At 30000/1001 a tick lasts
  // 1001/30000 s, with no rounding to build up.
  c->time_base = AVRational{spec_.fpsDen, spec_.fpsNum};
  c->framerate = AVRational{spec_.fpsNum, spec_.fpsDen};
  c->sample_aspect_ratio = AVRational{spec_.aspectNum, spec_.aspectDen};
  c->gop_size = std::max(1, spec_.gop);
  c->max_b_frames = std::max(0, spec_.bframes);
  c->pix_fmt = spec_.codec == "mjpeg"      ? AV_PIX_FMT_YUVJ420P
               : spec_.codec == "rawvideo" ? AV_PIX_FMT_BGR24
                                           : AV_PIX_FMT_YUV420P;
  if (spec_.codec == "mjpeg") c->color_range = AVCOL_RANGE_JPEG;
  AVDictionary* options = nullptr;
  SetVideoQuality(&options);
  video_.endPts = spec_.frames;
  const bool ok = OpenTrack(video_, &options);
  // Freed whether or not opening worked, since avcodec_open2 leaves the entries it did not
  // recognise in the dictionary.
  av_dict_free(&options);
  return ok;
}

bool Writer::OpenAudio() {
  const QByteArray name = spec_.audioCodec.isEmpty() ? QByteArray(info_->audioCodec) : spec_.audioCodec.toLatin1();
  const AVCodec* codec = avcodec_find_encoder_by_name(name.constData());
  if (!codec) return Fail(QStringLiteral("no %1 encoder in this FFmpeg").arg(QString::fromLatin1(name)));
  audio_.codec = avcodec_alloc_context3(codec);
  AVCodecContext* c = audio_.codec;
  c->sample_rate = spec_.sampleRate;
  // Opus runs at 48 kHz and its divisions only; the nearest one it takes.
  if (codec->supported_samplerates) {
    // The list ends with a zero. Wanting 44100 where 48000 is the nearest gives 48000; on a tie
    // the earlier entry stays.
    int best = codec->supported_samplerates[0];
    for (const int* r = codec->supported_samplerates; *r; ++r)
      if (std::abs(*r - spec_.sampleRate) < std::abs(best - spec_.sampleRate)) best = *r;
    c->sample_rate = best;
  }
  c->sample_fmt = codec->sample_fmts ? codec->sample_fmts[0] : AV_SAMPLE_FMT_S16;
  av_channel_layout_default(&c->ch_layout, 2);
  c->time_base = AVRational{1, c->sample_rate};
  if (codec->id == AV_CODEC_ID_MP2 || codec->id == AV_CODEC_ID_AC3) c->bit_rate = 192000;
  if (codec->id == AV_CODEC_ID_AAC) c->bit_rate = 128000;
  // The requested length counts only without video; otherwise the sound lasts as long as the
  // pictures. 50 frames at 25/1 give 2 s, which is 88200 samples at 44100 Hz. The rate used is the
  // one settled above, not the one asked for.
  const double seconds = (!spec_.video && spec_.audioSeconds > 0)
                             ? spec_.audioSeconds
                             : double(spec_.frames) * spec_.fpsDen / spec_.fpsNum;
  audio_.endPts = std::llround(seconds * c->sample_rate);
  return OpenTrack(audio_, nullptr);
}

// Shared by both tracks, and the order matters: flags before opening, stream parameters after it,
// because opening is what creates the codec's header data. All of it must come before Run writes
// the file header.
bool Writer::OpenTrack(Track& track, AVDictionary** options) {
  AVCodecContext* c = track.codec;
  // Such containers keep the codec headers once in the file header, so the encoder must be told
  // not to repeat them in its packets.
  if (format_->oformat->flags & AVFMT_GLOBALHEADER) c->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
  int rc = avcodec_open2(c, c->codec, options);
  if (rc < 0) return Fail(QStringLiteral("cannot open the %1 encoder").arg(c->codec->name), rc);
  track.stream = avformat_new_stream(format_, nullptr);
  // Only a wish: the muxer may pick another time base when the header is written, which is why
  // Encode rescales each packet.
  track.stream->time_base = c->time_base;
  if (c->codec_type == AVMEDIA_TYPE_VIDEO) {
    track.stream->avg_frame_rate = c->framerate;
    track.stream->sample_aspect_ratio = c->sample_aspect_ratio;
    if (spec_.turn % 360) {
      auto* matrix = reinterpret_cast<int32_t*>(
          av_stream_new_side_data(track.stream, AV_PKT_DATA_DISPLAYMATRIX, 9 * sizeof(int32_t)));
      if (matrix) av_display_rotation_set(matrix, spec_.turn);  // the setter counts clockwise
    }
  }
  avcodec_parameters_from_context(track.stream->codecpar, c);
  CopyCodedSideData(c, track.stream);
  track.frame = av_frame_alloc();
  track.frame->format = c->codec_type == AVMEDIA_TYPE_VIDEO ? int(c->pix_fmt) : int(c->sample_fmt);
  track.frame->width = c->width;
  track.frame->height = c->height;
  if (c->codec_type == AVMEDIA_TYPE_AUDIO) {
    // AAC demands frames of exactly its own size, while PCM reports a size of 0 and takes any. For
    // PCM the buffer is made for a full chunk and the last frame uses part of it.
    const bool fixedSize = c->frame_size > 0 &&
                           !(c->codec->capabilities & AV_CODEC_CAP_VARIABLE_FRAME_SIZE);
    track.frame->nb_samples = fixedSize ? c->frame_size : kPcmChunk;
    variableFrames_ = !fixedSize;
    track.frame->sample_rate = c->sample_rate;
    av_channel_layout_copy(&track.frame->ch_layout, &c->ch_layout);
  }
  // Sizes the buffers from the format and the dimensions or sample count, so those have to be set
  // first.
  rc = av_frame_get_buffer(track.frame, 0);
  return rc < 0 ? Fail("out of memory", rc) : true;
}

// Sends one frame, or null to drain the encoder at the end, and writes whatever packets are ready.
// There may be none: with B-frames or look-ahead the encoder holds pictures back and releases them
// in later calls.
bool Writer::Encode(Track& track, AVFrame* frame) {
  int rc = avcodec_send_frame(track.codec, frame);
  if (rc < 0) return Fail("encoding failed", rc);
  while ((rc = avcodec_receive_packet(track.codec, packet_)) >= 0) {
    // Frame 2 at 25 a second becomes 7200 in a stream that counts in 1/90000 s.
    av_packet_rescale_ts(packet_, track.codec->time_base, track.stream->time_base);
    packet_->stream_index = track.stream->index;
    // Takes over the packet's data and leaves packet_ blank, ready for the next round.
    rc = av_interleaved_write_frame(format_, packet_);
    if (rc < 0) return Fail("writing failed", rc);
  }
  // EAGAIN means the encoder wants more input, EOF that draining is complete; both are the normal
  // ends of the loop.
  return rc == AVERROR(EAGAIN) || rc == AVERROR_EOF ? true : Fail("encoding failed", rc);
}

bool Writer::WriteVideoFrame() {
  AVFrame* f = video_.frame;
  // Drawn as it is to be seen (upright, at the display aspect), then stored as coded.
  const bool across = spec_.turn % 180 != 0;
  const QSize upright = across ? QSize(f->height, f->width) : QSize(f->width, f->height);
  QImage picture = FramePicture(spec_.firstNumber + int(video_.nextPts), upright.width(), upright.height());
  // Turned against the player's rotation, so that the player's turn brings it upright. With a turn
  // of 90 and a coded size of 160x120, a 120x160 picture is drawn and becomes 160x120 here.
  if (spec_.turn % 360) picture = picture.transformed(QTransform().rotate(-spec_.turn));
  const bool fullRange = video_.codec->pix_fmt == AV_PIX_FMT_YUVJ420P;
  const AVPixelFormat target = fullRange ? AV_PIX_FMT_YUV420P : AVPixelFormat(f->format);
  scaler_ = sws_getCachedContext(scaler_, f->width, f->height, AV_PIX_FMT_RGB32, f->width,
                                 f->height, target, SWS_BICUBIC, nullptr, nullptr, nullptr);
  if (!scaler_) return Fail("cannot convert the picture");
  // Both sides are set to full range, so black and white keep the levels 0 and 255 that JPEG video
  // expects.
  if (fullRange) {
    const int* coefficients = sws_getCoefficients(SWS_CS_ITU601);
    sws_setColorspaceDetails(scaler_, coefficients, 1, coefficients, 1, 0, 1 << 16, 1 << 16);
  }
  // The encoder may still hold the buffers of an earlier frame. This gives the frame its own copy
  // in that case; without it, drawing would change pictures waiting to be encoded.
  int rc = av_frame_make_writable(f);
  if (rc < 0) return Fail("out of memory", rc);
  const uint8_t* source[] = {picture.constBits()};
  const int stride[] = {int(picture.bytesPerLine())};
  sws_scale(scaler_, source, stride, 0, f->height, f->data, f->linesize);
  f->pts = video_.nextPts++;
  f->quality = video_.codec->global_quality;
  return Encode(video_, f);
}

// The tone's level over time, 0..1: lossy codecs get a short rise and fall, since an abrupt start
// makes them overshoot (AAC by half again); PCM keeps every sample at full level.
double Writer::Envelope(int64_t n) const {
  if (variableFrames_) return 1;
  const double rise = kFadeSeconds * audio_.codec->sample_rate;
  // Distance to the nearer end of the whole sound. With a rise of 2205 samples the first and last
  // sample get 0, one about 1102 samples in gets 0.5, and from 2205 on the level is 1.
  const double edge = std::min<double>(double(n), double(audio_.endPts - 1 - n));
  if (edge >= rise) return 1;
  return 0.5 - 0.5 * std::cos(std::numbers::pi * std::max(0.0, edge) / rise);
}

// One frame of the two tones; interleaved or planar, 16-bit or float, whichever the codec takes.
bool Writer::WriteAudioFrame() {
  AVFrame* f = audio_.frame;
  int rc = av_frame_make_writable(f);
  if (rc < 0) return Fail("out of memory", rc);
  // For 88200 samples the last chunk has 136. Codecs with a fixed size instead get 87 frames of
  // 1024, whose final 888 samples are silent because they lie past endPts.
  if (variableFrames_) f->nb_samples = int(std::min<int64_t>(kPcmChunk, audio_.endPts - audio_.nextPts));
  const auto format = AVSampleFormat(f->format);
  const bool planar = av_sample_fmt_is_planar(format);
  const bool isFloat = format == AV_SAMPLE_FMT_FLT || format == AV_SAMPLE_FMT_FLTP;
  const double hz[2] = {spec_.leftHz, spec_.rightHz};
  const double amplitude[2] = {spec_.leftAmplitude, spec_.rightAmplitude};
  for (int i = 0; i < f->nb_samples; ++i) {
    const int64_t n = audio_.nextPts + i;
    for (int ch = 0; ch < 2; ++ch) {
      // Time comes from the absolute sample number, so the sine runs on without a jump from one
      // frame to the next.
      const double t = double(n) / audio_.codec->sample_rate;
      // With beepEvery 1 and beepLength 0.1 there is tone at 2.05 s and silence at 2.5 s; a
      // beepEvery of 0 or less means a steady tone.
      const bool sounding =
          n < audio_.endPts && (spec_.beepEvery <= 0 || std::fmod(t, spec_.beepEvery) < spec_.beepLength);
      const double v =
          sounding ? Envelope(n) * amplitude[ch] * std::sin(2 * std::numbers::pi * hz[ch] * t) : 0.0;
      // Sample 3 of the right channel is element 3 of plane 1 when planar, and element 7 of plane
      // 0 when interleaved.
      const int index = planar ? i : 2 * i + ch;
      uint8_t* plane = f->data[planar ? ch : 0];
      if (isFloat)
        reinterpret_cast<float*>(plane)[index] = float(v);
      else
        reinterpret_cast<int16_t*>(plane)[index] = int16_t(std::lround(v * 32767));
    }
  }
  f->pts = audio_.nextPts;
  audio_.nextPts += f->nb_samples;
  return Encode(audio_, f);
}

// Sound is opened when asked for, and also when there is no video, so a file has at least one
// track.
bool Writer::Run(QString* error) {
  bool ok = OpenContainer() && (!spec_.video || OpenVideo()) && (!(spec_.audio || !spec_.video) || OpenAudio());
  // The file is opened after the encoders, so a bad codec or size fails before anything on disk is
  // touched.
  if (ok && !(format_->oformat->flags & AVFMT_NOFILE)) {
    const int rc = avio_open(&format_->pb, spec_.path.toLocal8Bit().constData(), AVIO_FLAG_WRITE);
    ok = rc >= 0 || Fail(QStringLiteral("cannot write %1").arg(spec_.path), rc);
  }
  if (ok) {
    const int rc = avformat_write_header(format_, nullptr);
    ok = rc >= 0 || Fail("cannot write the header", rc);
    headerWritten_ = ok;
  }
  while (ok && (video_.active() || audio_.active())) {
    // The track that is behind in time goes next, video on a tie, which keeps the muxer from
    // queueing much of one stream. Positions are compared across time bases: at 25 frames a second
    // and 44100 Hz, frame 1 (0.040 s) goes before sample 2048 (0.046 s).
    const bool videoFirst =
        video_.active() && (!audio_.active() ||
                            av_compare_ts(video_.nextPts, video_.codec->time_base,
                                          audio_.nextPts, audio_.codec->time_base) <= 0);
    ok = videoFirst ? WriteVideoFrame() : WriteAudioFrame();
  }
  if (ok && video_.codec) ok = Encode(video_, nullptr);
  if (ok && audio_.codec) ok = Encode(audio_, nullptr);
  // Written even after a failure, since a written header must be matched by a trailer. An earlier
  // error is kept, because Fail is reached only while `ok` holds.
  if (headerWritten_) {
    const int rc = av_write_trailer(format_);
    ok = ok && (rc >= 0 || Fail("cannot finish the file", rc));
  }
  // A null pb means this run never opened the file, so one that was there before is left alone.
  if (!ok && format_ && format_->pb) {  // leave no half-written movie behind
    avio_closep(&format_->pb);
    QFile::remove(spec_.path);
  }
  if (!ok && error) *error = error_;
  return ok;
}

}  // namespace

bool MakeMovie(const Spec& spec, QString* error) {
  // On success the file is closed by the destructor, so it is complete once this function has
  // returned.
  Writer writer(spec);
  return writer.Run(error);
}

}  // namespace moviegen
