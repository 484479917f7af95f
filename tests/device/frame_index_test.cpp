// The frame index: groups and frame numbers from packets in decoding order.
#include "device/frame_index.h"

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
  index.Build(Ipbb(3, 12), Numbering::kTimestampSet);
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
  index.Build(packets, Numbering::kCounted);
  EXPECT_EQ(index.FrameCount(), 30);
  EXPECT_EQ(index.GroupCount(), 3);
  EXPECT_EQ(index.GroupOf(19), 1);
  EXPECT_EQ(index.GroupFirstFrame(2), 20);
}

TEST(FrameIndex, AStreamThatDoesNotStartWithAKeyframeStillStartsAGroup) {
  std::vector<PacketInfo> packets(8);
  for (int i = 0; i < 8; ++i) packets[i] = {kNoTimestamp, i, -1, i == 4};
  FrameIndex index;
  index.Build(packets, Numbering::kCounted);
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
  index.Build(packets, Numbering::kCounted);
  ASSERT_EQ(index.GroupCount(), 2);
  EXPECT_EQ(index.GroupPacket(1), 7);
  EXPECT_EQ(index.GroupFirstFrame(1), 9);
  EXPECT_EQ(index.GroupOf(8), 0);
  EXPECT_EQ(index.GroupOf(9), 1);
}

// Each packet's frame number, in decoding order.
std::vector<int> FrameNumbers(const FrameIndex& index) {
  std::vector<int> numbers;
  for (int i = 0; i < index.FrameCount(); ++i) numbers.push_back(index.FrameOfPacket(i));
  return numbers;
}

TEST(FrameIndex, JoinedRecordingsAreNumberedInStoredOrder) {
  // Two recordings of 24 frames joined: the second one's timestamps start again (and, in a third
  // part, jump far ahead). Each is numbered by its own timestamps, after the one before.
  std::vector<PacketInfo> packets;
  const int64_t starts[] = {1000, 0, 900000};
  for (int part = 0; part < 3; ++part)
    for (PacketInfo p : Ipbb(2, 12)) {
      p.pts += starts[part];
      p.dts = packets.empty() ? p.pts : std::max(packets.back().dts, p.pts - 20);
      if (p.key) p.dts = p.pts - 10;  // each part's decoding clock starts with its keyframe
      packets.push_back(p);
    }
  FrameIndex index;
  index.Build(packets, Numbering::kTimestamps);
  ASSERT_EQ(index.FrameCount(), 72);
  ASSERT_TRUE(index.Stamped());
  const std::vector<int> numbers = FrameNumbers(index);
  for (int part = 0; part < 3; ++part) {
    SCOPED_TRACE(part);
    // Within a part, packet k of the part shows at its presentation place (pts / 10).
    for (int k = 0; k < 24; ++k)
      EXPECT_EQ(numbers[part * 24 + k], part * 24 + int(Ipbb(2, 12)[k].pts / 10)) << k;
  }
  ASSERT_EQ(index.GroupCount(), 6);
  EXPECT_EQ(index.GroupFirstFrame(2), 24);
  EXPECT_EQ(index.GroupOf(30), 2);
  EXPECT_EQ(index.GroupOf(60), 5);
  std::vector<int> sorted = numbers;
  std::sort(sorted.begin(), sorted.end());
  for (int n = 0; n < 72; ++n) ASSERT_EQ(sorted[n], n) << "every number once";
}

TEST(FrameIndex, LeavesOutThePacketsFfmpegShowsNothingFor) {
  // A program stream cut in the middle of a group: a fragment (no picture header), the rest of a
  // group, then an open group whose two leading B-pictures lack their forward reference, and a
  // fragment later on. FFmpeg shows the keyframe first.
  struct Case {
    const char* what;
    const char* types;  // '-' a packet without a picture type
    bool closed;
    Numbering numbering;
    std::vector<int> numbers;  // of the packets kept, in decoding order
  } cases[] = {
      {"open group, by types", "-PBBIBBPBB-PBB", false, Numbering::kPictureOrder, {0, 3, 1, 2, 6, 4, 5}},
      {"closed group, by types", "-PBBIBBPBB-PBB", true, Numbering::kPictureOrder, {2, 0, 1, 5, 3, 4, 8, 6, 7}},
      {"open group, by timestamps", "-PBBIBBPBB-PBB", false, Numbering::kTimestamps, {0, 3, 1, 2, 6, 4, 5}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::vector<PacketInfo> packets;
    // Presentation places of "IBBPBBPBB" in an open group: I2 B0 B1 P5 B3 B4 P8 B6 B7.
    const int shownAt[] = {0, 0, 0, 0, 2, 0, 1, 5, 3, 4, 0, 8, 6, 7};
    for (int i = 0; c.types[i]; ++i) {
      const char t = c.types[i] == '-' ? 0 : c.types[i];
      packets.push_back({100 + shownAt[i], 100 + i, 1000 + i * 188, t == 'I', t, t == 'I' && c.closed});
    }
    FrameIndex index;
    index.Build(packets, c.numbering);
    EXPECT_EQ(FrameNumbers(index), c.numbers);
    EXPECT_EQ(index.Packet(0).type, 'I') << "frame 0's group starts at the keyframe";
    EXPECT_EQ(index.GroupCount(), 1);
    EXPECT_EQ(index.PacketAt(1000 + 7 * 188), c.closed ? 3 : 1) << "the P after the keyframe";
    EXPECT_EQ(index.PacketAt(1000), -1) << "the first fragment is left out";
    EXPECT_EQ(index.PacketAt(1001), -1);
  }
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
  // A group-of-pictures header: 25 bits of time code, then closed_gop.
  const uint8_t closed[] = {0, 0, 1, 0xB8, 0, 8, 0, 0x40, 0, 0, 1, 0};
  const uint8_t open[] = {0, 0, 1, 0xB8, 0, 8, 0, 0x80, 0, 0, 1, 0};
  EXPECT_TRUE(OpensClosedGroup(closed, sizeof closed));
  EXPECT_FALSE(OpensClosedGroup(open, sizeof open));
  EXPECT_FALSE(OpensClosedGroup(mpeg2I, sizeof mpeg2I));
}

}  // namespace
}  // namespace dev
