/*
 * Pins down how the engine turns device answers into values: reading numbers and window rectangles
 * from text, formatting signed numbers, and asking for position and play state. The reader and
 * formatter tests are plain calls on strings. The query tests put a Recorder in place as the
 * backend first, so scripted answers stand in for a device and the commands sent can be compared.
 */
#include <gtest/gtest.h>

#include "engine/engine.h"
#include "mci/errors.h"
#include "mci/recorder.h"

namespace orb {
namespace {

struct NumberCase {
  const char* answer;
  int32_t value;
};

// Ties round to the even neighbour, so 12.5 gives 12 but 13.5 gives 14. A sign must touch its
// digit ("- 5" reads as 0), and a number too large for int32_t stops at 2147483647.
TEST(ReadNumber, TakesTheLeadingNumberRounded) {
  const NumberCase cases[] = {
      {"250", 250},        {"   42", 42},       {"42abc", 42},     {"", 0},
      {"abc", 0},          {"-7", -7},          {"+8", 8},         {"3.7", 4},
      {"12.5", 12},        {"13.5", 14},        {"1 2", 1},        {"0 0 320 240", 0},
      {"1000\n", 1000},    {"- 5", 0},          {".5", 0},         {"7.", 7},
      {"99999999999", 2147483647},
  };
  for (const NumberCase& c : cases) EXPECT_EQ(ReadNumber(QString::fromUtf8(c.answer)), c.value) << c.answer;
}

TEST(ReadNumber, DecimalKeepsTheFraction) {
  EXPECT_DOUBLE_EQ(ReadDecimal(QStringLiteral(" 500.75 x")), 500.75);
  EXPECT_DOUBLE_EQ(ReadDecimal(QStringLiteral("none")), 0);
}

TEST(ReadWhere, FourFieldsAtSingleBlanks) {
  WhereRect r;
  EXPECT_TRUE(ReadWhere(QStringLiteral("10 20 320 240"), r));
  EXPECT_EQ(r.x, 10);
  EXPECT_EQ(r.y, 20);
  EXPECT_EQ(r.w, 320);
  EXPECT_EQ(r.h, 240);
}

TEST(ReadWhere, MissingFieldsReadAsZeroAndReportIt) {
  WhereRect r;
  EXPECT_FALSE(ReadWhere(QString(), r));
  EXPECT_EQ(r.w, 0);
  EXPECT_EQ(r.h, 0);
  // Cleared so that values left by the previous call cannot satisfy the checks below.
  r = WhereRect{};
  EXPECT_FALSE(ReadWhere(QStringLiteral("0 0 320"), r));
  EXPECT_EQ(r.w, 320);
  EXPECT_EQ(r.h, 0);
  // Two blanks in a row make an empty field: the fourth number is then the fifth field.
  EXPECT_FALSE(ReadWhere(QStringLiteral("0 0  320 240"), r));
  // Four fields are present here, but none holds a number, which also counts as failure.
  EXPECT_FALSE(ReadWhere(QStringLiteral("a b c d"), r));
}

TEST(SignedText, BlankBeforeNonNegative) {
  EXPECT_EQ(SignedText(0), QStringLiteral(" 0"));
  EXPECT_EQ(SignedText(332), QStringLiteral(" 332"));
  EXPECT_EQ(SignedText(-40), QStringLiteral("-40"));
}

TEST(Queries, PositionAndModeAnswers) {
  mci::Recorder rec;
  mci::ScopedBackend use(&rec);
  rec.Answer(QStringLiteral("status MovieFile position"), QStringLiteral("123"));
  rec.AnswerOnce(QStringLiteral("status MovieFile mode"), QStringLiteral("playing"));
  rec.AnswerOnce(QStringLiteral("status MovieFile mode"), QStringLiteral("paused"));
  // Only the whole word "playing" counts as playing, so "play" gives 0.
  rec.AnswerOnce(QStringLiteral("status MovieFile mode"), QStringLiteral("play"));
  EXPECT_EQ(QueryPosition(), 123);
  EXPECT_EQ(QueryPlaying(), 1);
  EXPECT_EQ(QueryPlaying(), 0);
  EXPECT_EQ(QueryPlaying(), 0);
  EXPECT_EQ(rec.Sent(), (QStringList{"status MovieFile position", "status MovieFile mode",
                                     "status MovieFile mode", "status MovieFile mode"}));
}

// -1 keeps a failed query apart from 0, which QueryPlaying gives for a paused movie.
TEST(Queries, FailedSendGivesMinusOne) {
  mci::Recorder rec;
  mci::ScopedBackend use(&rec);
  rec.Fail(QStringLiteral("status MovieFile position"), mci::kDeviceNotOpen);
  rec.Fail(QStringLiteral("status MovieFile mode"), mci::kDeviceNotOpen);
  EXPECT_EQ(QueryPosition(), -1);
  EXPECT_EQ(QueryPlaying(), -1);
}

}  // namespace
}  // namespace orb
