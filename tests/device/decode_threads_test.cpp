// The threads each decoder is given: as many as its pictures need at their rate, no more than the
// processors it may run on or than the pictures in flight allow, and enough for long groups.
#include "device/video_decoder.h"

#include <gtest/gtest.h>

namespace dev {
namespace {

// The rows work as neighbours that differ in one input, so a failure shows which limit moved:
// 1080p30 H.264 gets 6 threads on fifteen processors, 2 on two and 1 on one.
TEST(DecodeThreads, AsThePictureNeedsWithinTheProcessorsAndTheMemory) {
  struct Case {
    const char* what;
    AVCodecID codec;
    int width, height;
    // Zero stands for a rate that is not known; its row expects the same 6 threads as 1080p H.264
    // at 30 fps.
    double fps;
    // Passed in rather than asked of the machine, so the expected counts hold on whatever host
    // runs the test.
    int processors;
    int count;
    // Whether frame threads are expected. It stays true for H.264 on one processor, where the
    // count is 1, so it follows the codec here and not the count.
    bool frames;
  } cases[] = {
      {"720p30 H.264: the least for long groups", AV_CODEC_ID_H264, 1280, 720, 30, 15, 6, true},
      {"1080p30 H.264", AV_CODEC_ID_H264, 1920, 1080, 30, 15, 6, true},
      {"1080p60 H.264", AV_CODEC_ID_H264, 1920, 1080, 60, 15, 6, true},
      {"2160p30 H.264: seven 2160p pictures fill the bound in flight", AV_CODEC_ID_H264, 3840, 2160, 30, 15, 7, true},
      {"2160p60 HEVC: as many as the bound holds", AV_CODEC_ID_HEVC, 3840, 2160, 60, 15, 7, true},
      {"4320p30 H.264: two pictures in flight fill the bound", AV_CODEC_ID_H264, 7680, 4320, 30, 15, 2, true},
      {"1080p30 AV1: two", AV_CODEC_ID_AV1, 1920, 1080, 30, 15, 2, true},
      {"1080p60 VP9: four", AV_CODEC_ID_VP9, 1920, 1080, 60, 15, 4, true},
      {"1080p90 VP9: six", AV_CODEC_ID_VP9, 1920, 1080, 90, 15, 6, true},
      {"2160p60 AV1: as many as the bound holds", AV_CODEC_ID_AV1, 3840, 2160, 60, 15, 7, true},
      {"1080p30 H.264 on two processors", AV_CODEC_ID_H264, 1920, 1080, 30, 2, 2, true},
      {"2160p30 H.264 on four processors", AV_CODEC_ID_H264, 3840, 2160, 30, 4, 4, true},
      {"1080p30 H.264 on one processor", AV_CODEC_ID_H264, 1920, 1080, 30, 1, 1, true},
      {"MPEG-2: slice threads alone", AV_CODEC_ID_MPEG2VIDEO, 720, 480, 30, 15, 8, false},
      {"MPEG-1: slice threads alone", AV_CODEC_ID_MPEG1VIDEO, 352, 240, 30, 3, 3, false},
      {"MJPEG, intra only: slice threads alone", AV_CODEC_ID_MJPEG, 640, 480, 25, 15, 8, false},
      {"a rate not known counts as one picture a second", AV_CODEC_ID_H264, 1920, 1080, 0, 15, 6, true},
  };
  // EXPECT rather than ASSERT lets the remaining rows run after a mismatch, and the row's text
  // names the one that failed.
  for (const Case& c : cases) {
    const DecodeThreads t = DecodeThreadsFor(c.codec, c.width, c.height, c.fps, c.processors);
    EXPECT_EQ(t.count, c.count) << c.what;
    EXPECT_EQ(t.frames, c.frames) << c.what;
  }
}

}  // namespace
}  // namespace dev
