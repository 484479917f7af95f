// The presenter's heartbeat on the UI thread: a precise timer that ticks while play runs, and the
// one door through which the worker threads reach the UI thread (queued calls, dropped once the
// presenter is gone). Beside it what a play presented, as a viewer would count it.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <QObject>
#include <QString>
#include <QTimer>

namespace dev {

// How often play looks for the frame for the clock while its frames come faster than this, waits
// for its sound, or has no pictures; otherwise it ticks as each frame falls due.
constexpr int kPresentIntervalMs = 4;

class Presenter {
 public:
  explicit Presenter(std::function<void()> tick);
  void Start();
  // The next tick comes in `ms` (and the ticks after it as often, until the next call).
  void Next(int ms);
  void Stop();
  bool Active() const { return timer_.isActive(); }
  // Runs `call` on the UI thread later; safe from any thread.
  void Post(std::function<void()> call);

 private:
  QObject context_;
  QTimer timer_;
};

// What one play presented, from its start until the next play: the pictures shown, the frames
// its clock passed that were never shown (dropped), the pictures that appeared more than half a
// frame after their time (late), and how far each picture was behind the sound heard as it
// appeared (its offset, ms; negative: ahead of the sound). The offsets are kept as a histogram of
// whole milliseconds, so that an hour of play holds no more than a second of it.
class PresentCounts {
 public:
  static constexpr int kOffsetSpan = 1000;  // offsets beyond +-this many ms count as this

  void Reset();
  void Shown(bool late);
  void Dropped(int64_t frames) { dropped_ += frames; }
  void Offset(double ms);

  int64_t ShownCount() const { return shown_; }
  int64_t DroppedCount() const { return dropped_; }
  int64_t LateCount() const { return late_; }
  int64_t OffsetCount() const { return offsets_; }
  int MedianOffset() const;   // ms; 0 without offsets
  int LargestOffset() const;  // the largest in size, ms, with its sign; 0 without offsets
  // "shown N dropped N late N", then " offset MEDIAN largest LARGEST" once sound was heard.
  QString Text() const;

 private:
  int64_t shown_ = 0, dropped_ = 0, late_ = 0, offsets_ = 0;
  int largest_ = 0;
  std::array<int64_t, 2 * kOffsetSpan + 1> histogram_{};
};

}  // namespace dev
