// Peak memory of a process (ours or mpv's), and a watchdog so that no wait lasts for ever.
#pragma once

#include <sys/types.h>

#include <QString>

namespace bench {

// Forgets the peak resident size of process `pid` (0: this one), so that the next reading is the
// peak since now. False where the kernel does not allow it.
bool ResetPeakMemory(pid_t pid = 0);

// The peak resident size in megabytes since start or the last reset; -1 when unknown.
double PeakMemoryMb(pid_t pid = 0);

// Ends the program with a message when a blocking call takes longer than the limit. One at a time.
class Watchdog {
 public:
  Watchdog(double seconds, const QString& what);
  ~Watchdog();
};

}  // namespace bench
