// The composition root's wiring: each event of the main window and of the menu reaches its
// operation.
#include <gtest/gtest.h>
#include <QMenu>
#include <QTimer>

#include "startup_fixture.h"

namespace orb {
namespace {

using testing::StartupFixture;

class Wiring : public StartupFixture {
 protected:
  void OpenAMovie() {
    StartUp(p, {QStringLiteral("a.avi"), QStringLiteral("/STOP")});
    ASSERT_EQ(p.st.FileOpen, 1);
    rec.Clear();
  }
};

TEST_F(Wiring, DisplayLabelsSwitchTheirModes) {
  form1->Label5.Click();
  EXPECT_EQ(p.st.ShowRemain, 1);
  EXPECT_EQ(form1->Label5.Caption(), QStringLiteral("Rem"));
  form1->Label6.Click();
  EXPECT_EQ(p.st.ShowTime, 1);
  EXPECT_EQ(form1->Label6.Caption(), QStringLiteral("Time"));
}

TEST_F(Wiring, TheLengthBoxRescalesTheSeekBar) {
  OpenAMovie();
  form1->Text2.SetText(QStringLiteral("1234"));
  EXPECT_FLOAT_EQ(form1->Picture2.ScaleWidth(), float(kLength));
}

TEST_F(Wiring, RepeatLabelTogglesRepeat) {
  form1->Label7.Click();
  EXPECT_EQ(p.st.RepeatOn, 1);
  form1->Label7.Click();
  EXPECT_EQ(p.st.RepeatOn, 0);
}

TEST_F(Wiring, TheFileNamesDoubleClickOpensTheDialog) {
  OpenAMovie();
  form1->Label4.DblClick();  // the scripted dialog cancels
  ASSERT_EQ(dialogs.asked.size(), 1u);
  EXPECT_FALSE(dialogs.asked[0].save);
  EXPECT_EQ(rec.Count(QStringLiteral("close MovieFile wait")), 1);  // the old movie went first
}

TEST_F(Wiring, TheTitlesDoubleClickQuits) {
  OpenAMovie();
  form1->Label2.DblClick();
  EXPECT_TRUE(p.run.Ended);
  EXPECT_EQ(rec.Count(QStringLiteral("close MovieFile wait")), 1);
}

TEST_F(Wiring, TheTimerTicksThePoll) {
  OpenAMovie();
  form1->Timer1.Tick();
  EXPECT_GE(rec.Count(QStringLiteral("status MovieFile position")), 1);
}

TEST_F(Wiring, VolumeLabelsMuteTheirChannel) {
  OpenAMovie();
  form1->LblVolLeft.Click();
  form1->LblVolRight.Click();
  EXPECT_EQ(SentStarting(QStringLiteral("setaudio MovieFile left")).size(), 1);
  EXPECT_EQ(SentStarting(QStringLiteral("setaudio MovieFile right")).size(), 1);
}

// Each label reaches its own channel and only that: "L" the left one, "R" the right one, each back
// to its own level (the two levels differ, so a swapped wire or level shows).
TEST_F(Wiring, EachMuteLabelReachesItsOwnChannelOnly) {
  rec.Answer(QStringLiteral("status MovieFile Left volume"), QStringLiteral("700"));
  rec.Answer(QStringLiteral("status MovieFile Right volume"), QStringLiteral("300"));
  OpenAMovie();
  const uint32_t lit = form1->LblVolLeft.ForeColor();
  const struct {
    ui::Label* label;
    ui::Label* other;
    QStringList sent;  // muted, then back
  } cases[] = {
      {&form1->LblVolLeft, &form1->LblVolRight,
       {"setaudio MovieFile left volume to 0 wait ", "setaudio MovieFile left volume to 700 wait "}},
      {&form1->LblVolRight, &form1->LblVolLeft,
       {"setaudio MovieFile right volume to 0 wait ", "setaudio MovieFile right volume to 300 wait "}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.sent.front().toStdString());
    rec.Clear();
    c.label->Click();
    EXPECT_EQ(rec.Sent(), QStringList{c.sent[0]});
    EXPECT_NE(c.label->ForeColor(), lit);
    EXPECT_EQ(c.other->ForeColor(), lit);
    c.label->Click();
    EXPECT_EQ(rec.Sent(), c.sent);
    EXPECT_EQ(c.label->ForeColor(), lit);
    EXPECT_EQ(c.other->ForeColor(), lit);
  }
  EXPECT_EQ(p.st.VolLeft, 700);
  EXPECT_EQ(p.st.VolRight, 300);
}

TEST_F(Wiring, MenuEntriesReachTheirOperations) {
  OpenAMovie();
  form2->MnuProperty->trigger();
  EXPECT_EQ(rec.Count(QStringLiteral("configure MovieFile")), 1);
  form2->MnuOpen->trigger();
  EXPECT_EQ(dialogs.asked.size(), 1u);
  form2->MnuEnd->trigger();
  EXPECT_TRUE(p.run.Ended);
  EXPECT_EQ(p.win.form1, nullptr);
  EXPECT_EQ(p.win.form2, nullptr);
}

TEST_F(Wiring, TheTitlesRightButtonReleaseOpensTheMenuAtThePointer) {
  StartUp(p, {});
  form1->SetLeftTwips(150 * 15);
  form1->SetTopTwips(100 * 15);
  QPoint shownAt;
  QTimer::singleShot(0, [&] {
    shownAt = form2->Menu.pos();
    form2->Menu.close();
  });
  form1->Label2.MouseUp(2, 0, 300, 450);  // twips within the label: 20 and 30 pixels
  EXPECT_EQ(shownAt, QPoint(170, 130));
  bool opened = false;
  QTimer::singleShot(0, [&] { opened = form2->Menu.isVisible(); form2->Menu.close(); });
  form1->Label2.MouseUp(1, 0, 300, 450);  // the left button opens no menu
  QCoreApplication::processEvents();
  EXPECT_FALSE(opened);
}

}  // namespace
}  // namespace orb
