/*
 * Numbers a stream's frames in presentation order and finds the keyframe group to decode each
 * from. Build sorts the timestamps, or derives the order from picture types, and then records one
 * group per keyframe. The lookups are binary searches over those sorted lists, so they hold only
 * after Build.
 */
#include "platform/device/frame_index.h"

#include <algorithm>

namespace dev {
namespace {

// The presentation place of each packet from its picture type; decoding order when a type is
// unknown.
std::vector<int> OrderByTypes(const std::vector<PacketInfo>& packets) {
  std::vector<int> shown(packets.size());
  for (size_t i = 0; i < packets.size(); ++i) shown[i] = int(i);
  for (const auto& p : packets)
    if (!p.type) return shown;
  int next = 0, pendingReference = -1;
  for (size_t i = 0; i < packets.size(); ++i) {
    if (packets[i].type == 'B') {
      shown[i] = next++;
      continue;
    }
    // A reference picture gets its number only when the next one arrives: decoded I P B B P is
    // numbered 0 3 1 2 4.
    if (pendingReference >= 0) shown[pendingReference] = next++;
    pendingReference = int(i);
  }
  if (pendingReference >= 0) shown[pendingReference] = next++;
  return shown;
}

}  // namespace

char PictureType(int codec, const uint8_t* data, int size) {
  static constexpr char kMpeg12[8] = {0, 'I', 'P', 'B', 0, 0, 0, 0};  // picture_coding_type
  static constexpr char kMpeg4[4] = {'I', 'P', 'B', 'P'};             // vop_coding_type (S as P)
  if (codec != 1 && codec != 4) return 0;
  const uint8_t startCode = codec == 4 ? 0xB6 : 0x00;
  for (int i = 0; i + 5 < size; ++i) {
    if (data[i] != 0 || data[i + 1] != 0 || data[i + 2] != 1 || data[i + 3] != startCode) continue;
    if (codec == 4) return kMpeg4[data[i + 4] >> 6];
    // The type is bits 5 to 3 of this byte: 0x10 gives 2, a 'P'.
    return kMpeg12[(data[i + 5] >> 3) & 7];  // after the 10-bit temporal reference
  }
  return 0;
}

void FrameIndex::Build(std::vector<PacketInfo> packets, bool byPts) {
  packets_ = std::move(packets);
  byPts_ = byPts;
  sortedPts_.clear();
  groups_.clear();
  if (byPts_) {
    for (const auto& p : packets_) sortedPts_.push_back(p.pts);
    std::sort(sortedPts_.begin(), sortedPts_.end());
  }
  const std::vector<int> shown = byPts_ ? std::vector<int>() : OrderByTypes(packets_);
  for (int i = 0; i < int(packets_.size()); ++i) {
    // Decoding has to start at the first packet, keyframe or not.
    if (!packets_[i].key && i != 0) continue;
    // FrameOfPts needs sortedPts_ already sorted. Among equal timestamps it gives the last place:
    // in 0, 40, 40, 80, the value 40 is frame 2.
    const int first = byPts_ ? std::max(0, FrameOfPts(packets_[i].pts)) : shown[i];
    groups_.push_back({i, first});
  }
  std::stable_sort(groups_.begin(), groups_.end(),
                   [](const Group& a, const Group& b) { return a.firstFrame < b.firstFrame; });
}

int FrameIndex::GroupOf(int frame) const {
  auto it = std::upper_bound(groups_.begin(), groups_.end(), frame,
                             [](int f, const Group& g) { return f < g.firstFrame; });
  // With groups starting at 0, 12 and 24, frame 13 gives group 1. Frames before the first
  // keyframe's number, such as leading B-pictures, fall to group 0.
  return it == groups_.begin() ? 0 : int(it - groups_.begin()) - 1;
}

int FrameIndex::FrameOfPts(int64_t pts) const {
  auto it = std::upper_bound(sortedPts_.begin(), sortedPts_.end(), pts);
  return int(it - sortedPts_.begin()) - 1;
}

int FrameIndex::LongestGroup() const {
  int longest = groups_.empty() ? FrameCount() : 0;
  for (size_t g = 0; g < groups_.size(); ++g) {
    // The last group runs to the end of the stream: starts 0, 12, 30 in 40 frames give 12, 18 and
    // 10, so 18.
    const int end = g + 1 < groups_.size() ? groups_[g + 1].firstFrame : FrameCount();
    longest = std::max(longest, end - groups_[g].firstFrame);
  }
  return longest;
}

}  // namespace dev
