// Counts the distinct frames a player presents while it plays in reverse, from samples of the
// frame on show.
#pragma once

namespace bench {

class FrameCounter {
 public:
  explicit FrameCounter(int startFrame) : last_(startFrame) {}
  // One sample: the frame on show (negative: unknown) at `ms` since play began.
  void Add(int frame, double ms) {
    if (frame < 0 || frame == last_) return;
    if (frame > last_) ++outOfOrder_;
    if (first_ < 0) first_ = ms;
    else ++changes_;
    lastMs_ = ms;
    last_ = frame;
  }
  bool Started() const { return first_ >= 0; }
  double SinceStart(double ms) const { return ms - first_; }
  // Frames per second between the first and the last change; 0 when fewer than two changes.
  double Fps() const { return changes_ > 0 ? changes_ / ((lastMs_ - first_) / 1000) : 0; }
  int Frames() const { return Started() ? changes_ + 1 : 0; }
  int OutOfOrder() const { return outOfOrder_; }

 private:
  int last_;
  int changes_ = 0;       // changes after the first one
  double first_ = -1;     // ms of the first change
  double lastMs_ = 0;     // ms of the latest change
  int outOfOrder_ = 0;    // changes to a later frame
};

}  // namespace bench
