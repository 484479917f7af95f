// Sound: a feeder thread (demux, decode, resample, tempo) fills a short ring of stereo floats; the
// SDL callback empties it, applying the channel gains. The two meet only in the ring's lock.
#include "platform/device/audio_output.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavfilter/avfilter.h>
#include <libavfilter/buffersink.h>
#include <libavfilter/buffersrc.h>
#include <libavformat/avformat.h>
#include <libavutil/channel_layout.h>
#include <libavutil/opt.h>
#include <libswresample/swresample.h>
}

#include <SDL.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstring>
#include <mutex>
#include <thread>
#include <vector>

#include "platform/device/ff_util.h"

namespace dev {
namespace {

constexpr int kChannels = 2;           // the output is always stereo
constexpr int kDeviceSamples = 1024;   // sample frames per SDL callback
constexpr double kRingSeconds = 0.25;  // sound buffered ahead of the device

std::mutex tapMutex;
AudioTap tap;  // test hook, guarded by tapMutex

// The stereo ring between the feeder and the callback.
class SampleRing {
 public:
  explicit SampleRing(int frames) : data_(size_t(frames) * kChannels) {}
  // Copies up to `frames` frames in; returns how many fitted.
  int Push(const float* in, int frames);
  int Pop(float* out, int frames);
  void Clear() { read_ = write_ = 0, count_ = 0; }
  int Free() const { return Capacity() - count_; }

