/*
 * Turns a movie's spec into a fixed amount of work, in one of three shapes. An open-only movie
 * gets opens and nothing else, a jog-only one gets a long backward run from its last frame, and
 * the rest get seeks, steps both ways over a keyframe and reverse play. The generator's seed
 * depends on the frame count alone, so the targets repeat from run to run.
 */
#include "bench/plan.h"

#include <algorithm>
#include <random>

namespace bench {
namespace {

constexpr int kSeeks = 30;
constexpr int kJogSeeks = 10;  // the long-GOP movies that measure seeks: each may decode a group
constexpr int kSteps = 40;
constexpr int kJogSteps = 600, kQuickJogSteps = 120;  // the long-GOP movies' backward jog
constexpr unsigned kSeed = 20261220;

// A start whose run of `steps` crosses a keyframe near `around` (frames).
int CrossingStart(int around, int gop, int steps, int frames, int direction) {
  // The keyframe is never frame 0, which has nothing before it to cross from. With around 300, GOP
  // 250 and 40 steps, key is 250 and a forward run goes from 230 to 270.
  const int key = std::max(gop, (around / gop) * gop);
  const int start = direction > 0 ? key - steps / 2 : key + steps / 2;
  // The clamp leaves room for all the steps before either end of the movie.
  return std::clamp(start, direction > 0 ? 0 : steps, direction > 0 ? frames - 1 - steps : frames - 1);
}

}  // namespace

Plan MakePlan(const ReferenceMovie& movie, bool quick) {
  Plan plan;
  plan.frames = movie.spec.frames;
  plan.fps = double(movie.spec.fpsNum) / movie.spec.fpsDen;
  const int gop = std::max(1, movie.spec.gop);
  if (movie.openOnly) {
    plan.openRuns = 3;
    return plan;
  }
  std::mt19937 random(kSeed + unsigned(plan.frames));
  std::uniform_int_distribution<int> anyFrame(0, plan.frames - 1);
  if (movie.jogOnly) {
    plan.openRuns = 3;
    if (movie.seeks)
      for (int i = 0; i < kJogSeeks; ++i) plan.seekTargets.push_back(anyFrame(random));
    // From the last frame only frames - 1 steps back exist: 600 frames allow 599.
    plan.steps = std::min(plan.frames - 1, quick ? kQuickJogSteps : kJogSteps);
    plan.stepBackFrom = plan.frames - 1;
    return plan;
  }
  for (int i = 0; i < kSeeks; ++i) plan.seekTargets.push_back(anyFrame(random));
  plan.steps = kSteps;
  plan.stepForwardFrom = CrossingStart(plan.frames / 3, gop, kSteps, plan.frames, +1);
  plan.stepBackFrom = CrossingStart(plan.frames * 2 / 3, gop, kSteps, plan.frames, -1);
  plan.reverseFrom = plan.frames - 1;
  plan.reverseSeconds = quick ? 2 : 3;
  return plan;
}

}  // namespace bench
