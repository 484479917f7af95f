// Measures our movie device through the media command channel, as the player drives it.
#pragma once

#include "bench/plan.h"
#include "bench/results.h"

#include <memory>

namespace bench {

class DeviceBench {
 public:
  DeviceBench();  // installs the interpreter with the movie device and a drawing surface
  ~DeviceBench();
  // Fills the figures of Figure for one movie (the long-GOP HD movies: open, step -1 and memory, and
  // seeks at 3840x2160; the big transport stream: its opens and memory).
  void Measure(const ReferenceMovie& movie, const Plan& plan, Cell* figures);

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace bench
