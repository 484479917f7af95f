// The time from "play" to the first sound heard, on a private PulseAudio server with a null sink
// (the sound tests' own), against mpv on the same server and file.
#pragma once

#include <QString>

namespace bench {

// Measures both and returns a markdown section; the movie is made in `cacheFolder`.
QString MeasureSoundStart(const QString& cacheFolder, bool withMpv);

}  // namespace bench
