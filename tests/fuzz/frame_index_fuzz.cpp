// The frame index on any list of packets: each 12 bytes of input are one packet (flags, a picture
// type, a presentation and a decoding timestamp step); the first byte chooses the numbering.
// Checked beyond crashes: the frame numbers are the frames' places (each once), every frame has a
// group that starts on a frame, and every packet is found at its byte position.
#include <cstdint>
#include <cstring>
#include <vector>

#include "device/frame_index.h"
#include "tests/fuzz/fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1) return 0;
  constexpr dev::Numbering kNumberings[] = {dev::Numbering::kTimestamps, dev::Numbering::kPictureOrder,
                                            dev::Numbering::kCounted, dev::Numbering::kTimestampSet};
  const dev::Numbering numbering = kNumberings[data[0] & 3];
  constexpr size_t kPacketBytes = 12;
  constexpr char kTypes[4] = {0, 'I', 'P', 'B'};
  std::vector<dev::PacketInfo> packets;
  int64_t pts = 0, dts = 0;
  for (size_t at = 1; at + kPacketBytes <= size; at += kPacketBytes) {
    const uint8_t* b = data + at;
    dev::PacketInfo p;
    p.key = b[0] & 1;
    p.type = kTypes[(b[0] >> 1) & 3];
    p.closedGroup = b[1] & 1;
    int32_t ptsStep = 0, dtsStep = 0;
    std::memcpy(&ptsStep, b + 2, 4);
    std::memcpy(&dtsStep, b + 6, 4);
    pts += ptsStep;
    dts += dtsStep;
    p.pts = (b[0] & 8) ? dev::kNoTimestamp : pts;
    p.dts = (b[0] & 16) ? dev::kNoTimestamp : dts;
    p.pos = (b[0] & 32) ? -1 : int64_t(at);
    packets.push_back(p);
  }
  dev::FrameIndex index;
  index.Build(packets, numbering);
  const int frames = index.FrameCount();
  FUZZ_CHECK(frames <= int(packets.size()));
  FUZZ_CHECK(index.Order() == numbering);
  for (int g = 0; g < index.GroupCount(); ++g) {
    FUZZ_CHECK(index.GroupFirstFrame(g) >= 0 && index.GroupFirstFrame(g) < frames);
    FUZZ_CHECK(index.GroupPacket(g) >= 0 && index.GroupPacket(g) < frames);
    FUZZ_CHECK(g == 0 || index.GroupFirstFrame(g - 1) <= index.GroupFirstFrame(g));
  }
  if (index.GroupCount() > 0) {
    for (int f = 0; f < frames; ++f) {
      const int g = index.GroupOf(f);
      FUZZ_CHECK(g >= 0 && g < index.GroupCount());
    }
  }
  if (index.Stamped()) {
    std::vector<bool> seen(size_t(frames), false);
    for (int i = 0; i < frames; ++i) {
      const int f = index.FrameOfPacket(i);
      FUZZ_CHECK(f >= 0 && f < frames);
      FUZZ_CHECK(!seen[size_t(f)]);
      seen[size_t(f)] = true;
    }
  }
  for (int i = 0; i < frames; ++i) {
    const int64_t pos = index.Packet(i).pos;
    if (pos >= 0) {
      const int at = index.PacketAt(pos);
      FUZZ_CHECK(at >= 0 && at < frames && index.Packet(at).pos == pos);
    }
    FUZZ_CHECK(index.SeekPosition(i) >= -1);
  }
  FUZZ_CHECK(index.LongestGroup() >= 0 && index.LongestGroup() <= frames);
  for (int i = 0; i < frames; ++i) {
    const int f = index.FrameOfPts(index.Packet(i).pts);
    FUZZ_CHECK(f >= -1 && f < frames);
  }
  return 0;
}
