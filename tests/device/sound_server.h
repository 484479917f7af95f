// A private PulseAudio server for the sound tests: its own runtime folder, a null sink, nothing of
// the machine's own sound. While it lives, PULSE_SERVER names it and SDL_AUDIODRIVER is
// "pulseaudio", so the movie device plays to it for real. The sink's monitor is recorded by parec
// with every block's arrival time, so a test can tell when each sample was heard.
#pragma once

#include <QString>
#include <QTemporaryDir>
#include <atomic>
#include <mutex>
#include <sys/types.h>
#include <thread>
#include <vector>

namespace devtest {

constexpr int kSinkRate = 48000;  // the null sink's and the recording's sample rate
// The recorder's latency. The null sink renders up to its latency (at most this) ahead of the
// time it plays, so a recording's times may be up to this much early.
constexpr int kMonitorLatencyMs = 5;

// What the sink played, from the monitor: stereo floats and when the first of them was heard
// (steady clock, ms, the same clock as the device's).
struct Recording {
  std::vector<float> samples;  // interleaved left, right
  double startMs = 0;
  int Frames() const { return int(samples.size() / 2); }
  double TimeOf(int frame) const { return startMs + frame * 1000.0 / kSinkRate; }
  int FrameAt(double ms) const { return int((ms - startMs) * kSinkRate / 1000.0); }
};

class SoundServer {
 public:
  SoundServer();   // starts the server and the recorder; Error() says why not
  ~SoundServer();  // stops both and puts the environment back
  const QString& Error() const { return error_; }
  void Kill();     // the server goes away at once (as when a sound server crashes)
  // A new server on the same socket (the old one killed if it still runs), its recording from
  // nothing; false (Error() says why) when it does not answer.
  bool Restart();
  // Everything the monitor gave since the recorder started.
  Recording Take();
  // What the monitor gave since the last Drain (or the start), which is then forgotten: for runs
  // too long to keep all of it.
  Recording Drain();
  QString SinkLatency() const;  // as pactl reports it, for messages

 private:
  bool StartServer();
  bool WaitForServer();
  void StartRecorder();
  void Read(int fd);

  QTemporaryDir dir_;
  QString socket_;
  QString error_;
  pid_t server_ = -1, recorder_ = -1;
  std::thread reader_;
  std::mutex mutex_;
  std::vector<float> samples_;
  double forgottenFrames_ = 0;  // recorded before samples_ (Drain forgot them)
  double originMs_ = 1e300;  // least of (arrival - duration so far): when the first frame was heard
  std::atomic<int64_t> lastDataMs_{0};
  QByteArray savedServer_, savedDriver_;
};

}  // namespace devtest
