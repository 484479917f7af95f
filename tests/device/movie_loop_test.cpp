// The section the device goes round: which plays loop, what the position and the pictures do at
// the turn, and the command's bad forms.
#include <QElapsedTimer>

#include "device/frame_cache.h"
#include "mci/errors.h"
#include "tests/device/device_fixture.h"

namespace devtest {
namespace {

class LoopTest : public DeviceTest {
 protected:
  // The pictures drawn (each new one once) while the event loop runs for `ms`.
  QList<int> Watch(int ms) {
    QElapsedTimer clock;
    clock.start();
    QList<int> seen;
    while (clock.elapsed() < ms) {
      Pump(2);
      const int n = Picture();
      if (n >= 0 && (seen.isEmpty() || seen.last() != n)) seen << n;
    }
    return seen;
  }
};

TEST_F(LoopTest, APlayInsideTheSectionTowardsItsFarEndGoesRound) {
  Open(TestMovies().mjpeg);  // 25 fps, 60 frames
  ASSERT_EQ(Send("set MovieFile loop from 10 to 14"), 0u);
  EXPECT_EQ(Ask("status MovieFile loop"), "10 14");
  const struct Case {
    const char* play;
    QList<int> order;  // one pass, from the turn on
  } cases[] = {
      {"play MovieFile from 10 to 14", {10, 11, 12, 13, 14}},
      {"play MovieFile reverse from 14 to 10", {14, 13, 12, 11, 10}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.play);
    ASSERT_EQ(Send(c.play), 0u);
    QList<int> seen = Watch(700);  // 17 frames: three turns
    // The picture of before the play may show until the play's first one is decoded.
    while (!seen.isEmpty() && seen.first() != c.order.first()) seen.removeFirst();
    EXPECT_EQ(Ask("status MovieFile mode"), "playing");
    ASSERT_EQ(Send("stop MovieFile"), 0u);
    ASSERT_GE(seen.size(), 12);
    // Every picture follows the one before it in the section's round.
    for (int i = 1; i < seen.size(); ++i) {
      const int at = c.order.indexOf(seen[i - 1]);
      ASSERT_GE(at, 0) << seen[i - 1] << " is outside the section";
      EXPECT_EQ(seen[i], c.order[(at + 1) % c.order.size()]) << "after " << seen[i - 1];
    }
    const int pos = Number("position");
    EXPECT_GE(pos, 10);
    EXPECT_LE(pos, 14);
  }
}

TEST_F(LoopTest, OtherPlaysEndAsTheyAlwaysDid) {
  Open(TestMovies().mjpeg);
  ASSERT_EQ(Send("set MovieFile loop from 10 to 14"), 0u);
  const struct Case {
    const char* play;
    int stopsAt;
  } cases[] = {
      {"play MovieFile from 10 to 13", 13},          // not to the section's end
      {"play MovieFile from 8 to 14", 14},           // starts outside
      {"play MovieFile reverse from 14 to 11", 11},  // not to the first frame
      {"play MovieFile from 12 to 18", 18},          // past the end
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.play);
    ASSERT_EQ(Send(c.play), 0u);
    ASSERT_TRUE(PumpUntilStopped(2000));
    EXPECT_EQ(Number("position"), c.stopsAt);
  }
  // "wait" returns at the far end: it never goes round.
  ASSERT_EQ(Send("play MovieFile from 10 to 14 wait"), 0u);
  EXPECT_EQ(Number("position"), 14);
  // Switched off while going round, the play ends at the far end.
  ASSERT_EQ(Send("play MovieFile from 10 to 14"), 0u);
  Pump(100);
  ASSERT_EQ(Send("set MovieFile loop off"), 0u);
  EXPECT_EQ(Ask("status MovieFile loop"), "off");
  ASSERT_TRUE(PumpUntilStopped(2000));
  EXPECT_EQ(Number("position"), 14);
  EXPECT_EQ(Picture(), 14);
}

TEST_F(LoopTest, BadSectionsAreRefused) {
  Open(TestMovies().mjpeg);
  const struct Case {
    const char* command;
    uint32_t code;
  } cases[] = {
      {"set MovieFile loop from 14 to 10", mci::kOutOfRange},
      {"set MovieFile loop from 10 to 10", mci::kOutOfRange},
      {"set MovieFile loop from -1 to 10", mci::kOutOfRange},
      {"set MovieFile loop from 10 to 61", mci::kOutOfRange},
      {"set MovieFile loop from x to 10", mci::kBadInteger},
      {"set MovieFile loop from 10", mci::kBadParameter},
      {"set MovieFile loop", mci::kBadParameter},
  };
  for (const Case& c : cases) EXPECT_EQ(Send(c.command), c.code) << c.command;
  EXPECT_EQ(Ask("status MovieFile loop"), "off");
  ASSERT_EQ(Send("set MovieFile loop from 0 to 60"), 0u);  // the whole movie, to its end
  EXPECT_EQ(Ask("status MovieFile loop"), "0 60");
}

// Going round 10..14, the section's frames are wanted by how soon play comes round to them, the
// frames outside after all of them.
TEST(LoopRank, TheSectionRanksByTheWayRound) {
  const struct Case {
    int frame, position, direction;
    int64_t rank;
  } cases[] = {
      {12, 12, 1, 0}, {13, 12, 1, 1}, {14, 12, 1, 2}, {10, 12, 1, 3}, {11, 12, 1, 4},
      {11, 12, -1, 1}, {10, 12, -1, 2}, {14, 12, -1, 3}, {13, 12, -1, 4},
  };
  for (const Case& c : cases)
    EXPECT_EQ(dev::LoopRank(c.frame, c.position, c.direction, 10, 14), c.rank)
        << c.frame << " at " << c.position << " going " << c.direction;
  for (int outside : {9, 15, 0, 59}) EXPECT_GT(dev::LoopRank(outside, 12, 1, 10, 14), 4) << outside;
  // A full cache going round keeps the section and lets the frames outside go first.
  dev::FrameCache cache(5 * 100);
  cache.SetFocus(13, 1);
  cache.SetLoop(10, 14);
  const auto payload = std::make_shared<int>(0);
  for (int n : {15, 16, 13, 14, 10}) ASSERT_TRUE(cache.Insert(n, payload, 100)) << n;
  for (int n : {11, 12}) EXPECT_TRUE(cache.Insert(n, payload, 100)) << n;
  for (int n = 10; n <= 14; ++n) EXPECT_TRUE(cache.Contains(n)) << n;
  EXPECT_FALSE(cache.Contains(15));
  EXPECT_FALSE(cache.Contains(16));
  EXPECT_FALSE(cache.Insert(17, payload, 100)) << "outside, while the section fills the cache";
}

}  // namespace
}  // namespace devtest
