#include "tests/engine/engine_fixture.h"

#include <QLineEdit>
#include <QPainter>

#include "mci/errors.h"
#include "platform/colors.h"
#include "platform/screen.h"
#include "shell/shell.h"

namespace orb {
namespace {

class Display : public testing::PlayerFixture {
 protected:
  Display() {
    OneUnitPerPixel(f.Picture2, 100, 10);  // one seek-bar unit a pixel across, one row a pixel down
  }
  // Reads one pixel in row 6 of the 10-row bar. The mask drops the alpha byte, so that colours
  // compare by red, green and blue alone.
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
  // A variable rather than a literal, because ShowPosition can write a corrected value back
  // through its argument.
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
  // At 40 of 100 units the bar is bright up to pixel 40, so pixel 20 lies in the filled part and
  // pixel 70 in the dark part.
  int32_t pos = 40;
  ShowPosition(p, pos);
  EXPECT_EQ(BarAt(20), ui::RgbFromColorRef(0x0000FF00) & 0xFFFFFF);
  EXPECT_EQ(BarAt(70), ui::RgbFromColorRef(0x00008000) & 0xFFFFFF);
}

TEST_F(Display, NegativePositionShowsZeroAndAnEmptyBar) {
  Opened(100);
  // Filling the bar to 60 first makes the later check at pixel 30 prove that the bar was emptied,
  // not merely never drawn.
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
  // The frame number does not reach the text: the device's 83456 ms gives 83 whole seconds and 4
  // tenths, the rest being cut off.
  int32_t pos = 2086;
  ShowPosition(p, pos);
  EXPECT_EQ(f.Text1.Text(), QStringLiteral(" 83. 4"));
  EXPECT_EQ(rec.Sent(), (QStringList{"set MovieFile time format milliseconds", "status MovieFile position",
                                     "set MovieFile time format frames"}));
}

TEST_F(Display, SecondsOfTheRemainderAskTheLength) {
  TimeMode();
  p.st.ShowRemain = 1;
  // The remainder is 10950 - 3000 = 7950 ms, shown as 7 seconds and 9 tenths without rounding up
  // to 8.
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
  // Tenths are cut, not rounded: 5049 ms has 49 ms left over, which is tenth 0, and 999 ms stays
  // at 0. 9.
  const Case cases[] = {{"5049", " 5. 0"}, {"0", " 0. 0"}, {"999", " 0. 9"}, {"120000", " 120. 0"}};
  for (const Case& c : cases) {
    rec.Answer(QStringLiteral("status MovieFile length"), QString::fromUtf8(c.ms));
    int32_t len = 1;
    ShowLength(p, len);
    EXPECT_EQ(f.Text2.Text(), QString::fromUtf8(c.text)) << c.ms;
  }
  // A remainder past the end is negative: each part keeps its own sign.
  p.st.ShowRemain = 1;
  // 5000 - 6550 = -1550 ms: the seconds part is -1 and the tenths part -5, with no leading blank
  // for either.
  rec.Answer(QStringLiteral("status MovieFile position"), QStringLiteral("6550"));
  rec.Answer(QStringLiteral("status MovieFile length"), QStringLiteral("5000"));
  int32_t pos = 0;
  ShowPosition(p, pos);
  EXPECT_EQ(f.Text1.Text(), QStringLiteral("-1.-5"));
}

TEST_F(Display, FailedPositionQueryInSecondsShowsZero) {
  TimeMode();
  // The query's failure value must not leak into the text as a negative time.
  rec.Fail(QStringLiteral("status MovieFile position"), mci::kDeviceNotOpen);
  int32_t pos = 10;
  ShowPosition(p, pos);
  EXPECT_EQ(f.Text1.Text(), QStringLiteral(" 0. 0"));
}

TEST_F(Display, LabelClicksToggleModesAndRedraw) {
  Opened(1000);
  rec.Answer(QStringLiteral("status MovieFile position"), QStringLiteral("250"));
  // The remainder of 250 in 1000 is 750. The click redraws at once, without waiting for a poll.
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
  // Back in frames, the text is the stored length of 1000 again, not the device's 40000 ms.
  ClickFrameTime(p);
  EXPECT_EQ(f.Label6.Caption(), QStringLiteral("Frame"));
  EXPECT_EQ(f.Text2.Text(), QStringLiteral("1000"));
}

TEST_F(Display, LabelClicksWithoutAMovieChangeOnlyTheMode) {
  // Keeps the texts from before the clicks, since without a movie the modes change but nothing may
  // be redrawn.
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
  // A length of 10 would show up in the scale if the empty text still caused a rescale.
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

namespace orb {
namespace {

// The position and length boxes of the laid-out panel, in every style mode, with the longest
// numbers: what a box shows holds every digit of its text. The ink of the box's picture is as wide
// as the ink of the same text drawn in the same font with room to spare (a cut number shows
// narrower: its first digits are scrolled out of the box).
class DisplayDigits : public testing::PlayerFixture {
 protected:
  DisplayDigits() {
    ui::OverrideTwipsPerPixel(15, 15);
    InitialLayout(p);
    f.show();
  }
  ~DisplayDigits() override { ui::OverrideTwipsPerPixel(0, 0); }

  // The columns from the first to the last that hold the digits' bright green, or -1 for none.
  static std::pair<int, int> InkColumns(const QImage& image) {
    int first = -1, last = -1;
    for (int x = 0; x < image.width(); ++x)
      for (int y = 0; y < image.height(); ++y)
        if (qGreen(image.pixel(x, y)) > 0xA0 && qRed(image.pixel(x, y)) < 0x60) {
          if (first < 0) first = x;
          last = x;
          break;
        }
    return {first, last};
  }
  static int InkWidth(const QImage& image) {
    const auto [first, last] = InkColumns(image);
    return first < 0 ? 0 : last - first + 1;
  }
  // The box's text drawn whole in the font the box draws with.
  static int WholeInkWidth(const ui::TextBox& box) {
    const auto* edit = box.findChild<QLineEdit*>();
    QImage room(600, 60, QImage::Format_RGB32);
    room.fill(qRgb(0, 0x40, 0));
    QPainter painter(&room);
    painter.setFont(edit->font());
    painter.setPen(qRgb(0, 0xFF, 0));
    painter.drawText(QPointF(20, 40), edit->text());
    painter.end();
    return InkWidth(room);
  }
  void ExpectWhole(ui::TextBox& box, const QString& text, const std::string& where) {
    ASSERT_EQ(box.Text(), text) << where;
    const QImage shown = box.grab().toImage();
    const auto [first, last] = InkColumns(shown);
    EXPECT_GT(first, 0) << where << ": the first digit touches the box's left edge";
    EXPECT_LT(last, shown.width() - 1) << where;
    EXPECT_NEAR(InkWidth(shown), WholeInkWidth(box), 1) << where << " " << text.toStdString();
    EXPECT_FLOAT_EQ(box.FontSize(), 9) << where;  // the box keeps its own size
  }
};

TEST_F(DisplayDigits, TheLongestNumbersShowWholeInEveryStyleMode) {
  struct Shown {
    int32_t length, position;
    int16_t remain, time;
    const char* positionMs;  // the device's answers in milliseconds
    const char* lengthMs;
    QString text1, text2;
  };
  const Shown cases[] = {
      {9999999, 9999999, 0, 0, "0", "0", "9999999", "9999999"},
      {9999999, 0, 1, 0, "0", "0", "9999999", "9999999"},
      {111000, 54696, 0, 0, "0", "0", "54696", "111000"},
      {10000, 10000, 0, 0, "0", "0", "10000", "10000"},  // a sound counts milliseconds
      {9999999, 0, 0, 1, "99999900", "99999999", " 99999. 9", " 99999. 9"},
      {111000, 0, 0, 1, "3700000", "4440000", " 3700. 0", " 4440. 0"},
      {111000, 0, 1, 1, "0", "99999999", " 99999. 9", " 99999. 9"},
  };
  for (int mode : {0, 1, 2, 3, 4, 5}) {
    ApplyStyleMode(p, int16_t(mode));
    for (const Shown& c : cases) {
      Opened(c.length);
      p.st.ShowRemain = c.remain;
      p.st.ShowTime = c.time;
      rec.Answer(QStringLiteral("status MovieFile position"), QString::fromLatin1(c.positionMs));
      rec.Answer(QStringLiteral("status MovieFile length"), QString::fromLatin1(c.lengthMs));
      int32_t pos = c.position;
      ShowPosition(p, pos);
      ShowLength(p, p.st.TotalLength);
      const std::string where = "mode " + std::to_string(mode);
      ExpectWhole(f.Text1, c.text1, where + " Text1");
      ExpectWhole(f.Text2, c.text2, where + " Text2");
    }
  }
}

// A short number keeps the face at its own width; a new style mode sets the boxes' fonts afresh
// and the long number they hold is fitted again.
TEST_F(DisplayDigits, ShortNumbersKeepTheFullFaceAndAModeChangeFitsAgain) {
  Opened(250);
  int32_t pos = 12;
  ShowPosition(p, pos);
  const auto* edit = f.Text1.findChild<QLineEdit*>();
  EXPECT_EQ(edit->font().stretch() == 0 ? 100 : edit->font().stretch(), 100);
  EXPECT_FLOAT_EQ(float(edit->font().pointSizeF()), 9);
  pos = 9999999;
  p.st.TotalLength = 9999999;
  ShowPosition(p, pos);
  ApplyStyleMode(p, 1);
  ExpectWhole(f.Text1, QStringLiteral("9999999"), "after mode 1");
  ApplyStyleMode(p, 4);
  ExpectWhole(f.Text1, QStringLiteral("9999999"), "after mode 4");
}

}  // namespace
}  // namespace orb
