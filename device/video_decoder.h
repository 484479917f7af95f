// The video decoder: decodes a keyframe group from its keyframe on, giving each picture with its
// frame number. It reads through its own input file, so that it never shares a reader with the
// probe or the sound. Used only by the cache worker's thread.
#pragma once

#include <QString>

#include "device/ff_util.h"
#include "device/media_probe.h"

struct AVCodec;
struct AVCodecContext;
struct AVPacket;

namespace dev {

constexpr int kMaxDecodeThreads = 8;  // decoder threads (frame and slice threading)
constexpr int64_t kFramesInFlightBytes = 90LL << 20;  // what frame threads may hold (seven 2160p)
// Every frame thread keeps a picture and working space of its own: a decoder is given the threads
// its pictures need at their rate, one for every 1080p picture 15 times a second, rather than the
// most there are, and never more than the processors it may run on.
constexpr double kPixelsPerThread = 1920.0 * 1080 * 15;
// But no fewer than this many (AV1 and VP9 two): H.264's and HEVC's long groups are decoded from
// their keyframe on a seek, which the threads make faster (a random seek into 250-frame groups at
// 720p: 9 ms on eight, 10.5 on six, 13.5 on four).
constexpr int kMinFrameThreads = 6;

// The threads a decoder is given: how many, and whether frame threads are among them (else slice
// threads alone).
struct DecodeThreads {
  int count = 1;
  bool frames = false;
};
DecodeThreads DecodeThreadsFor(AVCodecID codec, int width, int height, double fps, int processors);

struct DecodedFrame {
  FramePtr picture;
  int number = -1;  // frame number, presentation order
};

class VideoDecoder {
 public:
  explicit VideoDecoder(const MediaInfo& info) : info_(info), index_(&info.index) {}
  ~VideoDecoder();
  VideoDecoder(const VideoDecoder&) = delete;
  VideoDecoder& operator=(const VideoDecoder&) = delete;

  // Opens the reader (or takes `reader`'s, when open) and a decoder on one thread, for the first
  // picture.
  bool Open(QString& error, InputFile* reader = nullptr);
  // Restarts the decoder with its threads, for decoding on after the first picture (on the
  // worker's thread, so that starting them does not delay the open). The next frames come from a
  // StartGroup.
  // `processors`: those its threads may take, 0 all this process may use (a decoder that shares
  // them with others beside it takes fewer threads). False when no decoder could be started.
  bool UseThreads(int processors = 0);
  // Opens the file again, so that what is read next comes from the file and not from the old
  // reader's buffer; the next frames come from a StartGroup. False (the old reader kept) when it
  // cannot be opened.
  bool Reread();
  // Positions the reader at a group's keyframe; the next frames come from there.
  bool StartGroup(int group);
  // The file's first picture (frame 0), read from the start without the frame index, which may
  // still be in the making. Decoding goes on from there in group 0 (until UseThreads).
  bool FirstFrame(DecodedFrame& out);
  // The next picture in presentation order. False at the end of the stream or on a failure.
  bool Next(DecodedFrame& out);
  // From now on the pictures before frame `frame` that no later picture is decoded from are left
  // undecoded (H.264 and MPEG video numbered by timestamps; else nothing changes): for a reader
  // that starts a group only for its later frames. 0: every picture decoded again.
  void SkipUnreferencedBefore(int frame);

  // Decodes by another index from now on (the whole file's, once read); the next frames come
  // from a StartGroup. The index must outlive its use.
  void SetIndex(const FrameIndex* index) {
    index_ = index;
    group_ = last_ = cursor_ = -1;
  }
  const FrameIndex& Index() const { return *index_; }

  bool Started() const { return group_ >= 0; }
  int Group() const { return group_; }
  int LastFrame() const { return last_; }  // the number given last (-1: none since StartGroup)
  bool AtEnd() const { return ended_; }

 private:
  bool SeekNear(int packet);  // near the index packet, before it
  bool ReadToKey(const PacketInfo& key);
  bool StartFromFileStart();  // the reader at the stream's first packet, listed or not
  bool ReadPacket();
  int FrameNumberOf(const AVFrame* frame) const;
  int PacketFrame() const;
  int IndexPacketOf(const AVPacket* p) const;
  void Stamp(int packet);

  const MediaInfo& info_;
  const FrameIndex* index_;  // info_.index, or the whole file's when that came later
  InputFile input_;
  // (Re)opens codec_, threaded on `processors` (0: all); an FFmpeg error code.
  int OpenCodec(bool threaded, int processors = 0);

  const AVCodec* decoder_ = nullptr;
  AVCodecContext* codec_ = nullptr;
  AVPacket* packet_ = nullptr;
  bool packetPending_ = false;  // packet_ holds a read packet not yet sent to the decoder
  bool flushed_ = false;        // the end of the stream was sent to the decoder
  bool ended_ = false;          // the decoder has given its last picture
  int group_ = -1;              // the group decoding started from
  int first_ = 0;               // that group's first frame number
  int given_ = 0;               // pictures given since the group's start
  int last_ = -1;
  bool unindexed_ = false;  // decoding the first picture: the index is not to be read
  bool keySent_ = false;    // a keyframe has gone to the decoder since it started
  int cursor_ = -1;         // the index packet read last (stamped numbering)
  int skipBefore_ = 0;      // unreferenced pictures before this frame are not decoded
};

}  // namespace dev
