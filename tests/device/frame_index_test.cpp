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

TEST(FrameIndex, PictureTypesPlaceAnOpenGroupsKeyframeAfterItsLeadingBPictures) {
  // Decoding order I0 P3 B1 B2 P6 B4 B5 I9 B7 B8 P12 B10 B11: the second keyframe, the 8th packet,
  // is shown as frame 9 (B7 and B8 come before it on screen).
  const char types[] = "IPBBPBBIBBPBB";
  std::vector<PacketInfo> packets;
  for (int i = 0; types[i]; ++i) packets.push_back({kNoTimestamp, i, -1, types[i] == 'I', types[i]});
  FrameIndex index;
  index.Build(packets, false);
  ASSERT_EQ(index.GroupCount(), 2);
  EXPECT_EQ(index.GroupPacket(1), 7);
  EXPECT_EQ(index.GroupFirstFrame(1), 9);
  EXPECT_EQ(index.GroupOf(8), 0);
  EXPECT_EQ(index.GroupOf(9), 1);
}

TEST(PictureType, ReadsMpegPictureHeaders) {
  // MPEG-1/2: picture start code, 10-bit temporal reference, 3-bit picture_coding_type.
  const uint8_t mpeg2B[] = {0, 0, 1, 0xB3, 9, 9, 0, 0, 1, 0x00, 0x00, 3 << 3, 0xFF};
  const uint8_t mpeg2I[] = {0, 0, 1, 0x00, 0x40, 1 << 3, 0xFF};
  // MPEG-4 Part 2: VOP start code, then 2 bits of vop_coding_type.
  const uint8_t mpeg4P[] = {0, 0, 1, 0xB0, 1, 0, 0, 1, 0xB6, 0x40, 0, 0};
  EXPECT_EQ(PictureType(1, mpeg2B, sizeof mpeg2B), 'B');
  EXPECT_EQ(PictureType(1, mpeg2I, sizeof mpeg2I), 'I');
  EXPECT_EQ(PictureType(4, mpeg4P, sizeof mpeg4P), 'P');
  EXPECT_EQ(PictureType(0, mpeg4P, sizeof mpeg4P), 0);
  EXPECT_EQ(PictureType(4, mpeg2B, sizeof mpeg2B), 0);
}

}  // namespace
}  // namespace dev
