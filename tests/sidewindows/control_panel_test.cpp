// The control panel through its real controls and keys, the recording backend answering for the
// device: speed bar and ranges, typed speed and marks, MPEG options, the buttons, the key tables,
// and its values carried between openings.
#include <QCoreApplication>
#include <QPlainTextEdit>
#include <QTextCursor>
#include <QTest>

#include "engine/engine.h"
#include "panel/panel.h"
#include "platform/screen.h"
#include "sidewindows/form_control.h"
#include "sidewindows/sidewindows.h"
#include "tests/engine/engine_fixture.h"
#include "tests/startup/startup_fixture.h"

namespace orb {
namespace {

const QString kSpeed = QStringLiteral("set MovieFile speed ");

class ControlPanel : public testing::PlayerFixture {
 protected:
  ControlPanel() {
    ui::OverrideTwipsPerPixel(15, 15);
    InitDefaults(p);
    f.Timer1.SetEnabled(false);
    rec.AnswerPrefix(QStringLiteral("status MovieFile position"), QStringLiteral("0"));
  }
  ~ControlPanel() override {
    UnloadControlPanel(p);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    ui::OverrideTwipsPerPixel(0, 0);
  }
  // The panel, shown and loaded, with the commands of its opening forgotten.
  FormControl& Open() {
    ShowControlPanel(p);
    EXPECT_NE(p.win.formControl, nullptr);
    rec.Clear();
    return *p.win.formControl;
  }
  static QWidget* Editor(ui::TextBox& box) { return box.findChild<QPlainTextEdit*>(); }
  // Types a text into a box and presses Enter there, as a user does.
  static void TypeAndEnter(ui::TextBox& box, const QString& text) {
    box.SetText(text);
    auto* editor = box.findChild<QPlainTextEdit*>();
    editor->moveCursor(QTextCursor::End);
    QTest::keyClick(editor, Qt::Key_Return);
  }
  static void Key(QWidget* target, Qt::Key key) { QTest::keyClick(target, key); }

