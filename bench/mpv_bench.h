// Measures the mpv program on the same movies through its JSON IPC, as a peer to compare with.
#pragma once

#include "bench/plan.h"
#include "bench/results.h"

namespace bench {

// True when an mpv program is on the PATH.
bool MpvAvailable();

// The first line of "mpv --version" ("mpv 0.35.1 ..."); empty when it cannot be run.
QString MpvVersion();

// Fills the figures of one movie for mpv (one mpv process per movie, so memory is per movie).
void MeasureMpv(const ReferenceMovie& movie, const Plan& plan, Cell* figures);

}  // namespace bench
