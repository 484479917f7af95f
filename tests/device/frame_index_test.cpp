// The frame index: groups and frame numbers from packets in decoding order.
#include "platform/device/frame_index.h"

#include <gtest/gtest.h>

namespace dev {
namespace {

// I P B B P B B ... in decoding order; pts are presentation places times 10.
std::vector<PacketInfo> Ipbb(int groups, int groupLength) {
  std::vector<PacketInfo> packets;
  for (int g = 0; g < groups; ++g) {
    const int base = g * groupLength;
    packets.push_back({base * 10, base * 10 - 10, -1, true});
    for (int p = 3; p < groupLength + 2; p += 3) {
      const int ref = std::min(base + p, base + groupLength - 1);
      packets.push_back({ref * 10, 0, -1, false});
      for (int b = base + p - 2; b < ref; ++b) packets.push_back({b * 10, 0, -1, false});
    }
  }
  return packets;
}

TEST(FrameIndex, NumbersByPresentationTimestamp) {
  FrameIndex index;
  index.Build(Ipbb(3, 12), true);
  ASSERT_EQ(index.FrameCount(), 36);
  ASSERT_EQ(index.GroupCount(), 3);
  EXPECT_EQ(index.GroupFirstFrame(1), 12);
  EXPECT_EQ(index.GroupPacket(1), 12);
  EXPECT_EQ(index.FrameOfPts(130), 13);
  EXPECT_EQ(index.FrameOfPts(135), 13);  // between frames: the one before
  EXPECT_EQ(index.FrameOfPts(-5), -1);
  struct Case {
    int frame, group;
  } cases[] = {{0, 0}, {11, 0}, {12, 1}, {23, 1}, {24, 2}, {35, 2}, {99, 2}};
  for (const auto& c : cases) EXPECT_EQ(index.GroupOf(c.frame), c.group) << c.frame;
  EXPECT_EQ(index.LongestGroup(), 12);
}

TEST(FrameIndex, DecodingOrderCountsKeyframesByTheirPlace) {
  std::vector<PacketInfo> packets(30);
  for (int i = 0; i < 30; ++i) packets[i] = {kNoTimestamp, i, i * 100, i % 10 == 0};
  FrameIndex index;
  index.Build(packets, false);
  EXPECT_EQ(index.FrameCount(), 30);
  EXPECT_EQ(index.GroupCount(), 3);
  EXPECT_EQ(index.GroupOf(19), 1);
  EXPECT_EQ(index.GroupFirstFrame(2), 20);
}

TEST(FrameIndex, AStreamThatDoesNotStartWithAKeyframeStillStartsAGroup) {
  std::vector<PacketInfo> packets(8);
  for (int i = 0; i < 8; ++i) packets[i] = {kNoTimestamp, i, -1, i == 4};
  FrameIndex index;
  index.Build(packets, false);
  EXPECT_EQ(index.GroupCount(), 2);
  EXPECT_EQ(index.GroupOf(2), 0);
  EXPECT_EQ(index.GroupOf(5), 1);
}

}  // namespace
}  // namespace dev
