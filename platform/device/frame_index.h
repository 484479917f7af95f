// The frame index of a video stream: every packet in decoding order, the keyframe groups, and the
// mapping between presentation order (frame numbers) and timestamps. Plain data, built from the
// demuxer's packets by media_probe.cpp.
//
// Frame n is the n-th frame in presentation order. Where every packet carries a presentation
// timestamp the frames are numbered by sorting those. Where the container has none to trust (AVI
// stores decoding order only) a keyframe's number follows from the picture types: a B-picture is
// shown as it is decoded, a reference picture when the next reference arrives (so the B-pictures
// that follow an open group's keyframe are shown before it); without types it is the keyframe's
// place in decoding order. The frames decoded from a keyframe are counted on from there.
#pragma once

#include <cstdint>
#include <vector>

namespace dev {

constexpr int64_t kNoTimestamp = INT64_MIN;

struct PacketInfo {
  int64_t pts = kNoTimestamp;  // presentation timestamp, stream time base
  int64_t dts = kNoTimestamp;  // decoding timestamp, stream time base
  int64_t pos = -1;            // byte position in the file, -1 unknown
  bool key = false;            // a keyframe: decoding can start here
  char type = 0;               // picture type read from the packet: 'I', 'P', 'B', 0 unknown
};

// The picture type of a packet of MPEG-1/2 or MPEG-4 Part 2 video, read from its picture header;
// 0 for other codecs or when no header is found. `codec` is 1 for MPEG-1/2, 4 for MPEG-4 Part 2.
char PictureType(int codec, const uint8_t* data, int size);

class FrameIndex {
 public:
  // `packets` in decoding order. byPts: number the frames by their presentation timestamps.
  void Build(std::vector<PacketInfo> packets, bool byPts);

  int FrameCount() const { return int(packets_.size()); }
  bool NumbersByPts() const { return byPts_; }
  int GroupCount() const { return int(groups_.size()); }
  // The group to decode frame n from: the last keyframe presented at or before n.
  int GroupOf(int frame) const;
  int GroupFirstFrame(int group) const { return groups_[group].firstFrame; }
  int GroupPacket(int group) const { return groups_[group].packet; }
  const PacketInfo& Packet(int i) const { return packets_[i]; }
  // The frame a presentation timestamp belongs to (the nearest at or before it); -1 before all.
  int FrameOfPts(int64_t pts) const;
  // The largest distance between keyframes, frames.
  int LongestGroup() const;

 private:
  struct Group {
    int packet = 0;      // decoding-order index of its keyframe
    int firstFrame = 0;  // frame number of its keyframe
  };
  std::vector<PacketInfo> packets_;
  std::vector<int64_t> sortedPts_;  // presentation timestamps in order (byPts_ only)
  std::vector<Group> groups_;       // ascending firstFrame
  bool byPts_ = false;
};

}  // namespace dev
