// The presenter's heartbeat on the UI thread: a precise timer that ticks while play runs, and the
// one door through which the worker threads reach the UI thread (queued calls, dropped once the
// presenter is gone).
#pragma once

#include <functional>
#include <QObject>
#include <QTimer>

namespace dev {

constexpr int kPresentIntervalMs = 4;  // how often play picks the frame for the clock

class Presenter {
 public:
  explicit Presenter(std::function<void()> tick);
  void Start();
  void Stop();
  bool Active() const { return timer_.isActive(); }
  // Runs `call` on the UI thread later; safe from any thread.
  void Post(std::function<void()> call);

 private:
  QObject context_;
  QTimer timer_;
};

}  // namespace dev
