#include "device/frame_index.h"

#include <algorithm>
#include <numeric>
#include <tuple>

namespace dev {
namespace {

// The presentation place of each packet from its picture type; decoding order when a type is
// unknown.
std::vector<int> OrderByTypes(const std::vector<PacketInfo>& packets) {
  std::vector<int> shown(packets.size());
  std::iota(shown.begin(), shown.end(), 0);
  for (const auto& p : packets)
    if (!p.type) return shown;
  int next = 0, pendingReference = -1;
  for (size_t i = 0; i < packets.size(); ++i) {
    if (packets[i].type == 'B') {
      shown[i] = next++;
      continue;
    }
    if (pendingReference >= 0) shown[pendingReference] = next++;
    pendingReference = int(i);
  }
  if (pendingReference >= 0) shown[pendingReference] = next++;
  return shown;
}

// The presentation place of each packet from its timestamps, each run of decoding timestamps
// that does not go back taken on its own, the runs in stored order. Where a container stores no
// decoding timestamps (Matroska, WebM), the demuxer gives each packet's presentation timestamp
// in their place, and those go back at every reordered picture: such a timestamp (equal to the
// presentation one) starts a run only at a keyframe, where a stream that goes on never goes back.
std::vector<int> OrderByTimestamps(const std::vector<PacketInfo>& packets) {
  std::vector<int> run(packets.size());
  int current = 0;
  int64_t last = kNoTimestamp;
  for (size_t i = 0; i < packets.size(); ++i) {
    const int64_t dts = packets[i].dts;
    if (dts != kNoTimestamp) {
      const bool stored = dts != packets[i].pts;
      if (last != kNoTimestamp && dts < last && (stored || packets[i].key)) ++current;
      last = stored || packets[i].key || last == kNoTimestamp ? dts : std::max(last, dts);
    }
    run[i] = current;
  }
  std::vector<int> order(packets.size());
  std::iota(order.begin(), order.end(), 0);
  std::stable_sort(order.begin(), order.end(), [&](int a, int b) {
    return std::tie(run[a], packets[a].pts) < std::tie(run[b], packets[b].pts);
  });
  std::vector<int> shown(packets.size());
  for (size_t k = 0; k < order.size(); ++k) shown[order[k]] = int(k);
  return shown;
}

// The packets FFmpeg's decoders give a picture for (see the header), kept in place.
void KeepShowable(std::vector<PacketInfo>& packets) {
  const auto firstKey = std::find_if(packets.begin(), packets.end(), [](const PacketInfo& p) { return p.key; });
  if (firstKey == packets.end()) return;
  packets.erase(packets.begin(), firstKey);
  const bool typed = std::any_of(packets.begin(), packets.end(), [](const PacketInfo& p) { return p.type != 0; });
  if (!typed) return;
  size_t kept = 0;
  bool leading = !packets.front().closedGroup;  // B-pictures before the second reference
  for (size_t i = 0; i < packets.size(); ++i) {
    const PacketInfo p = packets[i];
    if (!p.type) continue;
    if (p.type != 'B' && i > 0) leading = false;
    if (p.type == 'B' && leading) continue;
    packets[kept++] = p;
  }
  packets.resize(kept);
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
    return kMpeg12[(data[i + 5] >> 3) & 7];  // after the 10-bit temporal reference
  }
  return 0;
}

bool OpensClosedGroup(const uint8_t* data, int size) {
  // group_start_code, then a 25-bit time code and the closed_gop bit.
  for (int i = 0; i + 7 < size; ++i)
    if (data[i] == 0 && data[i + 1] == 0 && data[i + 2] == 1 && data[i + 3] == 0xB8)
      return (data[i + 7] & 0x40) != 0;
  return false;
}

void FrameIndex::Build(std::vector<PacketInfo> packets, Numbering numbering) {
  numbering_ = numbering;
  packets_ = std::move(packets);
  if (Stamped()) KeepShowable(packets_);
  frameOf_.clear();
  sortedPts_.clear();
  groups_.clear();
  byPos_.clear();
  std::vector<int> shown;
  switch (numbering_) {
    case Numbering::kTimestamps: shown = OrderByTimestamps(packets_); break;
    case Numbering::kPictureOrder:
    case Numbering::kCounted: shown = OrderByTypes(packets_); break;
    case Numbering::kTimestampSet:
      for (const auto& p : packets_) sortedPts_.push_back(p.pts);
      std::sort(sortedPts_.begin(), sortedPts_.end());
      break;
  }
  if (Stamped()) frameOf_ = std::move(shown);
  // Packets are stored in the order they are read, so their positions mostly ascend: a table of
  // positions is made only when they do not (then PacketAt searches it instead of the packets).
  ascendingPos_ = true;
  for (size_t i = 0; i < packets_.size() && ascendingPos_; ++i)
    ascendingPos_ = packets_[i].pos >= 0 && (i == 0 || packets_[i].pos > packets_[i - 1].pos);
  const std::vector<int>& place = Stamped() ? frameOf_ : shown;
  for (int i = 0; i < int(packets_.size()); ++i) {
    if (!ascendingPos_ && packets_[i].pos >= 0) byPos_.push_back({packets_[i].pos, i});
    // Decoding has to start at the first packet, keyframe or not.
    if (!packets_[i].key && i != 0) continue;
    int first = numbering_ == Numbering::kTimestampSet ? std::max(0, FrameOfPts(packets_[i].pts)) : place[i];
    // Decoding from the first packet is decoding from the file's start: every picture it gives
    // is a frame, those shown before the first packet's own too (an edit list that starts inside
    // a group leaves the frames before the first packet stored, in presentation order).
    if (i == 0 && numbering_ != Numbering::kCounted) first = 0;
    groups_.push_back({i, first});
  }
  std::sort(byPos_.begin(), byPos_.end());
  std::stable_sort(groups_.begin(), groups_.end(),
                   [](const Group& a, const Group& b) { return a.firstFrame < b.firstFrame; });
}

int FrameIndex::GroupOf(int frame) const {
  auto it = std::upper_bound(groups_.begin(), groups_.end(), frame,
                             [](int f, const Group& g) { return f < g.firstFrame; });
  return it == groups_.begin() ? 0 : int(it - groups_.begin()) - 1;
}

int FrameIndex::PacketAt(int64_t pos) const {
  if (ascendingPos_) {
    auto at = std::lower_bound(packets_.begin(), packets_.end(), pos,
                               [](const PacketInfo& p, int64_t v) { return p.pos < v; });
    return at != packets_.end() && at->pos == pos ? int(at - packets_.begin()) : -1;
  }
  auto it = std::lower_bound(byPos_.begin(), byPos_.end(), std::pair<int64_t, int>{pos, INT32_MIN});
  return it != byPos_.end() && it->first == pos ? it->second : -1;
}

int64_t FrameIndex::SeekPosition(int i) const {
  for (; i >= 0; --i)
    if (packets_[i].pos >= 0) return packets_[i].pos;
  return -1;
}

int FrameIndex::FrameOfPts(int64_t pts) const {
  auto it = std::upper_bound(sortedPts_.begin(), sortedPts_.end(), pts);
  return int(it - sortedPts_.begin()) - 1;
}

int FrameIndex::LongestGroup() const {
  int longest = groups_.empty() ? FrameCount() : 0;
  for (size_t g = 0; g < groups_.size(); ++g) {
    const int end = g + 1 < groups_.size() ? groups_[g + 1].firstFrame : FrameCount();
    longest = std::max(longest, end - groups_[g].firstFrame);
  }
  return longest;
}

}  // namespace dev
