// The sound output: decodes the movie's sound on its own thread, resamples it to stereo floats,
// changes its tempo with the pitch kept (libavfilter's atempo) and hands it to SDL2. The SDL
// callback only copies from a short ring under a short lock and applies each channel's gain.
// Outside 500..2000 thousandths of normal speed, and in reverse play, it is silent.
#pragma once

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <QString>
#include <thread>

#include "platform/device/media_probe.h"

struct SDL_AudioSpec;

namespace dev {

constexpr int kMinTempo = 500, kMaxTempo = 2000;  // speeds with sound, thousandths

// Sees every block that goes to the sound device: interleaved stereo floats after the gains.
// For tests; runs on the sound thread. Empty: none.
using AudioTap = std::function<void(const float* samples, int frames)>;
void SetAudioTap(AudioTap tap);

// SDL's sound part, started once for the device type (not for every movie) and stopped with it.
// Devices are opened on the movies' sound threads and closed on its own thread: SDL waits for a
// device's thread to end (tens of milliseconds), which a close need not wait for. Opening and
// closing take turns, so that a new device is opened only once the old ones are gone.
class SoundSystem {
 public:
  SoundSystem() = default;
  SoundSystem(const SoundSystem&) = delete;
  SoundSystem& operator=(const SoundSystem&) = delete;
  ~SoundSystem();
  // Opens a device, paused, as SDL_OpenAudioDevice; 0 without a sound driver or device, with
  // the reason in `error`, or when `cancel` is set while devices are still being closed.
  uint32_t OpenDevice(const SDL_AudioSpec& want, SDL_AudioSpec& have, QString& error,
                      const std::atomic<bool>& cancel);
  // Closes a paused device later, on the closing thread.
  void CloseLater(uint32_t device);

 private:
  bool Ready();  // starts SDL's sound on first use; false without a sound driver (not tried again)
  void RunCloser();

  enum class State { kUntried, kStarted, kFailed } state_ = State::kUntried;
  std::mutex mutex_;               // opening devices, the queue
  std::condition_variable queued_;
  std::deque<uint32_t> closing_;   // devices still to close
  bool quit_ = false;
  std::thread closer_;             // started with the first close
};

class AudioOutput {
 public:
  AudioOutput(const MediaInfo& info, SoundSystem& sound);
  ~AudioOutput();
  AudioOutput(const AudioOutput&) = delete;
  AudioOutput& operator=(const AudioOutput&) = delete;

  // Opens the sound device. Without one the sound is taken at the device's pace and dropped
  // (play always runs on the system clock); `error` then says why. False only when it cannot
  // run at all.
  bool Open(QString& error);
  void SetVolumes(int left, int right);  // 0..1000 each
  // Plays from `seconds` into the movie at `speed` thousandths (silent outside the tempo range).
  void Play(double seconds, int speed);
  void Stop();
  // Where the sound heard now is, seconds into the movie: true only while a real sound device
  // plays (not SDL's dummy driver, not without a device), whose clock then leads play.
  bool HeardSeconds(double& seconds) const;

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace dev
