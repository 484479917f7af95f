// What is asked of both players on one movie, so that they do the same work.
#pragma once

#include "bench/reference_movies.h"

#include <vector>

namespace bench {

struct Plan {
  int frames = 0;                 // the movie's frame count
  double fps = 0;                 // its frame rate
  int openRuns = 5;               // opens measured (the median is shown)
  std::vector<int> seekTargets;   // random exact seeks
  int stepForwardFrom = 0;        // +1 steps start here
  int stepBackFrom = 0;           // -1 steps start here (reached by an untimed seek)
  int steps = 40;                 // steps in each direction
  int reverseFrom = 0;            // reverse play starts here
  double reverseSeconds = 3;      // and runs this long
};

// The plan for a movie: seeds fixed, so every run and both players see the same targets. The
// steps cross a keyframe; the backward steps start in a group not visited before.
Plan MakePlan(const ReferenceMovie& movie, bool quick);

}  // namespace bench
