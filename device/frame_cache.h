// The frame cache: decoded frames by frame number, within a byte budget.
//
// Frames are ranked by how soon the player needs them: the frame at the focus position first, then
// the frames ahead in the direction of play, then (at a quarter of the weight) the frames behind,
// kept for steps back. When the budget is full, a frame is kept only by evicting frames that rank
// worse. Plain data: it knows nothing of decoding or threads (its owner locks it).
#pragma once

#include <cstdint>
#include <map>
#include <memory>

namespace dev {

constexpr int kBehindWeight = 4;  // a frame behind the focus ranks like one 4 frames ahead

// Sizing the cache to the movie.
constexpr double kAheadSeconds = 1.0;       // of pictures read ahead for play
constexpr int kMinAheadFrames = 16;
constexpr int kIntraBehindFrames = 8;       // behind, where every frame is a keyframe
constexpr int kPictureBoundFrames = 16;          // frames the size bound holds of any picture
constexpr int64_t kMinCacheBound = 56LL << 20;    // the size bound for pictures up to 1080p
constexpr int64_t kMaxCacheBound = 256LL << 20;   // and for the largest (2160p holds 16 frames)

// The picture-size bound of the cache: kPictureBoundFrames frames, within the two bounds.
int64_t CacheBoundFor(int64_t frameBytes);

// The byte budget for a movie's frames of `frameBytes` each: a second ahead for play (at least
// kMinAheadFrames) and behind what backward steps need to stay instant: a few frames where every
// frame is a keyframe (one decode each), the longest keyframe group otherwise (a step back into a
// group decodes it from its keyframe); at most `maxBytes` (CacheBoundFor).
int64_t CacheBudgetFor(int64_t frameBytes, double fps, int longestGroup, int64_t maxBytes);

// How soon frame `frame` is wanted at `position` playing in `direction` (+1 or -1); 0 is now.
int64_t WantRank(int frame, int position, int direction);
// The same while play loops over the frames first..last: the section's frames rank by how soon
// play comes round to them, the frames outside it after every frame inside.
int64_t LoopRank(int frame, int position, int direction, int first, int last);

class FrameCache {
 public:
  using Payload = std::shared_ptr<const void>;

  explicit FrameCache(int64_t budgetBytes) : budget_(budgetBytes) {}

  void SetBudget(int64_t bytes);
  void SetFocus(int position, int direction);
  // Play loops over first..last (inclusive) from now on; first > last: it does not.
  void SetLoop(int first, int last);
  int64_t Budget() const { return budget_; }
  int64_t UsedBytes() const { return used_; }
  int Count() const { return int(frames_.size()); }
  int Position() const { return position_; }
  int Direction() const { return direction_; }

  bool Contains(int frame) const { return frames_.count(frame) != 0; }
  bool HasRoom(int64_t bytes) const { return used_ + bytes <= budget_; }  // without evicting
  Payload Find(int frame) const;
  // True when a frame of `bytes` would be kept: there is room, or frames ranking worse to evict.
  bool WouldKeep(int frame, int64_t bytes) const;
  // Keeps the frame (replacing one of the same number), evicting worse-ranked frames to stay
  // within the budget. False when it was not kept. A lone frame is kept even over the budget.
  bool Insert(int frame, Payload payload, int64_t bytes);
  void Clear();

 private:
  struct Entry {
    Payload payload;
    int64_t bytes = 0;
  };
  // The worst-ranked frame: ranks grow with distance on each side, so it is the first or the last.
  std::map<int, Entry>::iterator Worst();
  std::map<int, Entry>::const_iterator Worst() const;
  void EvictFor(int64_t rank, int64_t bytes);
  int64_t Rank(int frame) const;
  bool Looping() const { return loopFirst_ <= loopLast_; }

  std::map<int, Entry> frames_;
  int64_t budget_;      // bytes the frames may take
  int64_t used_ = 0;    // bytes they take
  int position_ = 0;    // focus frame
  int direction_ = 1;   // +1 forward, -1 backward
  int loopFirst_ = 0, loopLast_ = -1;  // the frames play loops over (none while first > last)
};

}  // namespace dev
