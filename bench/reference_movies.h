// The reference movies the benchmark measures, made once and kept in a cache folder.
#pragma once

#include "tools/moviegen/moviegen.h"

#include <QString>
#include <vector>

namespace bench {

struct ReferenceMovie {
  QString label;         // "MJPEG 640x480 25 fps"
  moviegen::Spec spec;   // spec.path is set by MakeReferenceMovies
  bool jogOnly = false;  // the long-GOP HD movies: only the backward jog and its memory are measured
  bool seeks = false;    // with jogOnly: the random exact seeks too
};

// The three reference movies and the 1920x1080 and 3840x2160 long-GOP movies; `quick` makes them
// shorter.
std::vector<ReferenceMovie> ReferenceMovies(bool quick);

// Makes every movie missing from `folder` (named by its parameters); false with a reason.
bool MakeReferenceMovies(std::vector<ReferenceMovie>& movies, const QString& folder,
                         QString* error);

// $XDG_CACHE_HOME/orbelle-bench (~/.cache when unset).
QString DefaultCacheFolder();

}  // namespace bench
