// Decodes a whole movie and reports what it holds: the frame numbers and the tones.
#include "tools/moviegen/moviegen.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/channel_layout.h>
#include <libswresample/swresample.h>
#include <libswscale/swscale.h>
}

#include <cmath>
#include <vector>

namespace moviegen {
namespace {

constexpr double kCrossingLevel = 0.02;  // hysteresis of the zero-crossing count, full scale 1

// Counts a channel's rising zero crossings and its peak.
struct ToneMeter {
  // A crossing counts only after the level has been below -0.02, so noise around zero adds
  // nothing. Samples 0.3, -0.01, 0.3 count none; 0.3, -0.3, 0.3 count one.
  long long crossings = 0;
  bool below = false;
  double peak = 0;
  void Add(float v) {
    peak = std::max(peak, double(std::fabs(v)));
    if (v < -kCrossingLevel) below = true;
    if (below && v > kCrossingLevel) {
      ++crossings;
      below = false;
    }
  }
};

// Run opens the file, passes each packet through Decode to TakeVideo or TakeAudio, then lets
// Finish turn the counts into tones. Results pile up in probe_ and meters_ and are never reset, so
// one Prober serves one file.
class Prober {
 public:
  ~Prober();
  Probe Run(const QString& path);

 private:
  bool Open(const QString& path);
  AVCodecContext* OpenDecoder(int stream);
  void Decode(AVCodecContext* codec, const AVPacket* packet);
  void TakeVideo(const AVFrame* frame);
  void TakeAudio(const AVFrame* frame);
  void Finish();

