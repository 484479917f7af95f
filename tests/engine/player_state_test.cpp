/*
 * Checks sampled fields of a default-constructed PlayerState, nested Scratch parts included:
 * numbers must be zero and strings empty.
 */
#include <gtest/gtest.h>

#include "engine/player_state.h"

namespace orb {
namespace {

TEST(PlayerState, StartsZeroAndEmpty) {
  PlayerState s;
  EXPECT_EQ(s.TotalLength, 0);
  EXPECT_EQ(s.Stopped, 0);
  EXPECT_EQ(s.Speed, 0);
  EXPECT_TRUE(s.CmdLine.isEmpty());
  EXPECT_EQ(s.Scratch.StartUp.OpenResult, 0);
  EXPECT_TRUE(s.Scratch.NextEntry.SwitchValue.isEmpty());
}

}  // namespace
}  // namespace orb
