// The cache worker: the one thread that decodes. It fills the frame cache around the focus, the
// focus frame first, then read-ahead in the direction of play (a second while playing, a few
// frames at rest, the whole budget going backward), then a little behind for steps back.
// Backward it decodes whole keyframe groups (from their keyframe up to the frame wanted).
// Work for a stale generation is dropped (a pass that reaches the new focus goes on); failures
// become entries of FrameStore::failed. A group started for the focus frame first hands over its
// keyframe (FrameStore::key), to be shown while the frames up to the focus decode.
#pragma once

#include <atomic>
#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <thread>

#include "device/frame_store.h"
#include "device/media_probe.h"
#include "device/video_decoder.h"

namespace dev {

constexpr int kReadBehindFrames = 90;  // frames kept behind the focus, at most
constexpr int kRestAheadFrames = 4;    // frames read ahead at rest, going forward
constexpr int kRestBehindFrames = 4;   // and behind, at least (the focus frame's group, at most 90)
constexpr int kContinueFrames = 12;    // decode on rather than seek when the frame is this close
constexpr int kMaxGroupsBack = 4;      // groups tried before a frame's own when its keyframe is no true start

class CacheWorker {
 public:
  // `onFocusFrame` runs on the worker thread when the focus frame arrives, when it cannot come
  // (failed) and when its group's keyframe can stand in for it (it must only post).
  CacheWorker(const MediaInfo& info, FrameStore& store, std::function<void()> onFocusFrame);
  ~CacheWorker();  // stops and joins the thread
  // Opens the decoder (on `reader`'s file when given) and decodes the first picture into the
  // store (the index may still be in the making); then Start runs the thread.
  bool OpenFirst(QString& error, InputFile* reader = nullptr);
  // Starts the thread; false when the system gives none.
  bool Start();
  // Hands over the whole file's index (from any thread), for a movie opened with its start's.
  void Adopt(std::shared_ptr<const FrameIndex> whole);
  // The frames the index in use knows of, and whether it is the whole file's (any thread).
  int Frames() const { return frames_; }
  bool Complete() const { return complete_; }

 private:
  void Run();
  void TakePendingIndex();
  const FrameIndex& Index() const { return decoder_.Index(); }
  int NextWanted() const;  // with the store locked; -1 when nothing is wanted
  int ScanWanted(int from, int step, int count) const;
  bool CanContinueTo(int frame) const;
  void Fill(int want, Focus focus);
  bool Keep(const DecodedFrame& d, const Focus& focus, int want, bool* stop);
  void MarkFailed(int frame, const Focus& focus);
  void ShowKey(const DecodedFrame& d, const Focus& focus);
  void MarkSkipped(int from, int to, const Focus& focus);  // frames in [from, to) not given by the decoder

  const MediaInfo& info_;
  FrameStore& store_;
  std::function<void()> onFocusFrame_;
  VideoDecoder decoder_;
  int64_t frameBytes_;  // bytes of one decoded picture (estimate until the first)
  std::shared_ptr<const FrameIndex> pending_;  // the whole file's index, to be taken (store locked)
  std::shared_ptr<const FrameIndex> adopted_;  // the whole file's index, once taken
  std::atomic<int> frames_;
  std::atomic<bool> complete_;
  std::optional<uint64_t> failedIn_;  // the seek generation of the last failure (worker thread)
  // Frames whose last decoding failed, and the seek generation the file was last read afresh for
  // (worker thread): a later seek to such a frame reads the file afresh again, also when a reread
  // in between came while the data was still bad.
  std::set<int> failedFrames_;
  std::optional<uint64_t> rereadIn_;
  std::thread thread_;
};

}  // namespace dev
