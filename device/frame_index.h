// The frame index of a video stream: every packet that gives a picture, in decoding order, the
// keyframe groups, and each packet's frame number (its place in presentation order).
//
// Frame n is the n-th picture FFmpeg shows when it decodes the file from its start. How the
// packets are numbered depends on what the container tells:
//  - kTimestamps: by presentation timestamps. A stream whose decoding timestamps go back (two
//    recordings joined, a capture whose clock started again) is cut into runs, numbered in the
//    order they are stored, each run by its own timestamps.
//  - kPictureOrder: by picture types (MPEG-1/2, MPEG-4 Part 2 without timestamps on every packet):
//    a B-picture is shown as it is decoded, a reference picture when the next reference arrives;
//    for codecs that never reorder (intra-only), in stored order.
//  - kCounted: containers that store decoding order only (AVI). A keyframe's number follows from
//    the picture types, or is its place in decoding order without them; the frames decoded from a
//    keyframe are counted on from there.
//  - kTimestampSet: an index of every sample's decoding timestamp (MP4, MOV at a constant rate):
//    a decoded picture's timestamp is looked up among those of the index.
// With kTimestamps and kPictureOrder the decoder stamps each packet it reads with the packet's frame
// number, so the numbers survive breaks, damage and reordering.
//
// Packets that give no picture are left out as FFmpeg's decoders leave them out: packets before
// the first keyframe, and for MPEG video packets without a picture header (fragments) and the
// B-pictures that follow the first keyframe of an open group (their reference is missing).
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
  bool closedGroup = false;    // MPEG-1/2: the packet opens a closed group of pictures
};

// The picture type of a packet of MPEG-1/2 or MPEG-4 Part 2 video, read from its picture header;
// 0 for other codecs or when no header is found. `codec` is 1 for MPEG-1/2, 4 for MPEG-4 Part 2.
char PictureType(int codec, const uint8_t* data, int size);
// Whether an MPEG-1/2 packet holds a group-of-pictures header with closed_gop set.
bool OpensClosedGroup(const uint8_t* data, int size);

enum class Numbering { kTimestamps, kPictureOrder, kCounted, kTimestampSet };

class FrameIndex {
 public:
  // `packets` in decoding order (as the demuxer gives them).
  void Build(std::vector<PacketInfo> packets, Numbering numbering);

  int FrameCount() const { return int(packets_.size()); }
  Numbering Order() const { return numbering_; }
  // Whether the decoder stamps packets with their frame numbers (FrameOfPacket).
  bool Stamped() const { return numbering_ == Numbering::kTimestamps || numbering_ == Numbering::kPictureOrder; }
  int GroupCount() const { return int(groups_.size()); }
  // The group to decode frame n from: the last keyframe presented at or before n.
  int GroupOf(int frame) const;
  int GroupFirstFrame(int group) const { return groups_[group].firstFrame; }
  int GroupPacket(int group) const { return groups_[group].packet; }
  const PacketInfo& Packet(int i) const { return packets_[i]; }
  const std::vector<PacketInfo>& Packets() const { return packets_; }
  // The frame number of packet i (Stamped only; -1 otherwise).
  int FrameOfPacket(int i) const { return Stamped() ? frameOf_[i] : -1; }
  // The packet stored at byte `pos`; -1 when none is.
  int PacketAt(int64_t pos) const;
  // Where to seek by bytes to read packet i: its own position or, where the demuxer gave it none
  // (a packet its parser cut out of a larger one), that of the nearest packet before it; -1 none.
  int64_t SeekPosition(int i) const;
  // The frame a presentation timestamp belongs to (the nearest at or before it); -1 before all
  // (kTimestampSet only).
  int FrameOfPts(int64_t pts) const;
  // The largest distance between keyframes, frames.
  int LongestGroup() const;

 private:
  struct Group {
    int packet = 0;      // decoding-order index of its keyframe
    int firstFrame = 0;  // frame number of its keyframe
  };
  std::vector<PacketInfo> packets_;
  std::vector<int> frameOf_;                  // frame number of each packet (Stamped)
  std::vector<std::pair<int64_t, int>> byPos_;  // (byte position, packet), ascending, unless
  bool ascendingPos_ = false;                   // every packet has a position, each above the last
  std::vector<int64_t> sortedPts_;            // presentation timestamps in order (kTimestampSet)
  std::vector<Group> groups_;                 // ascending firstFrame
  Numbering numbering_ = Numbering::kCounted;
};

}  // namespace dev