  testing::TemporaryConfig config;
};

// Each range option gives the bar its top; the bar's top speed is the option's caption.
TEST_F(ControlPanel, EachRangeSetsTheTopOfTheSpeedBar) {
  Opened();
  FormControl& c = Open();
  const int tops[6] = {100, 200, 400, 800, 1600, 3200};
  for (int i = 0; i < 6; ++i) {
    SCOPED_TRACE(i);
    c.Option1[size_t(i)]->SetValue(true);
    EXPECT_EQ(c.HScroll1.Min(), 1);
    EXPECT_EQ(c.HScroll1.Max(), tops[i]);
    EXPECT_EQ(c.Option1[size_t(i)]->Caption(), QString::number(tops[i] * 10));
    rec.Clear();
    c.HScroll1.SetValue(100000);  // held at the top
    EXPECT_EQ(c.HScroll1.Value(), tops[i]);
    if (i != 0) {
      EXPECT_EQ(rec.Sent(), QStringList{kSpeed + QString::number(tops[i] * 10)});
    }
    EXPECT_EQ(p.st.Speed, tops[i] * 10);
    EXPECT_EQ(c.TxtSpeed.Text(), QString::number(tops[i] * 10));
  }
}

// A value above a newly chosen top drops to it, and the speed follows; the lowest speed is 10.
TEST_F(ControlPanel, NarrowerRangeDropsTheSpeedAndSendsIt) {
  Opened();
  FormControl& c = Open();
  c.Option1[5]->SetValue(true);
  c.HScroll1.SetValue(3200);
  rec.Clear();
  c.Option1[0]->SetValue(true);
  EXPECT_EQ(c.HScroll1.Value(), 100);
  EXPECT_EQ(p.st.Speed, 1000);
  EXPECT_EQ(rec.Sent(), QStringList{kSpeed + "1000"});
  c.HScroll1.SetValue(0);
  EXPECT_EQ(p.st.Speed, 10);
  p.st.FileOpen = 0;  // without a movie nothing is sent, the speed still follows
  rec.Clear();
  c.HScroll1.SetValue(50);
  EXPECT_EQ(p.st.Speed, 500);
  EXPECT_TRUE(rec.Sent().isEmpty());
}

// "Set" and Enter in the speed box send the typed number as typed; Speed and the bar stay.
TEST_F(ControlPanel, SetSendsTheTypedSpeedOnlyWhenNumeric) {
  struct Case {
    const char* typed;
    QStringList sent;
  } cases[] = {
      {"1500", {kSpeed + "1500"}},
      {"  2500.5 ", {kSpeed + "2500.5"}},
      {"750\n", {kSpeed + "750"}},
      {"-20", {kSpeed + "-20"}},
      {"fast", {}},
      {"1500 wait", {}},
      {"", {}},
      {"1.2.3", {}},
  };
  Opened();
  FormControl& c = Open();
  for (const Case& k : cases) {
    SCOPED_TRACE(k.typed);
    c.TxtSpeed.SetText(QString::fromUtf8(k.typed));
    rec.Clear();
    c.CmdSet.Click();
    EXPECT_EQ(rec.Sent(), k.sent);
    EXPECT_EQ(p.st.Speed, 1000);
    EXPECT_EQ(c.HScroll1.Value(), 100);
  }
  // Enter in the box: the same, and no line break is left in it.
  c.TxtSpeed.SetText(QStringLiteral("3000"));
  rec.Clear();
  Key(Editor(c.TxtSpeed), Qt::Key_Return);
  EXPECT_EQ(rec.Sent(), QStringList{kSpeed + "3000"});
  EXPECT_EQ(c.TxtSpeed.Text(), QStringLiteral("3000"));
  // Without a movie nothing is sent.
  p.st.FileOpen = 0;
  rec.Clear();
  c.CmdSet.Click();
  EXPECT_TRUE(rec.Sent().isEmpty());
}

// Typed marks: numbers with blanks and line breaks around them, halves to even, kept inside the
// movie; anything else is ignored and left in the box.
TEST_F(ControlPanel, MarkBoxesTakeNumbersAndIgnoreTheRest) {
  struct Case {
    const char* typed;
    int16_t set;      // MarkASet afterwards
    int32_t mark;     // MarkA afterwards
    const char* box;  // the box's text afterwards
  } cases[] = {
      {"400", 1, 400, "400"},
      {"  120 ", 1, 120, "120"},
      {"\n77\n", 1, 77, "77"},
      {"2.5", 1, 2, "2"},
      {"3.5", 1, 4, "4"},
      {"-5", 1, 0, "0"},
      {"99999999999999999999", 1, 1000, "1000"},
      {"abc", 0, -1, "abc\n"},
      {"12abc", 0, -1, "12abc\n"},
      {"", 0, -1, "\n"},
      {"1e3", 0, -1, "1e3\n"},
  };
  Opened(1000);
  FormControl& c = Open();
  for (const Case& k : cases) {
    SCOPED_TRACE(k.typed);
    p.st.MarkASet = 0;
    p.st.MarkA = -1;
    TypeAndEnter(c.TxtMarkA, QString::fromUtf8(k.typed));
    EXPECT_EQ(p.st.MarkASet, k.set);
    EXPECT_EQ(p.st.MarkA, k.mark);
    EXPECT_EQ(c.TxtMarkA.Text(), QString::fromUtf8(k.box));
  }
  // Mark B mirrors A; with A set the section starts.
  TypeAndEnter(c.TxtMarkA, QStringLiteral("300"));
  TypeAndEnter(c.TxtMarkB, QStringLiteral("600"));
  EXPECT_EQ(p.st.MarkBSet, 1);
  EXPECT_EQ(p.st.MarkB, 600);
  EXPECT_EQ(p.st.SectionRepeat, 1);
}

// A mark on the wrong side of the other is refused and changes nothing; a section started while
// playing restarts play inside it.
TEST_F(ControlPanel, MarksRefuseTheWrongSideAndStartTheSection) {
  Opened(1000);
  FormControl& c = Open();
  ASSERT_NE(SetMarkB(p, 500), MarkSet::Refused);
  p.st.MarkA = 7;
  TypeAndEnter(c.TxtMarkA, QStringLiteral("500"));
  EXPECT_EQ(p.st.MarkASet, 0);
  EXPECT_EQ(p.st.MarkA, 7) << "a refused entry leaves the mark as it was";
  EXPECT_EQ(p.st.SectionRepeat, 0);
  EXPECT_EQ(c.TxtMarkA.Text(), QStringLiteral("500\n"));

  ClickClearSection(p);
  ASSERT_NE(SetMarkA(p, 100), MarkSet::Refused);
  p.st.Stopped = 0;
  rec.Clear();
  TypeAndEnter(c.TxtMarkB, QStringLiteral("400\n"));
  EXPECT_EQ(p.st.MarkBSet, 1);
  EXPECT_EQ(p.st.MarkB, 400);
  EXPECT_EQ(p.st.SectionRepeat, 1);
  EXPECT_TRUE(rec.Sent().contains(QStringLiteral("play MovieFile from 100 to 400"))) << rec.Sent().join(" | ").toStdString();
  EXPECT_EQ(c.TxtMarkB.Text(), QStringLiteral("400"));
  // B before A is refused too.
  TypeAndEnter(c.TxtMarkB, QStringLiteral("50"));
  EXPECT_EQ(p.st.MarkB, 400);
  // Without a movie the boxes do nothing.
  p.st.FileOpen = 0;
  p.st.MarkASet = 0;
  TypeAndEnter(c.TxtMarkA, QStringLiteral("10"));
  EXPECT_EQ(p.st.MarkASet, 0);
}

// SoftMpeg: the poll runs every 2000 ms while ticked and every 200 ms once cleared; the design's
// 400 ms holds until the box is first changed. The S key toggles it, H toggles Hardware Mpeg.
TEST_F(ControlPanel, SoftMpegSetsThePollInterval) {
  f.Timer1.SetInterval(400);
  FormControl& c = Open();
  EXPECT_EQ(f.Timer1.Interval(), 400);
  c.Check1.SetValue(1);
  EXPECT_EQ(f.Timer1.Interval(), 2000);
  c.Check1.SetValue(0);
  EXPECT_EQ(f.Timer1.Interval(), 200);
  Key(&c, Qt::Key_S);
  EXPECT_EQ(c.Check1.Value(), 1);
  EXPECT_EQ(f.Timer1.Interval(), 2000);
  Key(&c, Qt::Key_S);
  EXPECT_EQ(c.Check1.Value(), 0);
  EXPECT_EQ(f.Timer1.Interval(), 200);
  Key(&c, Qt::Key_H);
  EXPECT_EQ(c.Check2.Value(), 1);
  EXPECT_EQ(p.st.HardMpeg, 0) << "reaches HardMpeg only when the panel closes";
  UnloadControlPanel(p);
  EXPECT_EQ(p.st.HardMpeg, 1);
  // A stored tick gives the 2000 ms poll as soon as the panel opens.
  f.Timer1.SetInterval(400);
  p.st.SoftMpeg = 1;
  Open();
  EXPECT_EQ(f.Timer1.Interval(), 2000);
}

// SysVolSet makes the close leave the device at the current volume.
TEST_F(ControlPanel, SysVolSetReachesTheClose) {
  Opened();
  p.st.SysVolLeft = 1000, p.st.SysVolRight = 1000;
  p.st.VolLeft = 300, p.st.VolRight = 450;
  FormControl& c = Open();
  c.Command1.Click();
  EXPECT_EQ(p.st.SysVolLeft, 300);
  EXPECT_EQ(p.st.SysVolRight, 450);
  rec.Clear();
  CloseMovie(p);
  EXPECT_EQ(rec.Count(QStringLiteral("setaudio MovieFile left volume to 300 wait ")), 1) << rec.Sent().join(" | ").toStdString();
  EXPECT_EQ(rec.Count(QStringLiteral("setaudio MovieFile right volume to 450 wait ")), 1);
  // The V key does the same.
  p.st.VolLeft = 10;
  Key(&c, Qt::Key_V);
  EXPECT_EQ(p.st.SysVolLeft, 10);
}

// TryMpeg hands the AVI functions to any file; recovery sends its two closes each time and the
// movie still counts as open.
TEST_F(ControlPanel, TryMpegAndRecovery) {
  Opened(1000, QStringLiteral("MPG"));
  FormControl& c = Open();
  c.CmdKavi.Click();
  EXPECT_EQ(p.st.DeviceKind, QStringLiteral("AVI"));
  c.CmdRecover.Click();
  c.CmdRecover.Click();
  EXPECT_EQ(rec.Sent(), (QStringList{"close MovieFile", "close cdaudio", "close MovieFile", "close cdaudio"}));
  EXPECT_EQ(p.st.FileOpen, 1);
  EXPECT_EQ(p.win.formControl, &c);
}

// The key tables: digits choose the range, A and B apply the mark boxes; none of them acts while a
// text box of the panel has the focus.
TEST_F(ControlPanel, KeysActUnlessATextBoxHasTheFocus) {
  Opened(1000);
  FormControl& c = Open();
  c.show();
  c.activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(&c));
  c.CmdSet.setFocus();
  Key(&c.CmdSet, Qt::Key_5);
  EXPECT_EQ(c.ChosenRange(), 4);
  EXPECT_EQ(c.HScroll1.Max(), 1600);
  c.TxtMarkA.SetText(QStringLiteral("40"));
  Key(&c.CmdSet, Qt::Key_A);
  EXPECT_EQ(p.st.MarkASet, 1);
  EXPECT_EQ(p.st.MarkA, 40);

