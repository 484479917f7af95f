// The frame cache is plain data: ranks, budget and eviction, without any decoding.
#include "device/frame_cache.h"

#include <gtest/gtest.h>

namespace dev {
namespace {

FrameCache::Payload P(int n) { return std::make_shared<int>(n); }

TEST(WantRank, AheadCountsFramesBehindCountsFourfold) {
  struct Case {
    int frame, position, direction;
    int64_t rank;
  } cases[] = {
      {10, 10, 1, 0}, {13, 10, 1, 3}, {7, 10, 1, 12}, {7, 10, -1, 3}, {13, 10, -1, 12}, {10, 10, -1, 0},
  };
  for (const auto& c : cases)
    EXPECT_EQ(WantRank(c.frame, c.position, c.direction), c.rank)
        << c.frame << " at " << c.position << " dir " << c.direction;
}

TEST(FrameCache, KeepsWithinBudgetEvictingTheWorstRanked) {
  FrameCache cache(10 * 100);
  cache.SetFocus(50, 1);
  for (int f = 40; f < 70; ++f) cache.Insert(f, P(f), 100);
  EXPECT_EQ(cache.Count(), 10);
  EXPECT_LE(cache.UsedBytes(), cache.Budget());
  // Ranks: 50..57 ahead (0..7) beat 49 (rank 4) and 48 (rank 8)...: the best ten stay.
  for (int f : {48, 49, 50, 51, 52, 53, 54, 55, 56, 57}) EXPECT_TRUE(cache.Contains(f)) << f;
  EXPECT_FALSE(cache.Contains(58));
  EXPECT_FALSE(cache.Contains(47));
}

TEST(FrameCache, RefusesAFrameThatRanksWorseThanAllKept) {
  FrameCache cache(3 * 100);
  cache.SetFocus(0, 1);
  for (int f = 0; f < 3; ++f) ASSERT_TRUE(cache.Insert(f, P(f), 100));
  EXPECT_FALSE(cache.WouldKeep(9, 100));
  EXPECT_FALSE(cache.Insert(9, P(9), 100));
  EXPECT_FALSE(cache.Contains(9));
  EXPECT_EQ(cache.Count(), 3);
}

TEST(FrameCache, TurningTheFocusMakesTheOtherSideWanted) {
  FrameCache cache(4 * 100);
  cache.SetFocus(20, 1);
  for (int f = 20; f < 24; ++f) cache.Insert(f, P(f), 100);
  cache.SetFocus(20, -1);  // stepping back now: 19, 18 rank before 21, 22
  EXPECT_TRUE(cache.WouldKeep(19, 100));
  ASSERT_TRUE(cache.Insert(19, P(19), 100));
  ASSERT_TRUE(cache.Insert(18, P(18), 100));
  EXPECT_TRUE(cache.Contains(20));
  EXPECT_TRUE(cache.Contains(21));
  EXPECT_FALSE(cache.Contains(23));
  EXPECT_FALSE(cache.Contains(22));
}

TEST(FrameCache, ALoneFrameStaysEvenOverBudget) {
  FrameCache cache(50);
  cache.SetFocus(5, 1);
  EXPECT_TRUE(cache.Insert(5, P(5), 100));
  EXPECT_TRUE(cache.Contains(5));
  EXPECT_FALSE(cache.Insert(6, P(6), 100));  // ranks worse than the one kept
  EXPECT_EQ(cache.Count(), 1);
  EXPECT_TRUE(cache.Contains(5));
}

TEST(FrameCache, ReplacingAFrameKeepsTheByteCountRight) {
  FrameCache cache(1000);
  cache.Insert(3, P(3), 100);
  cache.Insert(3, P(33), 200);
  EXPECT_EQ(cache.Count(), 1);
  EXPECT_EQ(cache.UsedBytes(), 200);
  EXPECT_EQ(*std::static_pointer_cast<const int>(cache.Find(3)), 33);
  cache.SetBudget(150);  // a lone frame stays
  EXPECT_EQ(cache.Count(), 1);
  cache.Clear();
  EXPECT_EQ(cache.UsedBytes(), 0);
  EXPECT_EQ(cache.Find(3), nullptr);
}

// The cache is sized to the movie: a second ahead and, behind, a few frames where every frame is
// a keyframe or the longest group otherwise; bounded by picture size.
TEST(CacheBudget, SizedToTheMovieAndBoundedByPictureSize) {
  constexpr int64_t kMb = 1 << 20;
  const int64_t vga = 640 * 480 * 2, hd = 1920 * 1088 * 3 / 2, uhd = 3840 * 2160 * 3 / 2;
  const struct {
    int64_t frameBytes;
    double fps;
    int longestGroup;
    int64_t budget;
  } cases[] = {
      {vga, 25, 1, (25 + kIntraBehindFrames) * vga},   // intra-only: little behind
      {vga, 10, 1, (kMinAheadFrames + kIntraBehindFrames) * vga},
      {720 * 480 * 3 / 2, 30, 15, (30 + 15) * 720 * 480 * 3 / 2},  // the group behind
      {hd, 30, 300, kMinCacheBound},                   // a long group: as much as the bound holds
      {uhd, 30, 300, kPictureBoundFrames * uhd},       // 2160p: 16 frames
      {uhd * 2, 30, 300, kMaxCacheBound},              // larger still: at most the upper bound
  };
  for (const auto& c : cases)
    EXPECT_EQ(CacheBudgetFor(c.frameBytes, c.fps, c.longestGroup, CacheBoundFor(c.frameBytes)), c.budget)
        << c.frameBytes << " bytes, " << c.fps << " fps, group " << c.longestGroup;
  EXPECT_EQ(CacheBoundFor(vga), 56 * kMb);
  EXPECT_EQ(CacheBoundFor(uhd), 16 * uhd);
}

}  // namespace
}  // namespace dev
