#include "tests/engine/engine_fixture.h"

#include "panel/panel.h"
#include "platform/colors.h"
#include "sidewindows/form_control.h"

namespace orb {
namespace {

constexpr uint32_t kOn = 0x0000FFFF;
constexpr uint32_t kOff = 0x00008080;
constexpr uint32_t kSectionOn = 0x00C0C000;
constexpr uint32_t kSectionOff = 0x00404000;
constexpr uint32_t kGreen = 0x00008000;
const QString kPosition = QStringLiteral("status MovieFile position");

class Sections : public testing::PlayerFixture {
 protected:
  Sections() {
    OneUnitPerPixel(f.Picture2, 100, 10);  // a movie of 100 frames: one frame a pixel
    f.Picture2.SetBackColor(kGreen);
    f.Picture2.Cls();
    Opened(100);
    f.Label8.SetForeColor(kOff);
    f.Label10.SetForeColor(kOff);
    f.Label9.SetForeColor(kSectionOff);
  }
  void At(int32_t position) { rec.Answer(kPosition, QString::number(position)); }
  uint32_t Strip(int x) {
    const QImage& surface = f.Picture2.Surface();
    EXPECT_TRUE(surface.valid(x, 0));
    EXPECT_EQ(surface.pixel(x, 0), surface.pixel(x, 1)) << "both rows of the strip at " << x;
    return ui::ColorRefFromRgb(surface.pixel(x, 0));
  }
  // Which frames of the strip are yellow, as runs "from-to".
  QString YellowRuns() {
    QStringList runs;
    int start = -1;
    for (int x = 0; x <= 100; ++x) {
      const bool yellow = x < 100 && Strip(x) == kOn;
      if (yellow && start < 0) start = x;
      if (!yellow && start >= 0) {
        runs << QStringLiteral("%1-%2").arg(start).arg(x - 1);
        start = -1;
      }
    }
    return runs.join(QLatin1Char(' '));
  }
};

enum Click { A, B, E };

struct ClickCase {
  const char* name;
  int16_t aSet, bSet;      // before
  int32_t markA, markB;    // before
  int16_t stopped;
  int32_t position;        // the position at the click
  Click click;
  int16_t aSetAfter, bSetAfter, section;
  int32_t markAAfter, markBAfter;
  QStringList commands;
};

// Every move between the four states, with the refusals that keep A before B, stopped and
// playing; the play command that restarts a running movie follows each change of the section.
TEST_F(Sections, ClicksMoveBetweenTheFourStates) {
  const QStringList pos{kPosition};
  const ClickCase cases[] = {
      {"none, A", 0, 0, 0, 0, 1, 30, A, 1, 0, 0, 30, 0, pos},
      {"none, B", 0, 0, 0, 0, 1, 70, B, 0, 1, 0, 0, 70, pos},
      {"none, A, playing: no play", 0, 0, 0, 0, 0, 30, A, 1, 0, 0, 30, 0, pos},
      {"none, B, playing: no play", 0, 0, 0, 0, 0, 70, B, 0, 1, 0, 0, 70, pos},
      {"A only, B after it", 1, 0, 30, 0, 1, 70, B, 1, 1, 1, 30, 70, pos},
      {"A only, B after it, playing", 1, 0, 30, 0, 0, 70, B, 1, 1, 1, 30, 70,
       {kPosition, kPosition, "play MovieFile from 30 to 70"}},
      {"B only, A before it, playing", 0, 1, 0, 70, 0, 50, A, 1, 1, 1, 50, 70,
       {kPosition, kPosition, "play MovieFile from 50 to 70"}},
      {"B at 50, A at 60: refused", 0, 1, 0, 50, 0, 60, A, 0, 1, 0, 60, 50, pos},
      {"B at 50, A at 50: refused", 0, 1, 0, 50, 0, 50, A, 0, 1, 0, 50, 50, pos},
      {"A at 50, B at 40: refused", 1, 0, 50, 0, 0, 40, B, 1, 0, 0, 50, 40, pos},
      {"A at 50, B at 50: refused", 1, 0, 50, 0, 1, 50, B, 1, 0, 0, 50, 50, pos},
      {"A only, clear A", 1, 0, 30, 0, 0, 99, A, 0, 0, 0, 30, 0, {}},
      {"both, clear A, stopped", 1, 1, 30, 70, 1, 99, A, 0, 1, 0, 30, 70, {}},
      {"both, clear A, playing", 1, 1, 30, 70, 0, 99, A, 0, 1, 0, 30, 70, {"play MovieFile "}},
      {"both, clear B, playing", 1, 1, 30, 70, 0, 99, B, 1, 0, 0, 30, 70, {"play MovieFile "}},
      {"both, clear both, playing", 1, 1, 30, 70, 0, 99, E, 0, 0, 0, 30, 70, {"play MovieFile "}},
      {"none, clear both, stopped", 0, 0, 30, 70, 1, 99, E, 0, 0, 0, 30, 70, {}},
      {"A only, clear both, playing", 1, 0, 30, 70, 0, 99, E, 0, 0, 0, 30, 70, {"play MovieFile "}},
  };
  for (const ClickCase& c : cases) {
    SCOPED_TRACE(c.name);
    rec.Reset();
    p.st.MarkASet = c.aSet;
    p.st.MarkBSet = c.bSet;
    p.st.MarkA = c.markA;
    p.st.MarkB = c.markB;
    p.st.SectionRepeat = c.aSet == 1 && c.bSet == 1 ? 1 : 0;
    p.st.Stopped = c.stopped;
    f.Label8.SetForeColor(c.aSet ? kOn : kOff);
    f.Label10.SetForeColor(c.bSet ? kOn : kOff);
    f.Label9.SetForeColor(p.st.SectionRepeat ? kSectionOn : kSectionOff);
    At(c.position);
    if (c.click == A) ClickMarkA(p);
    if (c.click == B) ClickMarkB(p);
    if (c.click == E) ClickClearSection(p);
    EXPECT_EQ(rec.Sent(), c.commands);
    EXPECT_EQ(p.st.MarkASet, c.aSetAfter);
    EXPECT_EQ(p.st.MarkBSet, c.bSetAfter);
    EXPECT_EQ(p.st.SectionRepeat, c.section);
    EXPECT_EQ(p.st.MarkA, c.markAAfter);
    EXPECT_EQ(p.st.MarkB, c.markBAfter);
    EXPECT_EQ(f.Label8.ForeColor(), c.aSetAfter ? kOn : kOff);
    EXPECT_EQ(f.Label10.ForeColor(), c.bSetAfter ? kOn : kOff);
    EXPECT_EQ(f.Label9.ForeColor(), c.section ? kSectionOn : kSectionOff);
  }
}

TEST_F(Sections, TicksAndBandOnTheMarkStrip) {
  At(20);
  ClickMarkA(p);
  EXPECT_EQ(YellowRuns(), QStringLiteral("19-21"));
  At(60);
  ClickMarkB(p);
  EXPECT_EQ(YellowRuns(), QStringLiteral("19-61"));
  // Clearing A while both are set leaves B's tick alone on a green strip.
  ClickMarkA(p);
  EXPECT_EQ(YellowRuns(), QStringLiteral("59-61"));
  EXPECT_EQ(Strip(0), kGreen);
  EXPECT_EQ(Strip(30), kGreen);
  EXPECT_EQ(Strip(99), kGreen);
  // Clearing B while both are set leaves A's tick alone.
  At(20);
  ClickMarkA(p);
  ASSERT_EQ(YellowRuns(), QStringLiteral("19-61"));
  ClickMarkB(p);
  EXPECT_EQ(YellowRuns(), QStringLiteral("19-21"));
  At(60);
  ClickMarkB(p);
  ClickMarkA(p);
  ASSERT_EQ(YellowRuns(), QStringLiteral("59-61"));
  // A refused mark draws nothing.
  At(80);
  ClickMarkA(p);
  EXPECT_EQ(YellowRuns(), QStringLiteral("59-61"));
  ClickClearSection(p);
  EXPECT_EQ(YellowRuns(), QString());
  // The position bar below the strip is not touched by the marks.
  f.Picture2.FillBox(0, 3, 100, 10, 0x0000FF00);
  At(40);
  ClickMarkB(p);
  EXPECT_EQ(ui::ColorRefFromRgb(f.Picture2.Surface().pixel(40, 5)), 0x0000FF00u);
}

// The set half used by the switches and the control panel: a refusal changes nothing at all, and
// the section is made without a play command (the caller decides whether play restarts).
TEST_F(Sections, SetMarkRefusesTheWrongSideAndChangesNothing) {
  p.st.Stopped = 0;
  EXPECT_EQ(SetMarkB(p, 50), MarkSet::Alone);
  EXPECT_EQ(SetMarkA(p, 50), MarkSet::Refused);
  EXPECT_EQ(SetMarkA(p, 75), MarkSet::Refused);
  EXPECT_EQ(p.st.MarkA, 0);
  EXPECT_EQ(p.st.MarkASet, 0);
  EXPECT_EQ(f.Label8.ForeColor(), kOff);
  EXPECT_EQ(YellowRuns(), QStringLiteral("49-51"));
  EXPECT_EQ(SetMarkA(p, 10), MarkSet::Section);
  EXPECT_EQ(p.st.SectionRepeat, 1);
  EXPECT_EQ(f.Label9.ForeColor(), kSectionOn);
  EXPECT_EQ(YellowRuns(), QStringLiteral("9-51"));
  EXPECT_EQ(SetMarkB(p, 10), MarkSet::Refused);
  EXPECT_EQ(p.st.MarkB, 50);
  EXPECT_TRUE(rec.Sent().isEmpty());
}

TEST_F(Sections, MarksNeedAMovieAndRepeatDoesNot) {
  p.st.FileOpen = 0;
  At(30);
  ClickMarkA(p);
  ClickMarkB(p);
  p.st.MarkASet = 1;
  p.st.MarkBSet = 1;
  ClickClearSection(p);
  EXPECT_TRUE(rec.Sent().isEmpty());
  EXPECT_EQ(p.st.MarkASet, 1);
  EXPECT_EQ(p.st.MarkBSet, 1);
  EXPECT_EQ(YellowRuns(), QString());
  ClickRepeat(p);
  EXPECT_EQ(p.st.RepeatOn, 1);
  EXPECT_EQ(f.Label7.ForeColor(), kOn);
  ClickRepeat(p);
  EXPECT_EQ(p.st.RepeatOn, 0);
  EXPECT_EQ(f.Label7.ForeColor(), kOff);
}

// An open control panel mirrors the marks in its boxes; the speed boxes show a wind's speed.
TEST_F(Sections, AnOpenControlPanelMirrorsTheMarksAndTheWindSpeed) {
  FormControl panel;
  p.win.formControl = &panel;
  p.st.ControlOpen = 1;
  At(30);
  ClickMarkA(p);
  EXPECT_EQ(panel.TxtMarkA.Text(), QStringLiteral("30"));
  At(60);
  ClickMarkB(p);
  EXPECT_EQ(panel.TxtMarkB.Text(), QStringLiteral("60"));
  At(70);
  panel.TxtMarkA.SetText(QStringLiteral("typed"));
  ClickMarkA(p);  // clears A
  EXPECT_EQ(panel.TxtMarkA.Text(), QString());
  EXPECT_EQ(panel.TxtMarkB.Text(), QStringLiteral("60"));
  ClickMarkA(p);  // at 70, after B: refused, the box keeps its text
  EXPECT_EQ(panel.TxtMarkA.Text(), QString());
  ClickClearSection(p);
  EXPECT_EQ(panel.TxtMarkB.Text(), QString());
  p.st.Speed = 1500;
  RewindMouseDown(p, 1, 0, 10, 10);
  EXPECT_EQ(panel.TxtSpeed.Text(), QStringLiteral("7000"));
  RewindMouseUp(p, 1, 0, 10, 10);
  EXPECT_EQ(panel.TxtSpeed.Text(), QStringLiteral("1500"));
  // A closed panel is not written.
  p.st.ControlOpen = 0;
  At(20);
  ClickMarkA(p);
  EXPECT_EQ(panel.TxtMarkA.Text(), QString());
  p.win.formControl = nullptr;
}

// Any non-zero MarkASet counts as set when "A" is clicked: the click clears it.
TEST_F(Sections, AnyNonZeroMarkAIsClearedByTheClick) {
  p.st.MarkASet = 7;
  At(30);
  ClickMarkA(p);
  EXPECT_EQ(p.st.MarkASet, 0);
  EXPECT_TRUE(rec.Sent().isEmpty());
}

}  // namespace
}  // namespace orb
