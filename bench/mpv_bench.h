// Measures the mpv program on the same movies through its JSON IPC, as a peer to compare with.
#pragma once

#include "bench/plan.h"
#include "bench/results.h"

#include <functional>
#include <vector>

namespace bench {

// True when an mpv program is on the PATH.
bool MpvAvailable();

// The first line of "mpv --version" ("mpv 0.35.1 ..."); empty when it cannot be run.
QString MpvVersion();

// Fills the figures of one movie for mpv (one mpv process per movie, so memory is per movie).
void MeasureMpv(const ReferenceMovie& movie, const Plan& plan, Cell* figures);

// Times (ms) from unpausing mpv at each of `seconds` into the file to its first sound heard on
// the sound server in the environment (negative: the sound was already playing); `heardAround(ms)`
// gives when sound was first heard around a steady-clock time (a little before it on). Stops at
// the first failure (reason in `error`).
std::vector<double> MpvSoundStarts(const QString& path, const std::vector<double>& seconds,
                                   const std::function<double(double)>& heardAround, QString* error);

// The steady clock (the movie device's own) in ms.
double SteadyNowMs();

}  // namespace bench
