// The reference movies the benchmark measures, made once and kept in a cache folder.
#pragma once

#include "tools/moviegen/moviegen.h"

#include <QString>
#include <vector>

namespace bench {

struct ReferenceMovie {
  QString label;         // "MJPEG 640x480 25 fps"
  moviegen::Spec spec;   // spec.path is set by MakeReferenceMovies
  bool jogOnly = false;  // the long-GOP HD movies: the open, the backward jog and memory
  bool seeks = false;    // with jogOnly: the random exact seeks too
  // The multi-gigabyte transport stream: a clip written `loops` times over (its timestamps run on),
  // of which only the open (cold, as a first open), the next open and the memory are measured.
  bool openOnly = false;
  int loops = 1;
};

// The three reference movies, the 1920x1080 and 3840x2160 long-GOP movies and the big transport
// stream; `quick` makes them shorter.
std::vector<ReferenceMovie> ReferenceMovies(bool quick);

// Makes every movie missing from `folder` (named by its parameters); false with a reason.
bool MakeReferenceMovies(std::vector<ReferenceMovie>& movies, const QString& folder,
                         QString* error);

// $XDG_CACHE_HOME/orbelle-bench (~/.cache when unset).
QString DefaultCacheFolder();

// Empties the system's page cache (written data first), so that the next read comes from the
// disk; false where the machine does not allow it (not root, or a read-only /proc/sys).
bool DropPageCache();

}  // namespace bench
