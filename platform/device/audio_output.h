// The sound output: decodes the movie's sound on its own thread, resamples it to stereo floats,
// changes its tempo with the pitch kept (libavfilter's atempo) and hands it to SDL2. The SDL
// callback only copies from a short ring under a short lock and applies each channel's gain.
// Outside 500..2000 thousandths of normal speed, and in reverse play, it is silent.
#pragma once

#include <functional>
#include <memory>
#include <QString>

#include "platform/device/media_probe.h"

namespace dev {

constexpr int kMinTempo = 500, kMaxTempo = 2000;  // speeds with sound, thousandths

// Sees every block that goes to the sound device: interleaved stereo floats after the gains.
// For tests; runs on the sound thread. Empty: none.
using AudioTap = std::function<void(const float* samples, int frames)>;
void SetAudioTap(AudioTap tap);

// SDL's sound part, started once for the device type (not for every movie) and stopped with it.
class SoundSystem {
 public:
  SoundSystem() = default;
  SoundSystem(const SoundSystem&) = delete;
  SoundSystem& operator=(const SoundSystem&) = delete;
  ~SoundSystem();
  bool Ready();  // starts it on first use; false when there is no sound driver (not tried again)

 private:
  enum class State { kUntried, kStarted, kFailed } state_ = State::kUntried;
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
