// The play clock: where play is at a moment, from where and when it started, its direction and
// speed. Plain data; the presenter reads it on the UI thread.
#pragma once

#include <cmath>
#include <cstdint>

namespace dev {

constexpr int kMinSpeed = 10;      // thousandths of normal speed
constexpr int kMaxSpeed = 100000;  // thousandths of normal speed

class PlayClock {
 public:
  // Starts at frame `from` at time `nowMs`, going `direction` (+1/-1) at `speed` thousandths of
  // `fps` frames a second, ending at frame `end` (the position then is `end`).
  void Start(double from, int direction, int speed, double fps, int end, double nowMs);
  // Changes the speed from now on without a jump.
  void SetSpeed(int speed, double nowMs);
  void Stop(double nowMs);  // keeps the position it had reached
  void SetEnd(int end) { end_ = end; }  // play goes on along the same line to another end
  // Holds the clock at its start position until Release gives the time it starts from (waiting
  // for the sound); a start time still ahead holds it until then.
  void Hold();
  void Release(double startMs);

  bool Running() const { return running_; }
  bool Held() const { return running_ && std::isinf(startMs_); }
  // The clock's line: at LineStartMs it is at LineFrom, and runs at its rate from then on.
  double LineFrom() const { return from_; }
  double LineStartMs() const { return startMs_; }
  int Direction() const { return direction_; }
  int End() const { return end_; }
  double Rate() const { return rate_; }  // frames per ms, signed
  // When the line reaches its end (infinite while held).
  double EndMs() const { return startMs_ + (end_ - from_) / rate_; }
  // The exact position, frames (clamped at the end).
  double Exact(double nowMs) const;
  // The frame number of the position: the frame shown last in the direction of play.
  int Frame(double nowMs) const;
  bool Ended(double nowMs) const;
  // How long until the position reaches its next frame (infinite while held or stopped).
  double MsToNextFrame(double nowMs) const;

 private:
  double from_ = 0;      // position at startMs_, frames
  double startMs_ = 0;   // when play started or the speed last changed, ms
  double rate_ = 0;      // frames per ms, signed
  double fps_ = 25;      // frames a second at normal speed
  int direction_ = 1;
  int end_ = 0;          // the frame where play stops
  bool running_ = false;
};

}  // namespace dev