  Probe probe_;
  AVFormatContext* format_ = nullptr;
  // Null while there is no such stream or its decoder did not open; Run checks this before
  // decoding.
  AVCodecContext* video_ = nullptr;
  AVCodecContext* audio_ = nullptr;
  int videoStream_ = -1, audioStream_ = -1;
  SwsContext* scaler_ = nullptr;
  SwrContext* resampler_ = nullptr;
  AVFrame* frame_ = nullptr;
  ToneMeter meters_[2];
};

// Also runs after a failed Open, when some of these pointers are still null; the library's free
// functions accept that.
Prober::~Prober() {
  avcodec_free_context(&video_);
  avcodec_free_context(&audio_);
  avformat_close_input(&format_);
  sws_freeContext(scaler_);
  swr_free(&resampler_);
  av_frame_free(&frame_);
}

// The caller owns the returned context. When opening fails, avcodec_free_context also nulls c, so
// the result is null as it is for an unknown codec.
AVCodecContext* Prober::OpenDecoder(int stream) {
  const AVCodecParameters* par = format_->streams[stream]->codecpar;
  const AVCodec* codec = avcodec_find_decoder(par->codec_id);
  if (!codec) return nullptr;
  AVCodecContext* c = avcodec_alloc_context3(codec);
  avcodec_parameters_to_context(c, par);
  c->pkt_timebase = format_->streams[stream]->time_base;
  if (avcodec_open2(c, codec, nullptr) < 0) avcodec_free_context(&c);
  return c;
}

bool Prober::Open(const QString& path) {
  if (avformat_open_input(&format_, path.toLocal8Bit().constData(), nullptr, nullptr) < 0) {
    probe_.error = QStringLiteral("cannot open %1").arg(path);
    return false;
  }
  avformat_find_stream_info(format_, nullptr);
  videoStream_ = av_find_best_stream(format_, AVMEDIA_TYPE_VIDEO, -1, -1, nullptr, 0);
  audioStream_ = av_find_best_stream(format_, AVMEDIA_TYPE_AUDIO, -1, -1, nullptr, 0);
  if (videoStream_ >= 0) video_ = OpenDecoder(videoStream_);
  if (audioStream_ >= 0) audio_ = OpenDecoder(audioStream_);
  if (!video_ && !audio_) probe_.error = "no stream that can be decoded";
  frame_ = av_frame_alloc();
  // One decodable stream is enough, so sound-only and silent files both pass.
  return video_ || audio_;
}

// The JPEG pixel formats are the plain ones at full range (the scaler wants them named so).
AVPixelFormat PlainFormat(AVPixelFormat format, bool* fullRange) {
  struct Pair { AVPixelFormat jpeg, plain; };
  static constexpr Pair kPairs[] = {{AV_PIX_FMT_YUVJ420P, AV_PIX_FMT_YUV420P},
                                    {AV_PIX_FMT_YUVJ422P, AV_PIX_FMT_YUV422P},
                                    {AV_PIX_FMT_YUVJ444P, AV_PIX_FMT_YUV444P},
                                    {AV_PIX_FMT_YUVJ440P, AV_PIX_FMT_YUV440P}};
  // Only a match sets fullRange; otherwise the value the caller took from the frame stands.
  for (const auto& p : kPairs)
    if (p.jpeg == format) return *fullRange = true, p.plain;
  return format;
}

void Prober::TakeVideo(const AVFrame* f) {
  QImage image(f->width, f->height, QImage::Format_RGB32);
  bool fullRange = f->color_range == AVCOL_RANGE_JPEG;
  const AVPixelFormat source = PlainFormat(AVPixelFormat(f->format), &fullRange);
  // Reuses the scaler while size and format stay the same, and replaces it when they change in
  // mid-stream.
  scaler_ = sws_getCachedContext(scaler_, f->width, f->height, source, f->width, f->height,
                                 AV_PIX_FMT_RGB32, SWS_BILINEAR, nullptr, nullptr, nullptr);
  // The -1 holds this frame's place, so later numbers keep their position in the list.
  if (!scaler_) {
    probe_.frameNumbers.append(-1);
    return;
  }
  const int* coefficients = sws_getCoefficients(SWS_CS_ITU601);
  // Set for every frame because the scaler may be new. The output is full range; 1 << 16 is 1.0 in
  // 16.16 fixed point, leaving contrast and saturation unchanged.
  sws_setColorspaceDetails(scaler_, coefficients, fullRange, coefficients, 1, 0, 1 << 16, 1 << 16);
  uint8_t* target[] = {image.bits()};
  const int stride[] = {int(image.bytesPerLine())};
  sws_scale(scaler_, f->data, f->linesize, 0, f->height, target, stride);
  probe_.width = f->width;
  probe_.height = f->height;
  probe_.frameNumbers.append(FrameNumber(image));
}

void Prober::TakeAudio(const AVFrame* f) {
  // Built from the first frame. The rate is the same on both sides, so only sample format and
  // channel layout change; audioChannels keeps the source's count, not the two metered.
  if (!resampler_) {
    AVChannelLayout stereo;
    av_channel_layout_default(&stereo, 2);
    swr_alloc_set_opts2(&resampler_, &stereo, AV_SAMPLE_FMT_FLT, f->sample_rate, const_cast<AVChannelLayout*>(&f->ch_layout),
                        AVSampleFormat(f->format), f->sample_rate, 0, nullptr);
    if (!resampler_ || swr_init(resampler_) < 0) return;
    probe_.audioChannels = f->ch_layout.nb_channels;
    probe_.audioSampleRate = f->sample_rate;
  }
  // Two floats per sample pair, with 64 spare for the 32 extra pairs allowed below: 1024 samples
  // give 2112 floats, room for 1056 pairs.
  std::vector<float> samples(size_t(f->nb_samples) * 2 + 64);
  uint8_t* out[] = {reinterpret_cast<uint8_t*>(samples.data())};
  const int n = swr_convert(resampler_, out, f->nb_samples + 32,
                            const_cast<const uint8_t**>(f->extended_data), f->nb_samples);
  for (int i = 0; i < n; ++i) {
    meters_[0].Add(samples[2 * i]);
    meters_[1].Add(samples[2 * i + 1]);
  }
  // A failed conversion returns a negative n, which must not reduce the total.
  probe_.audioSamples += std::max(0, n);
}

void Prober::Decode(AVCodecContext* codec, const AVPacket* packet) {
  // A null packet starts the drain; a rejected real packet is skipped and reading goes on.
  if (avcodec_send_packet(codec, packet) < 0 && packet) return;
  // One packet may yield no frame or several, so this takes frames until the decoder has none
  // ready.
  while (avcodec_receive_frame(codec, frame_) >= 0) {
    if (codec == video_) TakeVideo(frame_);
    else TakeAudio(frame_);
    av_frame_unref(frame_);
  }
}

void Prober::Finish() {
  // Without sound the tones stay 0, and the division below is avoided.
  if (probe_.audioSamples <= 0 || probe_.audioSampleRate <= 0) return;
  const double seconds = double(probe_.audioSamples) / probe_.audioSampleRate;
  // An average over the whole length, so silent gaps lower it. A 440 Hz sine starting at zero for
  // 2 s gives 879 crossings, as its first rise has no dip before it: 439.5 Hz.
  probe_.leftHz = meters_[0].crossings / seconds;
  probe_.rightHz = meters_[1].crossings / seconds;
  probe_.leftPeak = meters_[0].peak;
  probe_.rightPeak = meters_[1].peak;
}

Probe Prober::Run(const QString& path) {
  if (!Open(path)) return probe_;
  AVPacket* packet = av_packet_alloc();
  while (av_read_frame(format_, packet) >= 0) {
    if (packet->stream_index == videoStream_ && video_) Decode(video_, packet);
    if (packet->stream_index == audioStream_ && audio_) Decode(audio_, packet);
    av_packet_unref(packet);
  }
  av_packet_free(&packet);
  // Decoders hold back frames, for instance to reorder B-frames; without this drain the last ones
  // would be lost. It must precede Finish, which needs the full sample count.
  if (video_) Decode(video_, nullptr);
  if (audio_) Decode(audio_, nullptr);
  Finish();
  return probe_;
}

}  // namespace

Probe ProbeMovie(const QString& path) {
  Prober prober;
  return prober.Run(path);
}

}  // namespace moviegen
