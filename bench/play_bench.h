// Plain playback as a viewer sees it: movies played in a real window for a while with their sound
// going to a private PulseAudio null sink, the pictures shown, dropped and late as the device
// counts them, the processor time and peak memory, and the picture's offset from the sound
// measured at the sink (beeps against white flashes); mpv on the same movies beside it. And the
// hour-long run: the offset and the memory at every minute.
#pragma once

#include <QString>

namespace bench {

struct PlayOptions {
  QString cache;        // where the movies are kept
  bool quick = false;   // 5 s plays instead of 20 s
  bool mpv = true;
  QString only;         // only the rows whose label holds this
  QString json;         // measure one row in this process and write its figures here
  QString out;          // the table so far is written here after every row
};

// orbelle-bench --play: the markdown section (every row in a process of its own).
QString MeasurePlay(const PlayOptions& o);
// The process of one row (--play --results-json FILE --only LABEL): 0 when its figures were written.
int MeasurePlayRow(const PlayOptions& o);

// orbelle-bench --long: plays `minutes` of the hour-long movie, a row a minute.
QString MeasureLong(const QString& cache, int minutes, const QString& out);

}  // namespace bench
