// Where the UI thread and the cache worker meet: the frame cache, the focus that ranks it, and the
// two wake-ups (work for the worker, a frame for a waiting command). Everything here is guarded by
// `mutex`; locks are held only for map operations, never while decoding or drawing.
#pragma once

#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <set>

#include "device/ff_util.h"
#include "device/frame_cache.h"

namespace dev {

constexpr int64_t kDefaultCacheMegabytes = 384;  // frame cache budget unless ORBELLE_CACHE_MB says
int64_t CacheBudgetBytes();                       // the budget to start with, bytes
bool CacheBudgetFixed();                          // ORBELLE_CACHE_MB fixes it for every movie

struct Focus {
  int position = 0;         // the frame the player shows or goes to
  int direction = 1;        // +1 forward, -1 backward
  uint64_t generation = 0;  // bumped by every seek and turn; work for an older one is stale
  bool playing = false;     // play reads a second ahead; at rest a few frames ahead do
  int loopFirst = 0, loopLast = -1;  // play loops over these frames (none while first > last):
                                     // after the last one ahead comes the first
};

// The first picture of the keyframe group the worker decodes the focus frame from: shown while
// the focus frame itself is still on its way (a seek into a long group).
struct GroupKey {
  FramePtr picture;
  int frame = -1;
  uint64_t generation = 0;  // the seek it was decoded for
};

struct CacheUse {
  int64_t usedBytes = 0, budgetBytes = 0;
  int frames = 0;
};

class FrameStore {
 public:
  explicit FrameStore(int64_t budgetBytes) : cache(budgetBytes) {}

  // UI side. A seek (or turn) starts a new generation and forgets the failed frames; advancing
  // during play does neither.
  void Seek(int position, int direction);
  void Advance(int position);
  void SetPlaying(bool playing);
  void SetLoop(int first, int last);  // first > last: play does not loop
  FramePtr Find(int frame);
  // The group keyframe decoded for the current seek, or null (then *frame is -1).
  FramePtr KeyOfSeek(int* frame);
  bool Failed(int frame);  // the decoder could not give the frame (since the last seek)
  // Waits up to `ms` for a frame: the frame, or null (then *failed tells whether it cannot come).
  FramePtr WaitFor(int frame, int ms, bool* failed);
  CacheUse Use();
  void SetBudget(int64_t bytes);
  void Quit();

  std::mutex mutex;
  std::condition_variable work;     // the worker waits here for a new focus or room
  std::condition_variable arrived;  // waiting commands wait here for frames
  FrameCache cache;
  Focus focus;
  std::set<int> failed;             // frames the decoder could not give (since the last seek)
  GroupKey key;                     // the worker's latest group keyframe
  bool quit = false;
};

}  // namespace dev