  Editor(c.TxtSpeed)->setFocus();
  ASSERT_TRUE(c.TxtSpeed.HasFocus());
  Key(Editor(c.TxtSpeed), Qt::Key_3);
  EXPECT_EQ(c.ChosenRange(), 4) << "the digit is typed, the range stays";
  EXPECT_TRUE(c.TxtSpeed.Text().contains(QLatin1Char('3')));
  Key(Editor(c.TxtSpeed), Qt::Key_S);
  EXPECT_EQ(c.Check1.Value(), 0);
  Key(Editor(c.TxtSpeed), Qt::Key_Q);
  EXPECT_EQ(p.win.formControl, &c) << "Q typed into a box does not close the panel";

  c.CmdSet.setFocus();
  QTest::keyRelease(&c.CmdSet, Qt::Key_Q);
  EXPECT_EQ(p.win.formControl, nullptr);
  EXPECT_EQ(p.st.ControlOpen, 0);
}

// The panel's values live in PlayerState between openings; a speed the bar cannot show is held to
// its range.
TEST_F(ControlPanel, ValuesAreCarriedBetweenOpenings) {
  p.st.ScrollWidthIndex = 4;
  p.st.SpeedScroll = 700;
  p.st.HardMpeg = 1;
  FormControl& c = Open();
  EXPECT_EQ(p.st.ControlOpen, 1);
  EXPECT_EQ(c.ChosenRange(), 4);
  EXPECT_EQ(c.HScroll1.Max(), 1600);
  EXPECT_EQ(c.HScroll1.Value(), 700);
  EXPECT_EQ(p.st.Speed, 7000);
  EXPECT_EQ(c.Check2.Value(), 1);
  c.Option1[3]->SetValue(true);
  c.HScroll1.SetValue(650);
  c.Check1.SetValue(1);
  c.close();  // the close box
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_EQ(p.win.formControl, nullptr);
  EXPECT_EQ(p.st.ControlOpen, 0);
  EXPECT_EQ(p.st.ScrollWidthIndex, 3);
  EXPECT_EQ(p.st.SpeedScroll, 650);
  EXPECT_EQ(p.st.SoftMpeg, 1);
  FormControl& again = Open();
  EXPECT_EQ(again.ChosenRange(), 3);
  EXPECT_EQ(again.HScroll1.Value(), 650);
  EXPECT_EQ(again.Check1.Value(), 1);
  UnloadControlPanel(p);

  // "/SPEED 36000" leaves 3600, beyond the widest range: the bar stops at its top.
  p.st.ScrollWidthIndex = 5;
  p.st.SpeedScroll = 3600;
  EXPECT_EQ(Open().HScroll1.Value(), 3200);
  EXPECT_EQ(p.st.Speed, 32000);
}

// The speed keys' path: a closed panel is loaded unseen, set and unloaded again, keeping the value;
// an open one stays open. The "4000" range is chosen first where asked and needed.
TEST_F(ControlPanel, SpeedKeysSetTheBarThroughAClosedPanel) {
  Opened();
  SetSpeedBarFromKey(p, 375, true);
  EXPECT_EQ(p.win.formControl, nullptr);
  EXPECT_EQ(p.st.ControlOpen, 0);
  EXPECT_EQ(p.st.ScrollWidthIndex, 2);
  EXPECT_EQ(p.st.SpeedScroll, 375);
  EXPECT_EQ(p.st.Speed, 3750);
  EXPECT_EQ(rec.Sent(), QStringList{kSpeed + "3750"});

  FormControl& c = Open();
  c.Option1[4]->SetValue(true);
  rec.Clear();
  SetSpeedBarFromKey(p, 26, false);
  EXPECT_EQ(p.win.formControl, &c);
  EXPECT_EQ(c.ChosenRange(), 4) << "a wide enough range stays";
  EXPECT_EQ(p.st.Speed, 260);
  EXPECT_EQ(c.TxtSpeed.Text(), QStringLiteral("260"));
  SetSpeedBarFromKey(p, 26, false);
  EXPECT_EQ(rec.Sent(), QStringList{kSpeed + "260"}) << "the same value changes nothing";
}

// Every control at its place with its text.
TEST_F(ControlPanel, ControlsStandAtTheirPlaces) {
  FormControl& c = Open();
  struct Case {
    ui::Control* control;
    float left, top, width, height;
  } cases[] = {
      {&c.HScroll1, 0, 0, 3735, 255},     {&c.TxtSpeed, 3840, 0, 735, 270},
      {&c.CmdSet, 4680, 0, 495, 255},     {&c.Frame1, 0, 360, 3615, 855},
      {&c.TxtMarkA, 4440, 360, 735, 270}, {&c.TxtMarkB, 4440, 720, 735, 270},
      {&c.CmdRecover, 3840, 1080, 1335, 375}, {&c.CmdKavi, 3840, 1440, 1335, 255},
      {&c.Command1, 3840, 1680, 1335, 375},   {&c.Check1, 0, 1320, 2175, 375},
      {&c.Check2, 2160, 1320, 1575, 375},     {&c.Check3, 2160, 1680, 1455, 375},
      {&c.Check4, 0, 1680, 1935, 375},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.control->metaObject()->className());
    EXPECT_EQ(k.control->Left(), k.left);
    EXPECT_EQ(k.control->Top(), k.top);
    EXPECT_EQ(k.control->Width(), k.width);
    EXPECT_EQ(k.control->Height(), k.height);
  }
  EXPECT_EQ(c.Caption(), QStringLiteral("制御パネル"));
  EXPECT_EQ(c.CmdRecover.Caption(), QStringLiteral("トラブル復旧"));
  EXPECT_EQ(c.Check1.Caption(), QStringLiteral("SoftMpeg(CPU負荷減)"));
  EXPECT_EQ(c.Frame1.Caption(), QStringLiteral("ScrollBarWidth－ｽｸﾛｰﾙﾊﾞｰ最大値設定"));
  EXPECT_FALSE(c.Check3.Enabled());
  EXPECT_FALSE(c.Check4.Enabled());
  EXPECT_EQ(c.size(), QSize(346, 138));
  EXPECT_EQ(c.TxtSpeed.Text(), QStringLiteral("1000"));
}

}  // namespace
}  // namespace orb
