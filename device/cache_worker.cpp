#include "device/cache_worker.h"

#include <algorithm>

namespace dev {

CacheWorker::CacheWorker(const MediaInfo& info, FrameStore& store,
                         std::function<void()> onFocusFrame)
    : info_(info),
      store_(store),
      onFocusFrame_(std::move(onFocusFrame)),
      decoder_(info),
      frameBytes_(int64_t(info.width) * info.height * 3 / 2),
      frames_(0),
      complete_(false) {}

CacheWorker::~CacheWorker() {
  store_.Quit();
  if (thread_.joinable()) thread_.join();
}

bool CacheWorker::OpenFirst(QString& error, InputFile* reader) {
  if (!decoder_.Open(error, reader)) return false;
  DecodedFrame first;
  if (!decoder_.FirstFrame(first)) return error = "The movie's first picture cannot be decoded.", false;
  frameBytes_ = first.picture->Bytes();
  std::lock_guard lock(store_.mutex);
  store_.cache.Insert(0, first.picture, frameBytes_);
  return true;
}

bool CacheWorker::Start() {
  frames_ = info_.index.FrameCount();  // counted while the first picture was decoded
  complete_ = info_.indexComplete;
  return StartThread(thread_, [this] { Run(); });
}

void CacheWorker::Adopt(std::shared_ptr<const FrameIndex> whole) {
  {
    std::lock_guard lock(store_.mutex);
    pending_ = std::move(whole);
  }
  store_.work.notify_all();
}

// With the store locked, between two passes: the whole file's index takes the place of the
// start's. The frames decoded so far keep their numbers when both number the start alike.
void CacheWorker::TakePendingIndex() {
  const FrameIndex& before = Index();
  const FrameIndex& after = *pending_;
  bool same = before.Order() == after.Order() && before.FrameCount() <= after.FrameCount();
  for (int i = 0; same && i < before.FrameCount(); ++i)
    same = before.Packet(i).pos == after.Packet(i).pos && before.Packet(i).dts == after.Packet(i).dts &&
           before.FrameOfPacket(i) == after.FrameOfPacket(i);
  if (!same) store_.cache.Clear(), store_.key = GroupKey();
  store_.failed.clear();
  adopted_ = std::move(pending_);
  decoder_.SetIndex(adopted_.get());
  frames_ = adopted_->FrameCount();
  complete_ = true;
  store_.arrived.notify_all();
}

void CacheWorker::Run() {
  decoder_.UseThreads();
  std::unique_lock lock(store_.mutex);
  while (!store_.quit) {
    if (pending_) {
      TakePendingIndex();
      continue;
    }
    const int want = NextWanted();
    if (want < 0) {
      store_.work.wait(lock);
      continue;
    }
    const Focus focus = store_.focus;
    lock.unlock();
    Fill(want, focus);
    lock.lock();
  }
}

// The first frame from `from` on (by `step`) that is neither cached nor failed, if it would be kept.
int CacheWorker::ScanWanted(int from, int step, int count) const {
  for (int i = 0, n = from; i < count && n >= 0 && n < Index().FrameCount(); ++i, n += step) {
    if (store_.cache.Contains(n) || store_.failed.count(n)) continue;
    return store_.cache.WouldKeep(n, frameBytes_) ? n : -1;
  }
  return -1;
}

int CacheWorker::NextWanted() const {
  const Focus& f = store_.focus;
  const int position = std::clamp(f.position, 0, Index().FrameCount() - 1);
  const int capacity = int(store_.cache.Budget() / std::max<int64_t>(frameBytes_, 1)) + 1;
  // At rest going forward, the next steps are a frame or two away and cheap (decoding carries on
  // from the last frame): a few are read ahead, and behind only what steps back would decode
  // again from the group's keyframe. Play reads a second ahead; going backward, every frame back
  // costs a decode from its group's keyframe, so the budget is filled.
  const bool atRest = f.direction > 0 && !f.playing;
  if (f.playing && f.loopFirst <= position && position <= f.loopLast) {
    // Looping play: ahead runs to the section's far end and on from its other end.
    const int toEnd = f.direction > 0 ? f.loopLast - position + 1 : position - f.loopFirst + 1;
    const int ahead = ScanWanted(position, f.direction, std::min(capacity, toEnd));
    if (ahead >= 0 || capacity <= toEnd) return ahead;
    return ScanWanted(f.direction > 0 ? f.loopFirst : f.loopLast, f.direction,
                      std::min(capacity - toEnd, f.loopLast - f.loopFirst + 1 - toEnd));
  }
  const int ahead = ScanWanted(position, f.direction, atRest ? kRestAheadFrames + 1 : capacity);
  if (ahead >= 0) return ahead;
  // Going backward, the frames behind are the ones just shown: they are read only into free
  // room, since the frames they would evict are the next steps back, each worth a decode from
  // its group's keyframe.
  if (f.direction < 0 && !store_.cache.HasRoom(frameBytes_)) return -1;
  const int depth = position - Index().GroupFirstFrame(Index().GroupOf(position));
  const int behind = atRest ? std::clamp(depth, kRestBehindFrames, kReadBehindFrames) : kReadBehindFrames;
  return ScanWanted(position - f.direction, -f.direction, behind);
}

// Whether decoding on from the decoder's place reaches `frame` sooner than a seek would.
bool CacheWorker::CanContinueTo(int frame) const {
  if (!decoder_.Started() || decoder_.AtEnd()) return false;
  const int last = decoder_.LastFrame();
  if (frame <= last) return false;
  if (frame - last <= kContinueFrames) return true;
  return Index().GroupOf(frame) <= std::max(decoder_.Group(), Index().GroupOf(last + 1));
}

// A failure counts for the seek it was decoded for: a later seek tries again, reading the file
// afresh (what failed may have been bad data in the reader's buffer).
void CacheWorker::MarkFailed(int frame, const Focus& focus) {
  failedIn_ = focus.generation;
  failedFrames_.insert(frame);
  bool isFocus = false;
  {
    std::lock_guard lock(store_.mutex);
    if (store_.focus.generation == focus.generation) {
      store_.failed.insert(frame);
      isFocus = frame == std::clamp(store_.focus.position, 0, Index().FrameCount() - 1);
    }
  }
  store_.arrived.notify_all();
  if (isFocus && onFocusFrame_) onFocusFrame_();  // the seek waits no longer
}

// The first picture of a group started for the focus frame, when that frame comes later: the
// player can show it at once (a keyframe decodes fast; the frames up to the focus may not).
void CacheWorker::ShowKey(const DecodedFrame& d, const Focus& focus) {
  {
    std::lock_guard lock(store_.mutex);
    if (store_.focus.generation != focus.generation ||
        d.number >= std::clamp(store_.focus.position, 0, Index().FrameCount() - 1))
      return;
    store_.key = GroupKey{d.picture, d.number, focus.generation};
  }
  if (onFocusFrame_) onFocusFrame_();
}

void CacheWorker::MarkSkipped(int from, int to, const Focus& focus) {
  failedIn_ = focus.generation;
  for (int n = from; n < to; ++n) failedFrames_.insert(n);
  {
    std::lock_guard lock(store_.mutex);
    for (int n = from; n < to && store_.focus.generation == focus.generation; ++n)
      if (!store_.cache.Contains(n)) store_.failed.insert(n);
  }
  store_.arrived.notify_all();
}

// Decodes towards `want` (and on, forward, while the next frames are wanted).
void CacheWorker::Fill(int want, Focus focus) {
  int group = Index().GroupOf(want);
  const auto failedNear = failedFrames_.lower_bound(Index().GroupFirstFrame(group));
  const bool retry = failedNear != failedFrames_.end() && *failedNear <= want && rereadIn_ != focus.generation;
  if (((failedIn_ && *failedIn_ != focus.generation) || retry) && decoder_.Reread()) {
    failedIn_.reset();
    rereadIn_ = focus.generation;
  }
  const bool started = !CanContinueTo(want);
  if (started && !decoder_.StartGroup(group)) return MarkFailed(want, focus);
  bool first = decoder_.LastFrame() < 0;
  int back = 0;  // groups started earlier than the frame's own
  for (;;) {
    DecodedFrame d;
    const bool got = decoder_.Next(d);
    // A keyframe whose own picture does not come first is no true start: the frame lies before
    // this keyframe's pictures (an open group), or the decoder shows nothing until the picture
    // has been rebuilt over the frames after it (intra refresh, where the container marks the
    // refresh's start as a keyframe). Decoding starts one group earlier.
    if (first && started && (!got || d.number > want || d.number > Index().GroupFirstFrame(group)) &&
        group > 0 && back < kMaxGroupsBack) {
      ++back;
      if (!decoder_.StartGroup(--group)) return MarkFailed(want, focus);
      continue;
    }
    if (!got) return MarkFailed(want, focus);
    if (first && d.number > want) {
      // Not even the groups before give it.
      if (group == 0 || !decoder_.StartGroup(--group)) return MarkFailed(want, focus);
      continue;
    }
    if (first && started) ShowKey(d, focus);
    first = false;
    frameBytes_ = d.picture->Bytes();
    failedFrames_.erase(d.number);
    bool stop = false;
    Keep(d, focus, want, &stop);
    // Frames the decoder gave no picture for (damaged) cannot come: say so instead of retrying.
    if (d.number > want) MarkSkipped(want, d.number, focus);
    if (stop) return;
    if (d.number >= want) want = d.number + 1;
  }
}

// Puts a decoded frame into the cache; *stop when this pass should end.
bool CacheWorker::Keep(const DecodedFrame& d, const Focus& focus, int want, bool* stop) {
  bool kept = false, isFocus = false;
  {
    std::lock_guard lock(store_.mutex);
    if (!store_.cache.Contains(d.number))
      kept = store_.cache.Insert(d.number, d.picture, d.picture->Bytes());
    isFocus = kept && d.number == std::clamp(store_.focus.position, 0, Index().FrameCount() - 1);
    const bool stale = store_.focus.generation != focus.generation;
    const int next = d.number + 1;
    // Backward passes end at the frame wanted; forward ones go on while the next is wanted (at
    // rest, a few frames ahead of the focus).
    const Focus& now = store_.focus;
    const bool restFull = now.direction > 0 && !now.playing && next > now.position + kRestAheadFrames;
    *stop = store_.quit || stale ||
            (d.number >= want &&
             (focus.direction < 0 || next >= Index().FrameCount() || store_.cache.Contains(next) ||
              restFull || !store_.cache.WouldKeep(next, frameBytes_)));
  }
  if (kept) store_.arrived.notify_all();
  if (isFocus && onFocusFrame_) onFocusFrame_();
  return kept;
}

}  // namespace dev