 private:
  int Capacity() const { return int(data_.size() / kChannels); }
  std::vector<float> data_;
  int read_ = 0, write_ = 0, count_ = 0;  // frames
};

int SampleRing::Push(const float* in, int frames) {
  const int n = std::min(frames, Free());
  for (int i = 0; i < n; ++i, write_ = (write_ + 1) % Capacity())
    std::memcpy(&data_[size_t(write_) * kChannels], in + size_t(i) * kChannels, sizeof(float) * kChannels);
  count_ += n;
  return n;
}

int SampleRing::Pop(float* out, int frames) {
  const int n = std::min(frames, count_);
  for (int i = 0; i < n; ++i, read_ = (read_ + 1) % Capacity())
    std::memcpy(out + size_t(i) * kChannels, &data_[size_t(read_) * kChannels], sizeof(float) * kChannels);
  count_ -= n;
  return n;
}

}  // namespace

void SetAudioTap(AudioTap t) {
  std::lock_guard lock(tapMutex);
  tap = std::move(t);
}

SoundSystem::~SoundSystem() {
  {
    std::lock_guard lock(mutex_);
    quit_ = true;
  }
  queued_.notify_all();
  if (closer_.joinable()) closer_.join();
  if (state_ == State::kStarted) SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

bool SoundSystem::Ready() {
  if (state_ == State::kUntried)
    state_ = SDL_InitSubSystem(SDL_INIT_AUDIO) == 0 ? State::kStarted : State::kFailed;
  return state_ == State::kStarted;
}

uint32_t SoundSystem::OpenDevice(const SDL_AudioSpec& want, SDL_AudioSpec& have, QString& error,
                                 const std::atomic<bool>& cancel) {
  constexpr auto kCancelCheck = std::chrono::milliseconds(2);  // how often `cancel` is looked at
  std::unique_lock lock(mutex_);
  while (!queued_.wait_for(lock, kCancelCheck, [this] { return closing_.empty(); }))
    if (cancel) return error = "The movie was closed.", 0;
  if (!Ready()) return error = "No sound driver.", 0;
  const SDL_AudioDeviceID device = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
  if (!device) error = SDL_GetError();
  return device;
}

void SoundSystem::CloseLater(uint32_t device) {
  {
    std::lock_guard lock(mutex_);
    closing_.push_back(device);
    if (!closer_.joinable()) closer_ = std::thread([this] { RunCloser(); });
  }
  queued_.notify_all();
}

// Closes the queued devices one by one; at the end, those still queued. A device leaves the queue
// once it is closed, so that none opens meanwhile.
void SoundSystem::RunCloser() {
  std::unique_lock lock(mutex_);
  for (;;) {
    queued_.wait(lock, [this] { return quit_ || !closing_.empty(); });
    if (closing_.empty()) return;
    const uint32_t device = closing_.front();
    lock.unlock();
    SDL_CloseAudioDevice(device);
    lock.lock();
    closing_.pop_front();
    queued_.notify_all();
  }
}

struct AudioOutput::Impl {
  Impl(const MediaInfo& m, SoundSystem& s) : info(m), sound(s), ring(1) {}
  ~Impl();
  bool OpenDevice(QString& error);
  bool OpenDecoder(QString& error);
  static void Callback(void* self, Uint8* stream, int len);
  void Fill(float* out, int frames);
  void Feed();
  void Restart(double seconds, int speed);
  bool BuildTempo(double tempo);
  bool DecodeSome();
  void Deliver(AVFrame* converted);
  void PushWhole(const float* samples, int frames);

  void Start();  // the feeder thread's beginning: the device, then the decoder

  const MediaInfo& info;
  SoundSystem& sound;
  int rate = 44100;  // the device's sample rate (set by the feeder before it feeds)

  // The device, opened by the feeder; play and stop may come before it is there (deviceMutex).
  std::mutex deviceMutex;
  SDL_AudioDeviceID device = 0;
  bool deviceRuns = false;  // what play and stop asked of it
  std::atomic<bool> closing{false};  // the output is going: a device need not be waited for
  void RunDevice(bool run);

  // Shared with the callback (ringMutex).
  std::mutex ringMutex;
  std::condition_variable ringRoom;
  SampleRing ring;
  std::atomic<float> leftGain{1}, rightGain{1};
  int64_t handedFrames = 0;  // sound frames given to the device since the last Play
  double playSeconds = 0;    // where that Play started, seconds into the movie
  double playTempo = 1;      // movie seconds per second of sound
  bool clocked = false;      // a real device: its clock leads play

  // Requests to the feeder (ringMutex).
  uint64_t generation = 0;  // bumped by every Play and Stop
  bool playing = false;
  double startSeconds = 0;
  int speed = 1000;
  bool quit = false;

  // Without a sound device: a thread that takes the sound at the device's pace, so that the
  // sound goes on (and the tap sees it) as if there were one.
  std::thread nullDevice;
  std::atomic<bool> nullRunning{false};
  void RunNullDevice();

  // The feeder's own (its thread only).
  std::thread feeder;
  uint64_t fedGeneration = 0;
  InputFile input;
  AVCodecContext* codec = nullptr;
  SwrContext* swr = nullptr;
  AVFilterGraph* graph = nullptr;
  AVFilterContext* source = nullptr;
  AVFilterContext* sink = nullptr;
  int64_t dropFrames = 0;  // output frames still to skip to reach the start
  double feedStart = 0;    // where the current feed starts, seconds
  bool ended = false;
};

AudioOutput::Impl::~Impl() {
  closing = true;
  {
    std::lock_guard lock(ringMutex);
    quit = true;
  }
  ringRoom.notify_all();
  if (feeder.joinable()) feeder.join();
  if (nullDevice.joinable()) nullDevice.join();
  if (device) {
    SDL_PauseAudioDevice(device, 1);  // no callback comes after this
    sound.CloseLater(device);
  }
  avfilter_graph_free(&graph);
  swr_free(&swr);
  avcodec_free_context(&codec);
}

bool AudioOutput::Impl::OpenDevice(QString& error) {
  SDL_AudioSpec want{}, have{};
  want.freq = info.sampleRate > 0 ? info.sampleRate : 44100;
  want.format = AUDIO_F32SYS;
  want.channels = kChannels;
  want.samples = kDeviceSamples;
  want.callback = &Impl::Callback;
  want.userdata = this;
  const SDL_AudioDeviceID opened = sound.OpenDevice(want, have, error, closing);
  if (!opened) return false;
  const char* driver = SDL_GetCurrentAudioDriver();
  {
    std::lock_guard lock(ringMutex);
    clocked = driver && std::strcmp(driver, "dummy") != 0 && std::strcmp(driver, "disk") != 0;
    rate = have.freq;
    ring = SampleRing(int(rate * kRingSeconds));
  }
  std::lock_guard lock(deviceMutex);
  device = opened;
  SDL_PauseAudioDevice(device, deviceRuns ? 0 : 1);
  return true;
}

void AudioOutput::Impl::RunDevice(bool run) {
  std::lock_guard lock(deviceMutex);
  deviceRuns = run;
  if (device) SDL_PauseAudioDevice(device, run ? 0 : 1);
}

void AudioOutput::Impl::Start() {
  QString why;
  if (!OpenDevice(why)) {
    {
      std::lock_guard lock(ringMutex);
      rate = info.sampleRate > 0 ? info.sampleRate : 44100;
      ring = SampleRing(int(rate * kRingSeconds));
    }
    nullDevice = std::thread([this] { RunNullDevice(); });
  }
  {
    std::lock_guard lock(ringMutex);
    if (quit) return;
  }
  // A sound that cannot be decoded stays silent.
  if (OpenDecoder(why)) Feed();
}

bool AudioOutput::Impl::OpenDecoder(QString& error) {
  if (const int rc = input.Open(info.path); rc < 0) return error = AvErrorText(rc), false;
  AVFormatContext* fmt = input.get();
  if (!FindStreams(fmt, info, info.audioStream)) return error = "The sound stream is missing.", false;
  for (unsigned i = 0; i < fmt->nb_streams; ++i)
    if (int(i) != info.audioStream) fmt->streams[i]->discard = AVDISCARD_ALL;
  const AVCodecParameters* par = info.audioParameters.get();
  const AVCodec* decoder = avcodec_find_decoder(par->codec_id);
  if (!decoder) return error = "No decoder for " + CodecName(par->codec_id) + ".", false;
  codec = avcodec_alloc_context3(decoder);
  avcodec_parameters_to_context(codec, par);
  codec->pkt_timebase = fmt->streams[info.audioStream]->time_base;
  if (const int rc = avcodec_open2(codec, decoder, nullptr); rc < 0) return error = AvErrorText(rc), false;
  return true;
}

void AudioOutput::Impl::RunNullDevice() {
  std::vector<float> block(size_t(kDeviceSamples) * kChannels);
  const auto period = std::chrono::microseconds(int64_t(kDeviceSamples) * 1000000 / rate);
  auto next = std::chrono::steady_clock::now();
  for (;;) {
    {
      std::lock_guard lock(ringMutex);
      if (quit) return;
    }
    if (nullRunning) Fill(block.data(), kDeviceSamples);
    next += period;
    std::this_thread::sleep_until(next);
  }
}

void AudioOutput::Impl::Callback(void* self, Uint8* stream, int len) {
  static_cast<Impl*>(self)->Fill(reinterpret_cast<float*>(stream), len / int(sizeof(float) * kChannels));
}

void AudioOutput::Impl::Fill(float* out, int frames) {
  int got = 0;
  {
    std::lock_guard lock(ringMutex);
    if (playing) got = ring.Pop(out, frames);
    handedFrames += got;
  }
  ringRoom.notify_one();
  std::fill(out + size_t(got) * kChannels, out + size_t(frames) * kChannels, 0.0f);
  const float l = leftGain, r = rightGain;
  for (int i = 0; i < got; ++i) out[2 * i] *= l, out[2 * i + 1] *= r;
  std::lock_guard lock(tapMutex);
  if (tap) tap(out, frames);
}

bool AudioOutput::Impl::BuildTempo(double tempo) {
  avfilter_graph_free(&graph);
  source = sink = nullptr;
  if (std::abs(tempo - 1.0) < 1e-6) return true;
  graph = avfilter_graph_alloc();
  char args[160];
  std::snprintf(args, sizeof args, "time_base=1/%d:sample_rate=%d:sample_fmt=flt:channel_layout=stereo",
                rate, rate);
  char tempoArgs[32];
  std::snprintf(tempoArgs, sizeof tempoArgs, "tempo=%.4f", tempo);
  AVFilterContext* atempo = nullptr;
  if (avfilter_graph_create_filter(&source, avfilter_get_by_name("abuffer"), "in", args, nullptr, graph) < 0 ||
      avfilter_graph_create_filter(&atempo, avfilter_get_by_name("atempo"), "tempo", tempoArgs, nullptr, graph) < 0 ||
      avfilter_graph_create_filter(&sink, avfilter_get_by_name("abuffersink"), "out", nullptr, nullptr, graph) < 0 ||
      avfilter_link(source, 0, atempo, 0) < 0 || avfilter_link(atempo, 0, sink, 0) < 0 ||
      avfilter_graph_config(graph, nullptr) < 0) {
    avfilter_graph_free(&graph);
    source = sink = nullptr;
    return false;
  }
  return true;
}

// Starts feeding from a time at a speed: seek, fresh decoder and converter, the tempo filter.
void AudioOutput::Impl::Restart(double seconds, int newSpeed) {
  AVFormatContext* fmt = input.get();
  const AVStream* st = fmt->streams[info.audioStream];
  const int64_t ts = av_rescale_q(int64_t(seconds * AV_TIME_BASE), AV_TIME_BASE_Q, st->time_base);
  av_seek_frame(fmt, info.audioStream, ts, AVSEEK_FLAG_BACKWARD);
  avcodec_flush_buffers(codec);
  swr_free(&swr);
  AVChannelLayout stereo = AV_CHANNEL_LAYOUT_STEREO;
  AVChannelLayout in{};
  if (codec->ch_layout.order == AV_CHANNEL_ORDER_UNSPEC)
    av_channel_layout_default(&in, codec->ch_layout.nb_channels);
  else
    av_channel_layout_copy(&in, &codec->ch_layout);
  swr_alloc_set_opts2(&swr, &stereo, AV_SAMPLE_FMT_FLT, rate, &in, codec->sample_fmt,
                      codec->sample_rate, 0, nullptr);
  av_channel_layout_uninit(&in);
  if (swr) swr_init(swr);
  BuildTempo(newSpeed / 1000.0);
  dropFrames = -1;  // set from the first frame's time
  feedStart = seconds;
  ended = false;
}

void AudioOutput::Impl::PushWhole(const float* samples, int frames) {
  std::unique_lock lock(ringMutex);
  while (frames > 0 && !quit && generation == fedGeneration) {
    const int n = ring.Push(samples, frames);
    samples += size_t(n) * kChannels;
    frames -= n;
    if (frames > 0) ringRoom.wait(lock);
  }
}

// Hands converted samples on: through the tempo filter when there is one.
void AudioOutput::Impl::Deliver(AVFrame* converted) {
  if (!graph) return PushWhole(reinterpret_cast<const float*>(converted->data[0]), converted->nb_samples);
  if (av_buffersrc_add_frame(source, converted) < 0) return;
  AVFrame* out = av_frame_alloc();
  while (av_buffersink_get_frame(sink, out) >= 0) {
    PushWhole(reinterpret_cast<const float*>(out->data[0]), out->nb_samples);
    av_frame_unref(out);
  }
  av_frame_free(&out);
}

// Decodes one packet's sound into the ring; false at the end of the stream.
bool AudioOutput::Impl::DecodeSome() {
  AVPacket* pkt = av_packet_alloc();
  AVFrame* frame = av_frame_alloc();
  AVFrame* converted = av_frame_alloc();
  bool more = false;
  while (av_read_frame(input.get(), pkt) >= 0) {
    if (pkt->stream_index != info.audioStream) {
      av_packet_unref(pkt);
      continue;
    }
    more = true;
    avcodec_send_packet(codec, pkt);
    av_packet_unref(pkt);
    while (avcodec_receive_frame(codec, frame) >= 0) {
      const AVStream* st = input.get()->streams[info.audioStream];
      const int64_t pts = frame->best_effort_timestamp;
      if (dropFrames < 0) {
        const double t = pts == AV_NOPTS_VALUE ? feedStart : pts * av_q2d(st->time_base);
        dropFrames = std::max<int64_t>(0, int64_t((feedStart - t) * rate + 0.5));
      }
      converted->format = AV_SAMPLE_FMT_FLT;
      converted->sample_rate = rate;
      av_channel_layout_default(&converted->ch_layout, kChannels);
      converted->nb_samples = int(swr_get_out_samples(swr, frame->nb_samples));
      if (converted->nb_samples <= 0 || av_frame_get_buffer(converted, 0) < 0) break;
      const int n = swr_convert(swr, converted->data, converted->nb_samples,
                                const_cast<const uint8_t**>(frame->extended_data), frame->nb_samples);
      av_frame_unref(frame);
      const int skip = int(std::min<int64_t>(dropFrames, std::max(n, 0)));
      dropFrames -= skip;
      if (n - skip > 0) {
        std::memmove(converted->data[0], converted->data[0] + size_t(skip) * kChannels * sizeof(float),
                     size_t(n - skip) * kChannels * sizeof(float));
        converted->nb_samples = n - skip;
        converted->pts = AV_NOPTS_VALUE;
        Deliver(converted);
      }
      av_frame_unref(converted);
    }
    break;
  }
  av_frame_free(&converted);
  av_frame_free(&frame);
  av_packet_free(&pkt);
  return more;
}

void AudioOutput::Impl::Feed() {
  std::unique_lock lock(ringMutex);
  while (!quit) {
    if (!playing || (ended && generation == fedGeneration) ||
        (generation == fedGeneration && ring.Free() < kDeviceSamples)) {
      ringRoom.wait(lock);
      continue;
    }
    if (generation != fedGeneration) {
      fedGeneration = generation;
      const double seconds = startSeconds;
      const int newSpeed = speed;
      lock.unlock();
      Restart(seconds, newSpeed);
      lock.lock();
      continue;
    }
    lock.unlock();
    const bool more = DecodeSome();
    lock.lock();
    if (!more) ended = true;
  }
}

bool AudioOutput::HeardSeconds(double& seconds) const {
  constexpr int kMinHeardFrames = 4 * kDeviceSamples;  // before that, the start is still settling
  std::lock_guard lock(impl_->ringMutex);
  if (!impl_->clocked || !impl_->playing || impl_->handedFrames < kMinHeardFrames) return false;
  // The device plays about one block behind what it has been handed.
  const double heard = double(impl_->handedFrames - kDeviceSamples) / impl_->rate;
  seconds = impl_->playSeconds + heard * impl_->playTempo;
  return true;
}

AudioOutput::AudioOutput(const MediaInfo& info, SoundSystem& sound)
    : impl_(std::make_unique<Impl>(info, sound)) {}
AudioOutput::~AudioOutput() = default;

bool AudioOutput::Open(QString&) {
  // The device and the decoder open on the feeder's own thread, while the movie's first picture
  // is shown; play may start before they are there.
  impl_->feeder = std::thread([impl = impl_.get()] { impl->Start(); });
  return true;
}

void AudioOutput::SetVolumes(int left, int right) {
  impl_->leftGain = std::clamp(left, 0, 1000) / 1000.0f;
  impl_->rightGain = std::clamp(right, 0, 1000) / 1000.0f;
}

void AudioOutput::Play(double seconds, int speed) {
  {
    std::lock_guard lock(impl_->ringMutex);
    ++impl_->generation;
    impl_->playing = true;
    impl_->startSeconds = seconds;
    impl_->speed = std::clamp(speed, kMinTempo, kMaxTempo);
    impl_->ring.Clear();
    impl_->handedFrames = 0;
    impl_->playSeconds = seconds;
    impl_->playTempo = impl_->speed / 1000.0;
  }
  impl_->ringRoom.notify_all();
  impl_->nullRunning = true;
  impl_->RunDevice(true);
}

void AudioOutput::Stop() {
  {
    std::lock_guard lock(impl_->ringMutex);
    ++impl_->generation;
    impl_->playing = false;
    impl_->ring.Clear();
  }
  impl_->ringRoom.notify_all();
  impl_->nullRunning = false;
  impl_->RunDevice(false);
}

}  // namespace dev
