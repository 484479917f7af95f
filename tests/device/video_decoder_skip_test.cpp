// A decoder that starts a group only for its later frames leaves the pictures before them that
// nothing refers to undecoded, where the codec says which those are and the frames are numbered
// by timestamps; every picture it gives is the one a whole decoding gives.
#include <algorithm>
#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <utility>
#include <vector>

#include "device/ff_util.h"
#include "device/media_probe.h"
#include "device/video_decoder.h"
#include "tools/moviegen/moviegen.h"

namespace dev {
namespace {

constexpr int kFrames = 60, kGop = 30;

// Each picture a group gives from its keyframe on: its frame number and the hash of its bytes.
using Pictures = std::vector<std::pair<int, QString>>;

Pictures DecodeGroup(VideoDecoder& decoder, int group, int skipBefore) {
  decoder.SkipUnreferencedBefore(skipBefore);
  Pictures given;
  if (!decoder.StartGroup(group)) return given;
  const int end = group + 1 < decoder.Index().GroupCount() ? decoder.Index().GroupFirstFrame(group + 1) : kFrames;
  DecodedFrame f;
  while (decoder.Next(f) && f.number < end) given.emplace_back(f.number, PictureHash(f.picture->frame));
  return given;
}

struct Case {
  const char* what;
  const char* container;
  const char* codec;
  bool skips;  // pictures before the frame are left undecoded
};

class DecoderSkip : public ::testing::TestWithParam<Case> {
 protected:
  static void SetUpTestSuite() { folder_ = new QTemporaryDir; }
  static void TearDownTestSuite() {
    delete folder_;
    folder_ = nullptr;
  }
  static QTemporaryDir* folder_;
};
QTemporaryDir* DecoderSkip::folder_ = nullptr;

TEST_P(DecoderSkip, GivesTheSamePicturesLeavingOutOnlyUnreferencedOnes) {
  const Case& c = GetParam();
  moviegen::Spec s;
  s.path = folder_->filePath(QStringLiteral("%1.%2").arg(c.codec, c.container == QStringLiteral("mpeg") ? "mpg" : c.container));
  s.container = c.container, s.codec = c.codec, s.frames = kFrames, s.gop = kGop, s.bframes = 2;
  QString error;
  ASSERT_TRUE(moviegen::MakeMovie(s, &error)) << error.toStdString();
  MediaInfo info;
  ASSERT_EQ(ProbeMedia(s.path, info, error), 0u) << error.toStdString();
  ASSERT_EQ(info.frameCount, kFrames);
  VideoDecoder decoder(info);
  ASSERT_TRUE(decoder.Open(error)) << error.toStdString();
  ASSERT_TRUE(decoder.UseThreads());
  const int group = info.index.GroupOf(kGop + 5);
  const int from = info.index.GroupFirstFrame(group) + 20;

  const Pictures whole = DecodeGroup(decoder, group, 0);
  ASSERT_GT(int(whole.size()), 20);
  const Pictures skipped = DecodeGroup(decoder, group, from);
  // From `from` on, every picture, the same.
  Pictures wholeAfter, skippedAfter, wholeBefore, skippedBefore;
  for (const auto& p : whole) (p.first >= from ? wholeAfter : wholeBefore).push_back(p);
  for (const auto& p : skipped) (p.first >= from ? skippedAfter : skippedBefore).push_back(p);
  EXPECT_EQ(skippedAfter, wholeAfter);
  // Before it, some of the same pictures: fewer where the codec's unreferenced pictures are left
  // out, all of them where nothing may be.
  for (const auto& p : skippedBefore)
    EXPECT_NE(std::find(wholeBefore.begin(), wholeBefore.end(), p), wholeBefore.end()) << "frame " << p.first;
  if (c.skips)
    EXPECT_LT(skippedBefore.size(), wholeBefore.size());
  else
    EXPECT_EQ(skippedBefore, wholeBefore);
  // And with the skipping ended, the whole group again, also after one that skipped to its end.
  EXPECT_EQ(DecodeGroup(decoder, group, 0), whole);
  DecodeGroup(decoder, group, kFrames);
  EXPECT_EQ(DecodeGroup(decoder, group, 0), whole);
}

INSTANTIATE_TEST_SUITE_P(
    Movies, DecoderSkip,
    ::testing::Values(Case{"H264InMp4", "mp4", "h264", true}, Case{"H264InMatroska", "mkv", "h264", true},
                      Case{"Mpeg2InAProgramStream", "mpeg", "mpeg2video", true},
                      Case{"Mpeg4InMatroska", "mkv", "mpeg4", true},
                      // Counted frames: a picture left out would move the numbers of the rest.
                      Case{"H264InAviCounted", "avi", "h264", false},
                      // HEVC's unreferenced pictures of one temporal layer may be another's
                      // references.
                      Case{"HevcInMatroska", "mkv", "hevc", false}),
    [](const ::testing::TestParamInfo<Case>& info) { return std::string(info.param.what); });

}  // namespace
}  // namespace dev
