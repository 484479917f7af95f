// The sound output: decodes the movie's sound on its own thread, resamples it to stereo floats,
// changes its tempo with the pitch kept (libavfilter's rubberband, else atempo) and hands it to
// SDL2. Outside 500..2000 thousandths of normal speed, and in reverse play, it is silent.
//
// The play clock leads and the sound follows it: each block handed to the sound device is known
// to be heard a short, fixed time later, and the sound is lined up with the clock there (a late
// start or a gap drops what was missed, an early one waits). So the position never jumps, the
// sound stays with the picture, and a sound device that is slow to start or goes away only costs
// the sound. At the start of play the clock may wait for the sound (at most kMaxSoundHoldMs):
// then the first sound heard sets when the first picture's time begins.
#pragma once

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <QString>
#include <thread>
#include <vector>

#include "device/media_probe.h"

namespace dev {

constexpr int kMinTempo = 500, kMaxTempo = 2000;  // speeds with sound, thousandths
constexpr double kMaxSoundHoldMs = 1500;          // longest a play's start waits for the sound

// Sees every block that goes to the sound device: interleaved stereo floats after the gains and
// the mixing, at the device's sample rate. For tests; runs on the sound thread. Empty: none.
using AudioTap = std::function<void(const float* samples, int frames, int rate)>;
void SetAudioTap(AudioTap tap);

// What the sound system takes sound from: one per movie with sound.
class SoundSource {
 public:
  enum class Demand {
    kNone,      // stopped, or playing silently
    kStarting,  // a play waits for its first sound, which is still being decoded
    kSound,     // playing: every block is wanted
  };
  virtual ~SoundSource() = default;
  // Writes `frames` stereo frames, the first of which is heard at `heardMs` (steady clock, ms).
  virtual void Fill(float* out, int frames, double heardMs) = 0;
  // What it wants of the device's next block of `frames`.
  virtual Demand Wants(int frames) = 0;
};

// SDL's sound part and the one sound device of the device type. Start (at every open) starts it
// on a thread of its own the first time, and again after the device was lost; the device then
// stays open. Between plays its callback waits for a source to play, so that the sound server's
// stream runs dry: the server plays the first block it is then given at once, where a stream
// kept running with silence would play it only after the silence it holds (a driver nobody
// hears, SDL's dummy, takes every block at its pace). Without a sound driver or device a thread
// of its own takes the sound at the device's pace instead.
class SoundSystem {
 public:
  SoundSystem() = default;
  SoundSystem(const SoundSystem&) = delete;
  SoundSystem& operator=(const SoundSystem&) = delete;
  ~SoundSystem();
  void Start();  // returns at once
  // A play wants sound: a device lost since (its sound server gone) is opened again, and after a
  // lost device the pacer tries a device again, at most every two seconds. Returns at once.
  void Recover();
  // The sample rate sources deliver at; waits for a start in progress (the sound library's
  // connection attempt).
  int Rate();
  void Attach(SoundSource* source);
  void Detach(SoundSource* source);  // no Fill of it runs or follows once this returns
  void Wake();  // a source has started playing

 private:
  enum class State { kIdle, kStarting, kDevice, kPacer };
  static void Callback(void* self, uint8_t* stream, int len);
  bool AwaitDemand(int frames);
  SoundSource::Demand Demanded(int frames);
  void CloseDevice(uint32_t device);
  void Mix(float* out, int frames, double heardMs);
  void RunStart();
  void RunPacer();
  bool DeviceLost();  // with mutex_ held

  std::mutex mutex_;  // the state and the device
  std::condition_variable changed_;
  State state_ = State::kIdle;
  bool sdlStarted_ = false;
  uint32_t device_ = 0;
  int rate_ = 48000;
  double latencyMs_ = 0;  // from a block handed to the device to its being heard
  double blockMs_ = 0;    // one block of the device
  bool quit_ = false;
  bool lostOnce_ = false;   // a device was lost: the pacer stands in until one opens again
  bool retrying_ = false;   // a try for a device runs while the pacer goes on
  double lastTryMs_ = 0;
  std::mutex idleMutex_;  // the callback's wait for a source to play
  std::condition_variable demand_;
  std::atomic<bool> closing_{false};  // ends the callback's wait: the device is being closed
  std::thread starter_;
  std::thread pacer_;

  std::mutex sourcesMutex_;  // the sources and the mixing
  std::vector<SoundSource*> sources_;
  std::vector<float> block_;
};

class AudioOutput {
 public:
  AudioOutput(const MediaInfo& info, SoundSystem& sound);
  ~AudioOutput();
  AudioOutput(const AudioOutput&) = delete;
  AudioOutput& operator=(const AudioOutput&) = delete;

  // Starts the feeder; the decoder opens on it while the movie's first picture is shown.
  bool Open(QString& error);
  void SetVolumes(int left, int right);  // 0..1000 each
  // Plays along with a play clock that is at `seconds` into the movie at `startMs` (steady clock,
  // ms) and runs at `speed` thousandths from then on. With `hold` the clock waits for the sound:
  // its start is the time the first sound is heard (see Started).
  void Play(double seconds, int speed, double startMs, bool hold);
  // Stops, and decodes the sound from `seconds` at `speed` ahead, so that a Play from there at
  // that speed is heard at the sound device's next block. Play from elsewhere, or Stop, drops it.
  void Cue(double seconds, int speed);
  void Stop();
  // During a hold: true once the start is known, with the clock's start time in `startMs`.
  bool Started(double& startMs) const;
  // The movie time (seconds) of the sound heard at `nowMs`, from the last block handed to the
  // sound device; false while no sound plays.
  bool HeardAt(double nowMs, double& seconds) const;
  // Ends a hold now (the sound did not start in time): the start time, `nowMs` unless the sound
  // has just set it.
  double Release(double nowMs);

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace dev
