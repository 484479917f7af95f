/*
 * Hands the player's focus to the cache worker and frames back to the UI, under one mutex. Setters
 * change state in an inner block, so the lock is released before the notify and the woken thread
 * need not block on it. Readers return shared pointers, so a picture outlives its eviction from
 * the cache.
 */
#include "device/frame_store.h"

#include <QtGlobal>
#include <chrono>

namespace dev {

int64_t CacheBudgetBytes() {
  bool ok = false;
  const int mb = qEnvironmentVariableIntValue("ORBELLE_CACHE_MB", &ok);
  // Unset, unparsable, zero or negative values fall back to the default: 384 << 20 is 402653184
  // bytes. The shift is 64-bit because 4096 MB would overflow an int.
  return int64_t(ok && mb > 0 ? mb : kDefaultCacheMegabytes) << 20;
}

bool CacheBudgetFixed() {
  bool ok = false;
  return qEnvironmentVariableIntValue("ORBELLE_CACHE_MB", &ok) > 0 && ok;
}

void FrameStore::SetBudget(int64_t bytes) {
  {
    std::lock_guard lock(mutex);
    cache.SetBudget(bytes);
  }
  work.notify_all();
}

void FrameStore::Seek(int position, int direction) {
  {
    std::lock_guard lock(mutex);
    focus.position = position;
    // A direction of 0 counts as forward.
    focus.direction = direction < 0 ? -1 : 1;
    ++focus.generation;
    cache.SetFocus(focus.position, focus.direction);
    failed.clear();  // a seek tries again what failed before (a read error may have passed)
  }
  work.notify_all();
}

void FrameStore::Advance(int position) {
  {
    std::lock_guard lock(mutex);
    // An unchanged position returns before the notify, so repeated calls do not wake the worker.
    if (focus.position == position) return;
    focus.position = position;
    cache.SetFocus(focus.position, focus.direction);
  }
  work.notify_all();
}

void FrameStore::SetPlaying(bool playing) {
  {
    std::lock_guard lock(mutex);
    if (focus.playing == playing) return;
    focus.playing = playing;
  }
  work.notify_all();
}

void FrameStore::SetLoop(int first, int last) {
  {
    std::lock_guard lock(mutex);
    if (focus.loopFirst == first && focus.loopLast == last) return;
    focus.loopFirst = first;
    focus.loopLast = last;
    cache.SetLoop(first, last);
  }
  work.notify_all();
}

FramePtr FrameStore::Find(int frame) {
  std::lock_guard lock(mutex);
  return std::static_pointer_cast<const VideoFrame>(cache.Find(frame));
}

FramePtr FrameStore::KeyOfSeek(int* frame) {
  std::lock_guard lock(mutex);
  // A keyframe decoded for an earlier seek fails the generation test and is not shown.
  const bool current = key.picture && key.generation == focus.generation;
  *frame = current ? key.frame : -1;
  return current ? key.picture : nullptr;
}

bool FrameStore::Failed(int frame) {
  std::lock_guard lock(mutex);
  return failed.count(frame) != 0;
}

FramePtr FrameStore::WaitFor(int frame, int ms, bool* failed) {
  std::unique_lock lock(mutex);
  FrameCache::Payload found;
  *failed = false;
  // The predicate also runs before any waiting, so a cached frame returns at once, even with ms 0.
  arrived.wait_for(lock, std::chrono::milliseconds(ms), [&] {
    found = cache.Find(frame);
    *failed = this->failed.count(frame) != 0;
    // Quitting ends the wait early, with null and *failed false unless the frame had failed.
    return found || *failed || quit;
  });
  return std::static_pointer_cast<const VideoFrame>(found);
}

CacheUse FrameStore::Use() {
  std::lock_guard lock(mutex);
  return {cache.UsedBytes(), cache.Budget(), cache.Count()};
}

void FrameStore::Quit() {
  {
    std::lock_guard lock(mutex);
    quit = true;
    key = GroupKey();
  }
  work.notify_all();
  arrived.notify_all();
}

}  // namespace dev
