#include "tests/engine/engine_fixture.h"

#include "mci/errors.h"
#include "platform/colors.h"

namespace orb {
namespace {

class Display : public testing::PlayerFixture {
 protected:
  Display() {
    OneUnitPerPixel(f.Picture2, 100, 10);  // one seek-bar unit a pixel across, one row a pixel down
  }
  QRgb BarAt(int x) {
    const QImage& surface = f.Picture2.Surface();
    EXPECT_TRUE(surface.valid(x, 6)) << surface.width() << "x" << surface.height();
    return surface.pixel(x, 6) & 0xFFFFFF;
  }
  void TimeMode() {
    Opened();
    p.st.ShowTime = 1;
  }
};

TEST_F(Display, FramesShowPositionOrRemainderAndLength) {
  Opened(1000);
  int32_t pos = 250;
  ShowPosition(p, pos);
  EXPECT_EQ(f.Text1.Text(), QStringLiteral("250"));
  p.st.ShowRemain = 1;
  ShowPosition(p, pos);
  EXPECT_EQ(f.Text1.Text(), QStringLiteral("750"));
  ShowLength(p, p.st.TotalLength);
  EXPECT_EQ(f.Text2.Text(), QStringLiteral("1000"));
  EXPECT_TRUE(rec.Sent().isEmpty());
}

TEST_F(Display, BarFillsUpToThePosition) {
  Opened(100);
  int32_t pos = 40;
  ShowPosition(p, pos);
  EXPECT_EQ(BarAt(20), ui::RgbFromColorRef(0x0000FF00) & 0xFFFFFF);
  EXPECT_EQ(BarAt(70), ui::RgbFromColorRef(0x00008000) & 0xFFFFFF);
}

TEST_F(Display, NegativePositionShowsZeroAndAnEmptyBar) {
  Opened(100);
  int32_t pos = 60;
  ShowPosition(p, pos);
  pos = -3;
  ShowPosition(p, pos);
  EXPECT_EQ(pos, 0);
  EXPECT_EQ(f.Text1.Text(), QStringLiteral("0"));
  EXPECT_EQ(BarAt(30), ui::RgbFromColorRef(0x00008000) & 0xFFFFFF);
  int32_t len = -8;
  ShowLength(p, len);
  EXPECT_EQ(len, 0);
  EXPECT_EQ(f.Text2.Text(), QStringLiteral("0"));
}

TEST_F(Display, SecondsAskTheDeviceInMilliseconds) {
  TimeMode();
  rec.Answer(QStringLiteral("status MovieFile position"), QStringLiteral("83456"));
  int32_t pos = 2086;
  ShowPosition(p, pos);
  EXPECT_EQ(f.Text1.Text(), QStringLiteral(" 83. 4"));
  EXPECT_EQ(rec.Sent(), (QStringList{"set MovieFile time format milliseconds", "status MovieFile position",
                                     "set MovieFile time format frames"}));
}

TEST_F(Display, SecondsOfTheRemainderAskTheLength) {
  TimeMode();
  p.st.ShowRemain = 1;
  rec.Answer(QStringLiteral("status MovieFile position"), QStringLiteral("3000"));
  rec.Answer(QStringLiteral("status MovieFile length"), QStringLiteral("10950"));
  int32_t pos = 75;
  ShowPosition(p, pos);
  EXPECT_EQ(f.Text1.Text(), QStringLiteral(" 7. 9"));
  EXPECT_EQ(rec.Sent(), (QStringList{"set MovieFile time format milliseconds", "status MovieFile position",
                                     "status MovieFile length", "set MovieFile time format frames"}));
}

TEST_F(Display, SecondsTextCases) {
  TimeMode();
  struct Case {
    const char* ms;
    const char* text;
  };
  const Case cases[] = {{"5049", " 5. 0"}, {"0", " 0. 0"}, {"999", " 0. 9"}, {"120000", " 120. 0"}};
  for (const Case& c : cases) {
    rec.Answer(QStringLiteral("status MovieFile length"), QString::fromUtf8(c.ms));
    int32_t len = 1;
    ShowLength(p, len);
    EXPECT_EQ(f.Text2.Text(), QString::fromUtf8(c.text)) << c.ms;
  }
  // A remainder past the end is negative: each part keeps its own sign.
  p.st.ShowRemain = 1;
  rec.Answer(QStringLiteral("status MovieFile position"), QStringLiteral("6550"));
  rec.Answer(QStringLiteral("status MovieFile length"), QStringLiteral("5000"));
  int32_t pos = 0;
  ShowPosition(p, pos);
  EXPECT_EQ(f.Text1.Text(), QStringLiteral("-1.-5"));
}

TEST_F(Display, FailedPositionQueryInSecondsShowsZero) {
  TimeMode();
  rec.Fail(QStringLiteral("status MovieFile position"), mci::kDeviceNotOpen);
  int32_t pos = 10;
  ShowPosition(p, pos);
  EXPECT_EQ(f.Text1.Text(), QStringLiteral(" 0. 0"));
}

TEST_F(Display, LabelClicksToggleModesAndRedraw) {
  Opened(1000);
  rec.Answer(QStringLiteral("status MovieFile position"), QStringLiteral("250"));
  ClickNowRem(p);
  EXPECT_EQ(p.st.ShowRemain, 1);
  EXPECT_EQ(f.Label5.Caption(), QStringLiteral("Rem"));
  EXPECT_EQ(f.Text1.Text(), QStringLiteral("750"));
  ClickNowRem(p);
  EXPECT_EQ(p.st.ShowRemain, 0);
  EXPECT_EQ(f.Label5.Caption(), QStringLiteral("Now"));
  EXPECT_EQ(f.Text1.Text(), QStringLiteral("250"));

  rec.Clear();
  rec.Answer(QStringLiteral("status MovieFile length"), QStringLiteral("40000"));
  ClickFrameTime(p);
  EXPECT_EQ(p.st.ShowTime, 1);
  EXPECT_EQ(f.Label6.Caption(), QStringLiteral("Time"));
  EXPECT_EQ(f.Text2.Text(), QStringLiteral(" 40. 0"));
  EXPECT_EQ(rec.Sent(), (QStringList{"set MovieFile time format milliseconds", "status MovieFile length",
                                     "set MovieFile time format frames"}));
  ClickFrameTime(p);
  EXPECT_EQ(f.Label6.Caption(), QStringLiteral("Frame"));
  EXPECT_EQ(f.Text2.Text(), QStringLiteral("1000"));
}

TEST_F(Display, LabelClicksWithoutAMovieChangeOnlyTheMode) {
  const QString text1 = f.Text1.Text(), text2 = f.Text2.Text();
  ClickFrameTime(p);
  ClickNowRem(p);
  EXPECT_EQ(p.st.ShowTime, 1);
  EXPECT_EQ(p.st.ShowRemain, 1);
  EXPECT_EQ(f.Label6.Caption(), QStringLiteral("Time"));
  EXPECT_EQ(f.Label5.Caption(), QStringLiteral("Rem"));
  EXPECT_TRUE(rec.Sent().isEmpty());
  EXPECT_EQ(f.Text1.Text(), text1);
  EXPECT_EQ(f.Text2.Text(), text2);
}

TEST_F(Display, LengthTextRescalesTheSeekBar) {
  Opened(4321);
  f.Text2.SetText(QStringLiteral("4321"));
  Text2Changed(p);
  EXPECT_FLOAT_EQ(f.Picture2.ScaleWidth(), 4321);
  f.Text2.SetText(QString());  // emptied at close: the scale stays
  p.st.TotalLength = 10;
  Text2Changed(p);
  EXPECT_FLOAT_EQ(f.Picture2.ScaleWidth(), 4321);
  // Wired as the box's change handler, showing a length rescales at once.
  f.Text2.Change = [this] { Text2Changed(p); };
  p.st.TotalLength = 250;
  ShowLength(p, p.st.TotalLength);
  EXPECT_FLOAT_EQ(f.Picture2.ScaleWidth(), 250);
}

}  // namespace
}  // namespace orb
