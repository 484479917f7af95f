// Sound: a feeder thread per movie (demux, decode, resample, tempo) fills a short ring of stereo
// floats; the sound system's one device (or its pacer) takes every movie's ring on its own thread,
// lines it up with the play clock and applies the channel gains. They meet only in the ring's lock.
#include "device/audio_output.h"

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

#include "device/ff_util.h"

namespace dev {
namespace {

constexpr int kChannels = 2;           // the output is always stereo
constexpr int kDeviceSamples = 1024;   // sample frames per SDL callback
constexpr int kDeviceRate = 48000;     // the device's sample rate (what most movies carry)
constexpr double kRingSeconds = 1;     // sound buffered ahead of the device
constexpr double kRealignMs = 15;      // the sound is lined up again beyond this from the clock
constexpr int kCheckBlocks = 32;       // blocks over which the least error is taken (late callbacks
                                       // only ever make the sound look further behind)
constexpr double kRestartLeadSeconds = 0.1;  // a restart lands this far ahead of the clock
constexpr double kCueSeconds = 0.1;    // sound decoded ahead at a stopped position
constexpr double kStartWaitMs = 200;   // longest the device's callback waits for a play's first sound
constexpr auto kIdlePoll = std::chrono::milliseconds(100);    // the idle callback looks again after
constexpr auto kStartPoll = std::chrono::milliseconds(1);     // ... and while a first sound decodes
constexpr double kDryBlocks = 2;       // a stream given nothing for this many blocks has run dry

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
  int Count() const { return count_; }
  int Capacity() const { return int(data_.size() / kChannels); }

