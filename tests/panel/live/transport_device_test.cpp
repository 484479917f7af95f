// The transport buttons, the seek bar and section repeat with the real movie device: the device
// moves the movie, and the frame it draws is read back from its picture.
#include <cmath>
#include <algorithm>

#include "panel/panel.h"
#include "tests/panel/live/live_panel.h"

namespace orb {
namespace {

using testing::LivePanel;

constexpr int kDeadlineMs = 20000;

class TransportDevice : public LivePanel {
 protected:
  QString Status(const char* item) {
    QString answer;
    mci::mciSendStringA(QStringLiteral("status MovieFile ") + QLatin1String(item), answer);
    return answer;
  }
};

// Held on a stopped movie, rewind plays backward at seven times normal speed; the release stops it
// where the wind got to, at the user's speed, in the old direction.
TEST_F(TransportDevice, HoldingRewindWindsBackwardAndTheReleaseStopsWhereItGot) {
  Seek(220);
  p.st.Speed = 1500;
  RewindMouseDown(p, 1, 0, 10, 10);
  EXPECT_EQ(Status("speed"), QStringLiteral("7000"));
  ASSERT_TRUE(QTest::qWaitFor([&] { return QueryPosition() < 200; }, kDeadlineMs));
  EXPECT_EQ(Status("mode"), QStringLiteral("playing"));
  const int early = QueryPosition();
  ASSERT_TRUE(QTest::qWaitFor([&] { return QueryPosition() < 150; }, kDeadlineMs));
  const int before = QueryPosition();
  EXPECT_LT(before, early);  // backward
  RewindMouseUp(p, 1, 0, 10, 10);
  EXPECT_EQ(Status("mode"), QStringLiteral("stopped"));
  EXPECT_EQ(Status("speed"), QStringLiteral("1500"));
  const int stoppedAt = QueryPosition();
  EXPECT_LE(stoppedAt, before);
  EXPECT_GT(stoppedAt, 0);  // not sent to the start: it stands where the wind took it
  QTest::qWait(200);
  EXPECT_EQ(QueryPosition(), stoppedAt);
  EXPECT_EQ(Picture(), stoppedAt);
  EXPECT_EQ(p.st.Reverse, 0);
  EXPECT_EQ(p.st.Stopped, 1);
  EXPECT_EQ(p.st.RewindHeld, 0);
  EXPECT_TRUE(dialogs.shown.empty());
}

// Held during forward play, fast forward winds forward; the release plays on at the user's speed.
TEST_F(TransportDevice, HoldingForwardDuringPlayWindsAndTheReleasePlaysOn) {
  Seek(20);
  PlayMovie(p);
  ForwardMouseDown(p, 1, 0, 10, 10);
  ASSERT_TRUE(QTest::qWaitFor([&] { return QueryPosition() > 100; }, kDeadlineMs));
  EXPECT_EQ(Status("speed"), QStringLiteral("7000"));
  ForwardMouseUp(p, 1, 0, 10, 10);
  EXPECT_EQ(Status("speed"), QStringLiteral("1000"));
  EXPECT_EQ(Status("mode"), QStringLiteral("playing"));
  const int at = QueryPosition();
  ASSERT_TRUE(QTest::qWaitFor([&] { return QueryPosition() > at; }, kDeadlineMs));
  StopMovie(p);
  // The right button jumps an eighth of the movie instead.
  Seek(100);
  ForwardMouseDown(p, 2, 0, 10, 10);
  ForwardMouseUp(p, 2, 0, 10, 10);
  EXPECT_EQ(QueryPosition(), 100 + kFrames / 8);
  EXPECT_EQ(Picture(), 100 + kFrames / 8);
  EXPECT_TRUE(dialogs.shown.empty());
}

// A drag on the seek bar, outside its edges and back, ends on the exact frame under the pointer;
// the release plays on from there when the movie played at the press.
TEST_F(TransportDevice, ASeekBarDragEndsOnTheExactFrameUnderThePointer) {
  ASSERT_EQ(form1->Picture2.ScaleWidth(), float(kFrames));
  // The bar's pixels run from the first frame to the last: pixel k arrives at k x frames / width
  // in the bar's scale and is the frame k x frames / (width - 1), rounded.
  const int width = form1->Picture2.width();
  ASSERT_GT(width, 2);
  const auto at = [&](int pixel) { return float(pixel) * float(kFrames) / float(width); };
  const auto frame = [&](int pixel) { return int32_t(std::nearbyint(double(pixel) * kFrames / (width - 1))); };
  SeekBarMouseDown(p, 1, 0, at(8), 5);
  EXPECT_EQ(QueryPosition(), frame(8));
  for (int pixel : {16, 24, 37, -20, 3 * width, width - 1, 50}) SeekBarMouseMove(p, 1, 0, at(pixel), 5);
  SeekBarMouseUp(p, 1, 0, at(50), 5);
  EXPECT_EQ(QueryPosition(), frame(50));
  EXPECT_EQ(Picture(), frame(50));
  EXPECT_EQ(Status("mode"), QStringLiteral("stopped"));

  PlayMovie(p);
  SeekBarMouseDown(p, 1, 0, at(10), 5);
  EXPECT_EQ(Status("mode"), QStringLiteral("stopped"));
  SeekBarMouseMove(p, 1, 0, at(20), 5);
  const int32_t there = frame(20);
  EXPECT_EQ(QueryPosition(), there);
  EXPECT_EQ(Picture(), there);
  SeekBarMouseUp(p, 1, 0, at(20), 5);
  EXPECT_EQ(Status("mode"), QStringLiteral("playing"));
  ASSERT_TRUE(QTest::qWaitFor([&] { return QueryPosition() > there; }, kDeadlineMs));
  EXPECT_LT(QueryPosition(), there + 100);  // from the new place, not from where it was
  StopMovie(p);
  EXPECT_TRUE(dialogs.shown.empty());
}

// Marks set with "A" and then "B" while the movie plays: play loops between them (the poll
// brings it back); "⇔" lets it play on past B.
TEST_F(TransportDevice, AThenBWhilePlayingLoopsWithinTheSection) {
  Seek(40);
  PlayMovie(p);
  ASSERT_TRUE(QTest::qWaitFor([&] { return QueryPosition() >= 50; }, kDeadlineMs));
  ClickMarkA(p);
  const int32_t a = p.st.MarkA;
  ASSERT_EQ(p.st.MarkASet, 1);
  ASSERT_TRUE(QTest::qWaitFor([&] { return QueryPosition() >= a + 12; }, kDeadlineMs));
  ClickMarkB(p);
  const int32_t b = p.st.MarkB;
  ASSERT_EQ(p.st.MarkBSet, 1);
  ASSERT_EQ(p.st.SectionRepeat, 1);
  ASSERT_GT(b, a);
  form1->Timer1.SetInterval(40);  // the poll keeps the section; faster than 400 ms to keep it short
  int restarts = 0;
  int32_t last = QueryPosition(), lowest = last, highest = last;
  ASSERT_TRUE(QTest::qWaitFor(
      [&] {
        const int32_t pos = QueryPosition();
        if (pos < last) ++restarts;
        last = pos;
        lowest = std::min(lowest, pos);
        highest = std::max(highest, pos);
        return restarts >= 2;
      },
      kDeadlineMs));
  EXPECT_GE(lowest, a);
  EXPECT_LE(highest, b + 1);
  EXPECT_EQ(Status("mode"), QStringLiteral("playing"));
  ClickClearSection(p);
  ASSERT_TRUE(QTest::qWaitFor([&] { return QueryPosition() > b + 10; }, kDeadlineMs));
  StopMovie(p);
  EXPECT_TRUE(dialogs.shown.empty());
}

// Bad input on the real device: presses and releases of every control in a mixed order, with and
// without the movie, end with no timer running and the movie at the user's speed.
TEST_F(TransportDevice, MixedPressesAndReleasesEndAtTheUserSpeed) {
  p.st.Speed = 1250;
  mci::mciExecute(QStringLiteral("set MovieFile speed 1250"));
  RewindMouseDown(p, 1, 0, 10, 10);
  ShuttleMouseDown(p, 1, 0, 900, 200);
  ForwardMouseDown(p, 1, 0, 10, 10);
  SeekBarMouseDown(p, 1, 0, 100, 5);
  QTest::qWait(50);
  RewindMouseUp(p, 1, 0, 10, 10);
  PlayMouseDown(p, 1, 0, 10, 10);
  ShuttleMouseUp(p, 1, 0, 900, 200);
  SeekBarMouseUp(p, 1, 0, 100, 5);
  PlayMouseUp(p, 1, 0, 10, 10);
  ForwardMouseUp(p, 2, 0, 10, 10);  // not the pressing button: ignored
  ForwardMouseUp(p, 1, 0, 10, 10);
  EXPECT_EQ(Status("speed"), QStringLiteral("1250"));
  EXPECT_FALSE(form1->TimerJog.Enabled());
  EXPECT_FALSE(form1->TimerKoma.Enabled());
  EXPECT_EQ(p.st.RewindHeld + p.st.ForwardHeld + p.st.DragButtons, 0);
  StopMovie(p);
  EXPECT_TRUE(dialogs.shown.empty());
}

}  // namespace
}  // namespace orb
