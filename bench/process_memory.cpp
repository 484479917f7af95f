/*
 * Reads and resets a process's peak resident size through its /proc files, and ends the program
 * when a guarded call overruns. Each Watchdog object arms one shared background thread when made
 * and disarms it when destroyed. There is a single deadline, so a nested Watchdog would replace
 * the outer one's and then switch it off.
 */
#include "bench/process_memory.h"

#include <QFile>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <mutex>
#include <thread>
#include <unistd.h>

namespace bench {
namespace {

QString ProcFile(pid_t pid, const char* name) {
  return pid ? QStringLiteral("/proc/%1/%2").arg(pid).arg(name) : QStringLiteral("/proc/self/%1").arg(name);
}

// One thread that waits for the armed deadline; a disarm before it passes lets it sleep again.
class WatchdogThread {
 public:
  static WatchdogThread& Get() {
    static WatchdogThread* instance = new WatchdogThread;  // lives to the end, never joined
    return *instance;
  }
  void Arm(double seconds, const QString& what) {
    std::lock_guard lock(mutex_);
    deadline_ = std::chrono::steady_clock::now() +
                std::chrono::milliseconds(static_cast<long long>(seconds * 1000));
    what_ = what.toUtf8();
    armed_ = true;
    // Wakes the thread from its unlimited wait, or from a wait for an older deadline, to take up
    // the new one.
    wake_.notify_all();
  }
  void Disarm() {
    std::lock_guard lock(mutex_);
    // No wake-up is needed: at the old deadline the thread finds armed_ false and goes back to
    // waiting.
    armed_ = false;
  }

 private:
  WatchdogThread() { std::thread([this] { Run(); }).detach(); }
  void Run() {
    std::unique_lock lock(mutex_);
    for (;;) {
      if (!armed_) {
        wake_.wait(lock);
        continue;
      }
      // A timeout alone is not enough, since Arm may have moved the deadline while the thread
      // waited.
      if (wake_.wait_until(lock, deadline_) == std::cv_status::timeout && armed_ &&
          std::chrono::steady_clock::now() >= deadline_) {
        std::fprintf(stderr, "orbelle-bench: gave up: %s did not return in time\n", what_.constData());
        std::fflush(stdout);
        // Skips destructors and exit handlers, which might block on the stuck call; hence the
        // flush of stdout by hand.
        _exit(3);
      }
    }
  }
  std::mutex mutex_;
  std::condition_variable wake_;
  std::chrono::steady_clock::time_point deadline_;
  QByteArray what_;
  bool armed_ = false;
};

}  // namespace

bool ResetPeakMemory(pid_t pid) {
  // Writing 5 to clear_refs makes Linux reset VmHWM to the current resident size.
  QFile file(ProcFile(pid, "clear_refs"));
  return file.open(QIODevice::WriteOnly) && file.write("5") == 1;
}

double PeakMemoryMb(pid_t pid) {
  QFile file(ProcFile(pid, "status"));
  if (!file.open(QIODevice::ReadOnly)) return -1;
  // The kernel gives the figure in kB, so "VmHWM: 2048 kB" yields 2.
  for (const QByteArray& line : file.readAll().split('\n'))
    if (line.startsWith("VmHWM:")) return line.mid(6).trimmed().split(' ').value(0).toDouble() / 1024;
  return -1;
}

Watchdog::Watchdog(double seconds, const QString& what) { WatchdogThread::Get().Arm(seconds, what); }
Watchdog::~Watchdog() { WatchdogThread::Get().Disarm(); }

}  // namespace bench