 private:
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

// Copies up to `frames` frames out (drops them when `out` is null); returns how many.
int SampleRing::Pop(float* out, int frames) {
  const int n = std::min(frames, count_);
  for (int i = 0; i < n; ++i, read_ = (read_ + 1) % Capacity())
    if (out)
      std::memcpy(out + size_t(i) * kChannels, &data_[size_t(read_) * kChannels], sizeof(float) * kChannels);
  count_ -= n;
  return n;
}

double SteadyMs() {
  using namespace std::chrono;
  return duration<double, std::milli>(steady_clock::now().time_since_epoch()).count();
}

// How long after a block is handed to the driver it is heard, in blocks. PulseAudio plays a block
// about half a block after asking for it (measured on a null sink's monitor, 512 to 2048 frames);
// other drivers keep about one block queued; SDL's dummy and disk drivers are heard by nobody.
double LatencyBlocks(const char* driver) {
  if (!driver || !std::strcmp(driver, "dummy") || !std::strcmp(driver, "disk")) return 0;
  if (!std::strcmp(driver, "pulseaudio")) return 0.5;
  return 1;
}

}  // namespace


void SetAudioTap(AudioTap t) {
  std::lock_guard lock(tapMutex);
  tap = std::move(t);
}

// --- the sound system -------------------------------------------------------------------------

SoundSystem::~SoundSystem() {
  {
    std::lock_guard lock(mutex_);
    quit_ = true;
  }
  changed_.notify_all();
  if (starter_.joinable()) starter_.join();
  if (pacer_.joinable()) pacer_.join();
  if (device_) CloseDevice(device_);
  if (sdlStarted_) SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

// SDL waits for the callback to return before it closes the device: end its wait first.
void SoundSystem::CloseDevice(uint32_t device) {
  closing_ = true;
  Wake();
  SDL_CloseAudioDevice(device);
  closing_ = false;
}

bool SoundSystem::DeviceLost() {
  return state_ == State::kDevice && SDL_GetAudioDeviceStatus(device_) == SDL_AUDIO_STOPPED;
}

void SoundSystem::Start() {
  std::lock_guard lock(mutex_);
  if (quit_ || (state_ != State::kIdle && !DeviceLost())) return;
  if (starter_.joinable()) starter_.join();  // it has ended: the state is no longer kStarting
  state_ = State::kStarting;
  starter_ = std::thread([this] { RunStart(); });
}

void SoundSystem::Recover() {
  constexpr double kRetryMs = 2000;
  std::lock_guard lock(mutex_);
  if (quit_ || retrying_ || state_ == State::kStarting) return;
  const bool lost = DeviceLost();
  const bool retry = state_ == State::kPacer && lostOnce_ && SteadyMs() - lastTryMs_ >= kRetryMs;
  if (!lost && !retry) return;
  if (starter_.joinable()) starter_.join();  // it has ended: no start or try is in progress
  lostOnce_ = true;
  lastTryMs_ = SteadyMs();
  if (lost) state_ = State::kStarting;  // the lost device's callback plays nothing meanwhile
  else retrying_ = true;                // the pacer goes on meanwhile
  starter_ = std::thread([this] { RunStart(); });
}

// Starts SDL's sound (again, after a lost device: the driver's connection is gone with it) and
// opens the device, running; without one, the pacer takes its place.
void SoundSystem::RunStart() {
  std::unique_lock lock(mutex_);
  const uint32_t lost = device_;
  const bool again = lost || retrying_;
  device_ = 0;
  lock.unlock();
  if (lost) CloseDevice(lost);
  if (again && sdlStarted_) SDL_QuitSubSystem(SDL_INIT_AUDIO), sdlStarted_ = false;
  if (!sdlStarted_) {
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");  // the program handles its own quit signals
    sdlStarted_ = SDL_InitSubSystem(SDL_INIT_AUDIO) == 0;
  }
  SDL_AudioDeviceID opened = 0;
  SDL_AudioSpec want{}, have{};
  if (sdlStarted_) {
    want.freq = kDeviceRate;
    want.format = AUDIO_F32SYS;
    want.channels = kChannels;
    want.samples = kDeviceSamples;
    want.callback = &SoundSystem::Callback;
    want.userdata = this;
    opened = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
  }
  lock.lock();
  if (opened) {
    device_ = opened;
    rate_ = have.freq;
    latencyMs_ = LatencyBlocks(SDL_GetCurrentAudioDriver()) * have.samples * 1000.0 / have.freq;
    blockMs_ = have.samples * 1000.0 / have.freq;
    state_ = State::kDevice;
    SDL_PauseAudioDevice(device_, 0);  // silent until a source plays
  } else {
    rate_ = kDeviceRate;
    latencyMs_ = 0;
    state_ = State::kPacer;
    if (!pacer_.joinable()) pacer_ = std::thread([this] { RunPacer(); });
  }
  retrying_ = false;
  lock.unlock();
  changed_.notify_all();
}

int SoundSystem::Rate() {
  std::unique_lock lock(mutex_);
  changed_.wait(lock, [this] { return state_ != State::kStarting || quit_; });
  return rate_;
}

void SoundSystem::Attach(SoundSource* source) {
  std::lock_guard lock(sourcesMutex_);
  sources_.push_back(source);
}

void SoundSystem::Detach(SoundSource* source) {
  std::lock_guard lock(sourcesMutex_);
  std::erase(sources_, source);
}

void SoundSystem::Wake() {
  std::lock_guard lock(idleMutex_);
  demand_.notify_all();
}

SoundSource::Demand SoundSystem::Demanded(int frames) {
  std::lock_guard lock(sourcesMutex_);
  SoundSource::Demand most = SoundSource::Demand::kNone;
  for (SoundSource* source : sources_) most = std::max(most, source->Wants(frames));
  return most;
}

// Waits while no source plays (and a little while a play's first sound is decoded); true when it
// waited long enough for the server's stream to have run dry. A driver nobody hears (SDL's dummy)
// takes every block at its pace, as the pacer does.
bool SoundSystem::AwaitDemand(int frames) {
  if (latencyMs_ <= 0) return false;
  std::unique_lock lock(idleMutex_);
  const double since = SteadyMs();
  for (;;) {
    const SoundSource::Demand wanted = Demanded(frames);
    const double waited = SteadyMs() - since;
    if (closing_ || wanted == SoundSource::Demand::kSound ||
        (wanted == SoundSource::Demand::kStarting && waited >= kStartWaitMs)) {
      return waited >= kDryBlocks * blockMs_;
    }
    demand_.wait_for(lock, wanted == SoundSource::Demand::kStarting ? kStartPoll : kIdlePoll);
  }
}

void SoundSystem::Callback(void* self, uint8_t* stream, int len) {
  auto* system = static_cast<SoundSystem*>(self);
  const int frames = len / int(sizeof(float) * kChannels);
  // A stream that ran dry plays what it is given now; a running one after what it holds.
  const bool dry = system->AwaitDemand(frames);
  const double heard = SteadyMs() + (dry ? 0 : system->latencyMs_);
  system->Mix(reinterpret_cast<float*>(stream), frames, heard);
}

// Adds every source's block into `out`.
void SoundSystem::Mix(float* out, int frames, double heardMs) {
  std::fill(out, out + size_t(frames) * kChannels, 0.0f);
  std::lock_guard lock(sourcesMutex_);
  block_.resize(size_t(frames) * kChannels);
  for (SoundSource* source : sources_) {
    source->Fill(block_.data(), frames, heardMs);
    for (size_t i = 0; i < block_.size(); ++i) out[i] += block_[i];
  }
  std::lock_guard tapLock(tapMutex);
  if (tap) tap(out, frames, rate_);
}

// Without a sound device: takes the sound at the device's pace, as if there were one.
void SoundSystem::RunPacer() {
  std::vector<float> block(size_t(kDeviceSamples) * kChannels);
  const auto period = std::chrono::microseconds(int64_t(kDeviceSamples) * 1000000 / kDeviceRate);
  auto next = std::chrono::steady_clock::now();
  for (;;) {
    bool active = false;
    {
      std::lock_guard lock(mutex_);
      if (quit_) return;
      active = state_ == State::kPacer;  // a device found later takes over
    }
    if (active) Mix(block.data(), kDeviceSamples, SteadyMs());
    next += period;
    if (next < std::chrono::steady_clock::now() - period * 4) next = std::chrono::steady_clock::now();
    std::this_thread::sleep_until(next);
  }
}

// --- one movie's sound ------------------------------------------------------------------------

struct AudioOutput::Impl : SoundSource {
  Impl(const MediaInfo& m, SoundSystem& s) : info(m), sound(s), ring(1) {}
  ~Impl() override;
  bool OpenDecoder(QString& error);
  void Fill(float* out, int frames, double heardMs) override;
  Demand Wants(int frames) override;
  void LineUp(double heardMs, int frames, int& silent);
  void Feed();
  void Restart(double seconds, int speed);
  void Begin(double seconds, int speed);  // a new feed from `seconds`, with ringMutex held
  bool BuildTempo(double tempo);
  bool DecodeSome();
  void Deliver(AVFrame* converted);
  void PushWhole(const float* samples, int frames);
  void Run();  // the feeder thread: the decoder, then feeding

  const MediaInfo& info;
  SoundSystem& sound;
  int rate = kDeviceRate;  // the sound system's (set before the feeder feeds)

  // Shared with the sound thread (ringMutex).
  mutable std::mutex ringMutex;
  std::condition_variable ringRoom;
  SampleRing ring;
  std::atomic<float> leftGain{1}, rightGain{1};
  uint64_t generation = 0;  // bumped by every Play, Stop and restart of the feed
  bool playing = false;
  bool cued = false;         // this generation's feed waits, decoded ahead, for a play from its start
  double startSeconds = 0;  // where the feed of this generation starts, seconds into the movie
  int speed = 1000;
  double tempo = 1;          // movie seconds per second of sound
  double ringSeconds = 0;    // the movie time of the ring's first frame
  // The play clock's line: at lineStartMs it is at lineSeconds. Unknown during a hold, until the
  // first block of sound is handed over.
  bool lineKnown = false;
  double lineSeconds = 0, lineStartMs = 0;
  bool lined = false;        // this generation's sound has been lined up with the clock
  double leastError = 1e9;   // seconds behind the clock, least over the blocks checked
  int checkedBlocks = 0;
  // The last block that carried sound: the movie time of its first sound and when it is heard.
  bool heard = false;
  double heardSeconds = 0, heardAtMs = 0;
  bool ended = false;
  bool quit = false;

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
};

AudioOutput::Impl::~Impl() {
  sound.Detach(this);
  {
    std::lock_guard lock(ringMutex);
    quit = true;
  }
  ringRoom.notify_all();
  if (feeder.joinable()) feeder.join();
  avfilter_graph_free(&graph);
  swr_free(&swr);
  avcodec_free_context(&codec);
}

void AudioOutput::Impl::Run() {
  const int systemRate = sound.Rate();
  {
    std::lock_guard lock(ringMutex);
    if (quit) return;
    rate = systemRate;
    ring = SampleRing(int(rate * kRingSeconds));
  }
  QString why;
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
  if (!codec) return error = "Out of memory.", false;
  if (const int rc = avcodec_parameters_to_context(codec, par); rc < 0) return error = AvErrorText(rc), false;
  codec->pkt_timebase = fmt->streams[info.audioStream]->time_base;
  if (const int rc = avcodec_open2(codec, decoder, nullptr); rc < 0) return error = AvErrorText(rc), false;
  return true;
}

// Lines this generation's sound up with the clock for a block first heard at `heardMs`: drops
// what the clock has passed, or leaves `silent` frames of silence before the sound when it is
// early. With ringMutex held.
void AudioOutput::Impl::LineUp(double heardMs, int frames, int& silent) {
  silent = 0;
  const double perFrame = tempo / rate;  // movie seconds of one frame of sound
  const double due = lineSeconds + (heardMs - lineStartMs) / 1000.0 * tempo;  // heard at heardMs
  const double behind = due - ringSeconds;
  if (lined) {
    leastError = std::min(leastError, behind);
    if (++checkedBlocks < kCheckBlocks) return;
    const double error = leastError;
    leastError = 1e9, checkedBlocks = 0;
    if (std::abs(error) * 1000.0 / tempo <= kRealignMs) return;
    lined = false;  // drifted or starved: line up again now
  }
  if (behind < 0) {
    silent = int(std::min<double>(frames, -behind / perFrame));
    lined = silent < frames;
    return;
  }
  const int64_t drop = int64_t(behind / perFrame);
  if (drop <= ring.Count() || ended) {
    ringSeconds += ring.Pop(nullptr, int(std::min<int64_t>(drop, ring.Count()))) * perFrame;
    lined = true;
    return;
  }
  silent = frames;
  if (drop < ring.Capacity() * 4 / 5) return;  // the ring is still filling: drop from it soon
  // Far behind (the device started late): the feed starts again a little ahead of the clock.
  Begin(due + kRestartLeadSeconds * tempo, speed);
}

SoundSource::Demand AudioOutput::Impl::Wants(int frames) {
  std::lock_guard lock(ringMutex);
  if (!playing) return Demand::kNone;
  if (!lineKnown && ring.Count() < frames && !ended) return Demand::kStarting;
  return Demand::kSound;
}

void AudioOutput::Impl::Fill(float* out, int frames, double heardMs) {
  int silent = frames, got = 0;
  {
    std::lock_guard lock(ringMutex);
    if (playing && !lineKnown && (ring.Count() >= frames || ended)) {
      // The first sound of a hold: the clock starts when it is heard.
      lineKnown = lined = true;
      lineSeconds = ringSeconds;
      lineStartMs = heardMs;
      silent = 0;
    } else if (playing && lineKnown) {
      LineUp(heardMs, frames, silent);
    }
    const double before = ringSeconds;
    if (silent < frames) {
      got = ring.Pop(out + size_t(silent) * kChannels, frames - silent);
      ringSeconds += got * tempo / rate;
    }
    heard = playing && got > 0;
    if (heard) heardSeconds = before, heardAtMs = heardMs + silent * 1000.0 / rate;
  }
  ringRoom.notify_one();
  std::fill(out, out + size_t(silent) * kChannels, 0.0f);
  std::fill(out + size_t(silent + got) * kChannels, out + size_t(frames) * kChannels, 0.0f);
  const float l = leftGain, r = rightGain;
  for (int i = silent; i < silent + got; ++i) out[2 * i] *= l, out[2 * i + 1] *= r;
}

bool AudioOutput::Impl::BuildTempo(double newTempo) {
  avfilter_graph_free(&graph);
  source = sink = nullptr;
  if (std::abs(newTempo - 1.0) < 1e-6) return true;
  graph = avfilter_graph_alloc();
  if (!graph) return false;
  char args[160];
  std::snprintf(args, sizeof args, "time_base=1/%d:sample_rate=%d:sample_fmt=flt:channel_layout=stereo",
                rate, rate);
  // Rubber Band with its short window keeps a sound's onset where it belongs: a beep stretched to
  // half speed starts 15 ms early, against 38 to 56 with atempo (at double speed 2 to 5 ms late,
  // against 8 to 17 early). atempo where the libraries were built without it.
  char tempoArgs[48];
  const AVFilter* stretcher = avfilter_get_by_name("rubberband");
  if (stretcher) {
    std::snprintf(tempoArgs, sizeof tempoArgs, "tempo=%.4f:window=short", newTempo);
  } else {
    stretcher = avfilter_get_by_name("atempo");
    std::snprintf(tempoArgs, sizeof tempoArgs, "tempo=%.4f", newTempo);
  }
  // Rubber Band works on planes: the samples come back interleaved, as the ring holds them.
  AVFilterContext *stretch = nullptr, *format = nullptr;
  if (avfilter_graph_create_filter(&source, avfilter_get_by_name("abuffer"), "in", args, nullptr, graph) < 0 ||
      avfilter_graph_create_filter(&stretch, stretcher, "tempo", tempoArgs, nullptr, graph) < 0 ||
      avfilter_graph_create_filter(&format, avfilter_get_by_name("aformat"), "format",
                                   "sample_fmts=flt:channel_layouts=stereo", nullptr, graph) < 0 ||
      avfilter_graph_create_filter(&sink, avfilter_get_by_name("abuffersink"), "out", nullptr, nullptr, graph) < 0 ||
      avfilter_link(source, 0, stretch, 0) < 0 || avfilter_link(stretch, 0, format, 0) < 0 ||
      avfilter_link(format, 0, sink, 0) < 0 || avfilter_graph_config(graph, nullptr) < 0) {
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
  if (swr && swr_init(swr) < 0) swr_free(&swr);
  BuildTempo(newSpeed / 1000.0);
  dropFrames = -1;  // set from the first frame's time
  feedStart = seconds;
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
    while (swr && avcodec_receive_frame(codec, frame) >= 0) {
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
    const bool full = ring.Free() < kDeviceSamples || (!playing && ring.Count() >= kCueSeconds * rate);
    if (!(playing || cued) || (ended && generation == fedGeneration) || (generation == fedGeneration && full)) {
      ringRoom.wait(lock);
      continue;
    }
    if (generation != fedGeneration) {
      fedGeneration = generation;
      const double seconds = startSeconds;
      const int newSpeed = speed;
      ended = false;
      lock.unlock();
      Restart(seconds, newSpeed);
      lock.lock();
      continue;
    }
    const uint64_t fed = fedGeneration;
    lock.unlock();
    const bool more = DecodeSome();
    lock.lock();
    if (!more && fed == generation) ended = true;
  }
}

AudioOutput::AudioOutput(const MediaInfo& info, SoundSystem& sound)
    : impl_(std::make_unique<Impl>(info, sound)) {}
AudioOutput::~AudioOutput() = default;

bool AudioOutput::Open(QString&) {
  impl_->sound.Start();
  impl_->sound.Attach(impl_.get());
  impl_->feeder = std::thread([impl = impl_.get()] { impl->Run(); });
  return true;
}

void AudioOutput::SetVolumes(int left, int right) {
  impl_->leftGain = std::clamp(left, 0, 1000) / 1000.0f;
  impl_->rightGain = std::clamp(right, 0, 1000) / 1000.0f;
}

void AudioOutput::Impl::Begin(double seconds, int newSpeed) {
  ++generation;
  startSeconds = ringSeconds = seconds;
  speed = std::clamp(newSpeed, kMinTempo, kMaxTempo);
  tempo = speed / 1000.0;
  ring.Clear();
  ended = false;
}

void AudioOutput::Cue(double seconds, int speed) {
  {
    std::lock_guard lock(impl_->ringMutex);
    impl_->Begin(seconds, speed);
    impl_->playing = false;
    impl_->cued = true;
  }
  impl_->ringRoom.notify_all();
}

void AudioOutput::Play(double seconds, int speed, double startMs, bool hold) {
  {
    std::lock_guard lock(impl_->ringMutex);
    // The sound cued here is kept: the device's next block can already carry it.
    const bool cued = impl_->cued && !impl_->playing && impl_->startSeconds == seconds &&
                      impl_->speed == std::clamp(speed, kMinTempo, kMaxTempo);
    if (!cued) impl_->Begin(seconds, speed);
    impl_->cued = false;
    impl_->playing = true;
    impl_->lineSeconds = seconds;
    impl_->lineKnown = !hold;
    impl_->lineStartMs = startMs;
    impl_->lined = false;
    impl_->leastError = 1e9, impl_->checkedBlocks = 0;
  }
  impl_->ringRoom.notify_all();
  impl_->sound.Recover();  // a sound server that went away and came back is heard again
  impl_->sound.Wake();
}

void AudioOutput::Stop() {
  {
    std::lock_guard lock(impl_->ringMutex);
    ++impl_->generation;
    impl_->playing = impl_->cued = false;
    impl_->ring.Clear();
  }
  impl_->ringRoom.notify_all();
}

bool AudioOutput::Started(double& startMs) const {
  std::lock_guard lock(impl_->ringMutex);
  if (!impl_->lineKnown) return false;
  startMs = impl_->lineStartMs;
  return true;
}

bool AudioOutput::HeardAt(double nowMs, double& seconds) const {
  std::lock_guard lock(impl_->ringMutex);
  const Impl& m = *impl_;
  // Only while the sound goes on: a block more than a few device blocks old has been followed by
  // silence or by nothing at all.
  constexpr double kFreshMs = 250;
  if (!m.playing || !m.heard || nowMs < m.heardAtMs - kFreshMs || nowMs > m.heardAtMs + kFreshMs) return false;
  seconds = m.heardSeconds + (nowMs - m.heardAtMs) / 1000 * m.tempo;
  return true;
}

double AudioOutput::Release(double nowMs) {
  std::lock_guard lock(impl_->ringMutex);
  if (!impl_->lineKnown) {
    impl_->lineKnown = true;
    impl_->lineStartMs = nowMs;
    impl_->lined = false;
  }
  return impl_->lineStartMs;
}

}  // namespace dev
