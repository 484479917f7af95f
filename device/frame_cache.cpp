/*
 * Keeps decoded frames within a byte budget by ranking them on how soon play reaches them; the
 * highest rank leaves first. Moving the focus or the loop only changes the numbers that ranks are
 * computed from, and nothing is evicted until the next insertion or budget change. An insertion
 * first asks whether evicting worse frames would free enough, so a refusal costs no other frame
 * its place.
 */
#include "device/frame_cache.h"

#include <algorithm>
#include <cmath>

namespace dev {

int64_t CacheBudgetFor(int64_t frameBytes, double fps, int longestGroup, int64_t maxBytes) {
  // At 25 fps with a longest group of 12 this asks for 25 + 12 = 37 frames; at 10 fps the minimum
  // of 16 replaces the 10 ahead.
  const int ahead = std::max(kMinAheadFrames, int(std::ceil(fps * kAheadSeconds)));
  const int behind = longestGroup <= 1 ? kIntraBehindFrames : longestGroup;
  return std::min(int64_t(ahead + behind) * std::max<int64_t>(frameBytes, 1), maxBytes);
}

int64_t CacheBoundFor(int64_t frameBytes) {
  return std::clamp(frameBytes * kPictureBoundFrames, kMinCacheBound, kMaxCacheBound);
}

int64_t WantRank(int frame, int position, int direction) {
  // At position 100 playing forward, frames 104 and 99 both rank 4.
  const int64_t ahead = int64_t(frame - position) * (direction < 0 ? -1 : 1);
  return ahead >= 0 ? ahead : -ahead * kBehindWeight;
}

void FrameCache::SetBudget(int64_t bytes) {
  budget_ = bytes;
  // Rank -1 stands for no incoming frame: eviction then goes by the budget alone.
  EvictFor(-1, 0);
}

void FrameCache::SetFocus(int position, int direction) {
  position_ = position;
  direction_ = direction < 0 ? -1 : 1;
}

FrameCache::Payload FrameCache::Find(int frame) const {
  const auto it = frames_.find(frame);
  return it == frames_.end() ? nullptr : it->second.payload;
}

int64_t LoopRank(int frame, int position, int direction, int first, int last) {
  const int64_t count = int64_t(last) - first + 1;
  // Ranks inside the loop end at count - 1, so adding count puts outside frames after them. With
  // the focus itself outside, every frame gets the same offset and the plain order holds.
  if (frame < first || frame > last || position < first || position > last)
    return count + WantRank(frame, position, direction);
  // The remainder keeps the sign of the distance, so a negative one is lifted by count. Looping
  // over 10..19 at position 18 forward, frame 11 gives -7, then 3: the steps 19, 10, 11.
  const int64_t ahead = (int64_t(frame - position) * (direction < 0 ? -1 : 1)) % count;
  return ahead < 0 ? ahead + count : ahead;
}

void FrameCache::SetLoop(int first, int last) {
  loopFirst_ = first;
  loopLast_ = last;
}

int64_t FrameCache::Rank(int frame) const {
  return Looping() ? LoopRank(frame, position_, direction_, loopFirst_, loopLast_)
                   : WantRank(frame, position_, direction_);
}

std::map<int, FrameCache::Entry>::iterator FrameCache::Worst() {
  if (frames_.empty()) return frames_.end();
  if (Looping()) {  // ranks inside a loop do not grow towards the ends: look at every frame
    auto worst = frames_.begin();
    for (auto it = frames_.begin(); it != frames_.end(); ++it)
      if (Rank(it->first) > Rank(worst->first)) worst = it;
    return worst;
  }
  auto first = frames_.begin();
  auto last = std::prev(frames_.end());
  return WantRank(first->first, position_, direction_) > WantRank(last->first, position_, direction_)
             ? first
             : last;
}

std::map<int, FrameCache::Entry>::const_iterator FrameCache::Worst() const {
  return const_cast<FrameCache*>(this)->Worst();
}

bool FrameCache::WouldKeep(int frame, int64_t bytes) const {
  // An empty cache accepts a frame of any size, which is how a lone frame may exceed the budget.
  if (frames_.empty() || used_ + bytes <= budget_) return true;
  // Count what evicting every worse frame would free.
  const int64_t rank = Rank(frame);
  int64_t freeable = 0;
  if (Looping()) {
    for (const auto& [n, e] : frames_)
      if (n != frame && Rank(n) > rank) freeable += e.bytes;
    return used_ - freeable + bytes <= budget_;
  }
  // Ranks fall from either end towards the focus, so each walk can stop at the first frame that is
  // not worse. The two walks meet at the frame's own number and count no entry twice.
  for (auto it = frames_.begin(); it != frames_.end() && it->first < frame; ++it) {
    if (WantRank(it->first, position_, direction_) <= rank) break;
    freeable += it->second.bytes;
  }
  for (auto it = frames_.rbegin(); it != frames_.rend() && it->first > frame; ++it) {
    if (WantRank(it->first, position_, direction_) <= rank) break;
    freeable += it->second.bytes;
  }
  return used_ - freeable + bytes <= budget_;
}

void FrameCache::EvictFor(int64_t rank, int64_t bytes) {
  while (!frames_.empty() && used_ + bytes > budget_) {
    auto worst = Worst();
    // Equal rank stays, in step with the strict comparison in WouldKeep.
    if (rank >= 0 && Rank(worst->first) <= rank) break;
    if (rank < 0 && frames_.size() == 1) break;  // a lone frame stays
    used_ -= worst->second.bytes;
    // Erasing drops only the cache's reference; a caller still holding the payload from Find keeps
    // the picture alive.
    frames_.erase(worst);
  }
}

bool FrameCache::Insert(int frame, Payload payload, int64_t bytes) {
  const auto same = frames_.find(frame);
  if (same != frames_.end()) {
    // The old entry's bytes must not count against its own replacement.
    used_ -= same->second.bytes;
    frames_.erase(same);
  }
  if (!WouldKeep(frame, bytes)) return false;
  EvictFor(Rank(frame), bytes);
  frames_[frame] = Entry{std::move(payload), bytes};
  used_ += bytes;
  return true;
}

void FrameCache::Clear() {
  frames_.clear();
  used_ = 0;
}

}  // namespace dev
