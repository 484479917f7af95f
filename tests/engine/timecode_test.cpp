// The timecode form of the position display and the timecode arithmetic behind it.
#include "tests/engine/engine_fixture.h"

#include "engine/timecode.h"

namespace orb {
namespace {

TEST(Timecode, TheDeviceRateGivesTheNominalRateAndDropFrame) {
  // The rate comes in thousandths of a frame per second and is rounded to the nearest whole
  // number, so 23976 gives 24 and 12500 gives 13. Drop-frame goes with 29970 and 59940 but not
  // with 23976, and a rate of 0 falls back to 25.
  const struct Case {
    int32_t milliFps;
    int fps;
    bool drop;
  } cases[] = {
      {24000, 24, false}, {23976, 24, false}, {25000, 25, false}, {29970, 30, true},
      {30000, 30, false}, {50000, 50, false}, {59940, 60, true},  {60000, 60, false},
      {12500, 13, false}, {0, 25, false},
  };
  for (const Case& c : cases) {
    const TimecodeRate r = RateOfMilliFps(c.milliFps);
    EXPECT_EQ(r.fps, c.fps) << c.milliFps;
    EXPECT_EQ(r.drop, c.drop) << c.milliFps;
  }
}

TEST(Timecode, FramesCountInEachRate) {
  const TimecodeRate r24{24, false}, r25{25, false}, df30{30, true}, r50{50, false}, df60{60, true};
  // Drop-frame skips numbers, not frames: at 30 each minute starts at ;02 except every tenth. Ten
  // minutes therefore hold 18000 - 9 * 2 = 17982 frames and an hour six times that, 107892. At 60
  // four numbers are skipped, giving 36000 - 36 = 35964. These rates put a semicolon before the
  // frames.
  const struct Case {
    TimecodeRate rate;
    int64_t frame;
    const char* text;
  } cases[] = {
      {r24, 0, "00:00:00:00"},        {r24, 23, "00:00:00:23"},       {r24, 24, "00:00:01:00"},
      {r24, 86400, "01:00:00:00"},    {r25, 24, "00:00:00:24"},       {r25, 25, "00:00:01:00"},
      {r25, 900000, "10:00:00:00"},   {r25, 900001 + 25 * 61, "10:01:01:01"},
      {df30, 29, "00:00:00;29"},      {df30, 1799, "00:00:59;29"},    {df30, 1800, "00:01:00;02"},
      {df30, 17981, "00:09:59;29"},   {df30, 17982, "00:10:00;00"},   {df30, 17983, "00:10:00;01"},
      {df30, 107892, "01:00:00;00"},  {r50, 49, "00:00:00:49"},       {r50, 50, "00:00:01:00"},
      {df60, 3599, "00:00:59;59"},    {df60, 3600, "00:01:00;04"},    {df60, 35964, "00:10:00;00"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(TimecodeText(c.frame, c.rate), QString::fromUtf8(c.text));
    // Starts at -1, so a reader that reports success without writing a result fails even for frame
    // 0.
    int64_t back = -1;
    EXPECT_TRUE(ReadTimecode(QString::fromUtf8(c.text), c.rate, back));
    EXPECT_EQ(back, c.frame);
  }
}

TEST(Timecode, EveryFrameReadsBackAcrossTheDroppedNumbers) {
  for (const TimecodeRate rate : {TimecodeRate{30, true}, TimecodeRate{60, true}, TimecodeRate{24, false}}) {
    // 40000 frames pass two ten-minute blocks of 17982 at 30 drop-frame and one of 35964 at 60, so
    // both the skipping and the kept tenth minute are met.
    for (int64_t n = 0; n < 40000; n += 7) {
      int64_t back = -1;
      ASSERT_TRUE(ReadTimecode(TimecodeText(n, rate), rate, back)) << n;
      ASSERT_EQ(back, n);
    }
  }
}

TEST(Timecode, TextsThatAreNoTimecodeAreRefused) {
  // Frames run from 0 to 24 at 25, minutes and seconds from 0 to 59, and there must be exactly
  // four fields.
  const TimecodeRate r25{25, false}, df30{30, true};
  const struct Case {
    TimecodeRate rate;
    const char* text;
  } cases[] = {
      {r25, "00:00:00:25"}, {r25, "00:60:00:00"}, {r25, "00:00:60:00"}, {r25, "00:00:00"},
      {r25, "a0:00:00:00"}, {r25, ""},            {r25, "00:00:00:00:00"},
      {df30, "00:01:00;00"}, {df30, "00:01:00;01"},  // numbers drop-frame skips
  };
  for (const Case& c : cases) {
    int64_t frame = 0;
    EXPECT_FALSE(ReadTimecode(QString::fromUtf8(c.text), c.rate, frame)) << c.text;
  }
  int64_t frame = 0;
  EXPECT_TRUE(ReadTimecode(QStringLiteral("00:10:00;00"), df30, frame)) << "each tenth minute keeps them";
  // A point is accepted before the frames as well: one second of 25 plus 5 is frame 30.
  EXPECT_TRUE(ReadTimecode(QStringLiteral("00:00:01.05"), r25, frame));
  EXPECT_EQ(frame, 30);
}

class TimecodeDisplay : public testing::PlayerFixture {
 protected:
  // The flag and the answers are set before a test calls Opened. 29970 makes the texts drop-frame,
  // and 1800 is the first frame after a skipped pair of numbers.
  TimecodeDisplay() {
    p.study.DeviceTimecode = true;
    rec.Answer(QStringLiteral("status MovieFile frame rate"), QStringLiteral("29970"));
    rec.Answer(QStringLiteral("status MovieFile start timecode"), QStringLiteral("10:00:00;00"));
    rec.Answer(QStringLiteral("status MovieFile position"), QStringLiteral("1800"));
  }
};

// Frame, Time, TC and back to Frame; TC shows the movie's timecode, the length as a duration.
TEST_F(TimecodeDisplay, TheLabelGoesThroughThreeForms) {
  Opened(17982);
  const char* captions[] = {"Time", "TC", "Frame", "Time"};
  for (const char* caption : captions) {
    ClickFrameTime(p);
    EXPECT_EQ(f.Label6.Caption(), QString::fromUtf8(caption));
    // Wrapped in QByteArray to compare the characters, since == on two C strings compares
    // pointers.
    EXPECT_EQ(p.study.ShowTimecode, QByteArray(caption) == "TC");
  }
  ClickFrameTime(p);  // TC again
  // TC has its own flag; ShowTime is 0 while it is on.
  EXPECT_EQ(p.st.ShowTime, 0);
  EXPECT_EQ(f.Text2.Text(), QStringLiteral("00:10:00;00"));
  EXPECT_EQ(f.Text1.Text(), QStringLiteral("10:01:00;02"));  // 10:00:00;00 and 1800 frames
  // The last frame, 17981, is 00:09:59;29 after the start timecode.
  int32_t pos = 17982 - 1;
  ShowPosition(p, pos);
  EXPECT_EQ(f.Text1.Text(), QStringLiteral("10:09:59;29"));
  ClickNowRem(p);  // the remaining part: a duration
  EXPECT_EQ(f.Label5.Caption(), QStringLiteral("Rem"));
  // The remaining part uses the device's position, not the 17981 shown before, and adds no start
  // timecode: 16182 frames are left.
  EXPECT_EQ(f.Text1.Text(), QStringLiteral("00:08:59;28"));  // 17982 - 1800 frames
  ClickFrameTime(p);
  EXPECT_EQ(f.Label6.Caption(), QStringLiteral("Frame"));
  EXPECT_EQ(f.Text2.Text(), QStringLiteral("17982"));
}

// A movie without a start timecode counts from 00:00:00:00; a new movie's facts are read anew.
TEST_F(TimecodeDisplay, EachOpenReadsTheMoviesOwnFacts) {
  Opened(100);
  ClickFrameTime(p);
  ClickFrameTime(p);
  rec.Answer(QStringLiteral("status MovieFile frame rate"), QStringLiteral("25000"));
  rec.Answer(QStringLiteral("status MovieFile start timecode"), QString(), 277);  // none told
  int32_t len = 250;
  // The new rate is in use without another call to Opened: 250 frames at 25 are ten seconds, with
  // a colon because 25 is not drop-frame.
  ShowLength(p, len);
  EXPECT_EQ(f.Text2.Text(), QStringLiteral("00:00:10:00"));
  // Frame 26 is one second and one frame, counted from zero now that the start query fails.
  int32_t pos = 26;
  ShowPosition(p, pos);
  EXPECT_EQ(f.Text1.Text(), QStringLiteral("00:00:01:01"));
}

// Without the device's facts the label keeps the two forms.
TEST_F(TimecodeDisplay, WithoutTheDevicesFactsTheLabelKeepsTwoForms) {
  // Undoes the constructor's setting before the movie opens; the second click then leads from Time
  // straight back to Frame.
  p.study.DeviceTimecode = false;
  Opened(100);
  ClickFrameTime(p);
  ClickFrameTime(p);
  EXPECT_EQ(f.Label6.Caption(), QStringLiteral("Frame"));
  EXPECT_FALSE(p.study.ShowTimecode);
}

}  // namespace
}  // namespace orb
