// The frame cache is plain data: ranks, budget and eviction, without any decoding.
#include "platform/device/frame_cache.h"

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

}  // namespace
}  // namespace dev
