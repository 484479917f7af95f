/*
 * Derives the play position from a straight line that is at from_ at startMs_ and moves rate_
 * frames each millisecond. No tick advances it: the position is computed from the time passed in,
 * and an infinite startMs_ pins a held clock to from_.
 */
#include "device/play_clock.h"

#include <algorithm>
#include <limits>

namespace dev {

void PlayClock::Start(double from, int direction, int speed, double fps, int end, double nowMs) {
  from_ = from;
  startMs_ = nowMs;
  direction_ = direction < 0 ? -1 : 1;
  fps_ = fps;
  end_ = end;
  running_ = true;
  // startMs_ is already nowMs, so this only sets the rate: 25 fps at speed 1000 gives 0.025 frames
  // per ms.
  SetSpeed(speed, nowMs);
}

void PlayClock::SetSpeed(int speed, double nowMs) {
  if (running_ && nowMs > startMs_) {  // not while held or before its start
    // Taken with the old rate, before rate_ changes, or the position would jump.
    from_ = Exact(nowMs);
    startMs_ = nowMs;
  }
  rate_ = direction_ * fps_ * std::clamp(speed, kMinSpeed, kMaxSpeed) / 1e6;
}

void PlayClock::Hold() {
  if (running_) startMs_ = std::numeric_limits<double>::infinity();
}

void PlayClock::Release(double startMs) {
  if (Held()) startMs_ = startMs;
}

void PlayClock::Stop(double nowMs) {
  if (!running_) return;
  from_ = Exact(nowMs);
  running_ = false;
}

double PlayClock::Exact(double nowMs) const {
  if (!running_) return from_;
  const double p = from_ + rate_ * std::max(0.0, nowMs - startMs_);
  return direction_ > 0 ? std::min(p, double(end_)) : std::max(p, double(end_));
}

int PlayClock::Frame(double nowMs) const {
  const double p = Exact(nowMs);
  // The 1e-9 keeps rounding from showing frame 2 at 2.9999999999 in forward play.
  return direction_ > 0 ? int(std::floor(p + 1e-9)) : int(std::ceil(p - 1e-9));
}

double PlayClock::MsToNextFrame(double nowMs) const {
  if (!running_ || Held() || rate_ == 0) return std::numeric_limits<double>::infinity();
  const double ahead = std::max(0.0, startMs_ - nowMs);  // a start still to come
  const double p = from_ + rate_ * std::max(0.0, nowMs - startMs_);
  // At 25 fps from 2.3, the next frame forward is 3, 28 ms away; backward it is 2, 12 ms away.
  const double next = direction_ > 0 ? std::floor(p + 1e-9) + 1 : std::ceil(p - 1e-9) - 1;
  return ahead + (next - p) / rate_;
}

bool PlayClock::Ended(double nowMs) const {
  if (!running_) return false;
  const double p = from_ + rate_ * std::max(0.0, nowMs - startMs_);
  return direction_ > 0 ? p >= end_ : p <= end_;
}

}  // namespace dev
