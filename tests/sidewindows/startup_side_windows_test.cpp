// The side windows at start-up and at quitting: "/CONTROL" and "/CAPTURE" (and their stored forms)
// show them as their menu entries do, quitting unloads them with their places written, and the
// next start opens them there.
#include <QCoreApplication>
#include <QPointer>

#include "sidewindows/form_control.h"
#include "sidewindows/sidewindows.h"
#include "tests/startup/startup_fixture.h"
#include "video/form_picture.h"
#include "video/video.h"

namespace orb {
namespace {

using SideWindowsAtStart = testing::StartupFixture;

// A second run over the same store: new windows, a new player.
struct NextRun {
  NextRun() {
    p.win.form1 = new Form1();
    p.win.form2 = new Form2();
    WireWindows(p);
    p.win.form1->Timer1.SetEnabled(false);
  }
  ~NextRun() {
    QuitAll(p);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  }
  Player p;
};

TEST_F(SideWindowsAtStart, SwitchesShowTheWindowsWithTheStartValues) {
  StartUp(p, {QStringLiteral("/SPEED"), QStringLiteral("4000"), QStringLiteral("/softmpeg"),
              QStringLiteral("/CONTROL"), QStringLiteral("--capture")});
  ASSERT_NE(p.win.formControl, nullptr);
  ASSERT_NE(p.win.formPicture, nullptr);
  EXPECT_TRUE(p.win.formControl->isVisible());
  EXPECT_TRUE(p.win.formPicture->isVisible());
  EXPECT_EQ(p.st.ControlOpen, 1);
  EXPECT_EQ(p.st.CaptureOpen, 1);
  EXPECT_EQ(p.win.formControl->ChosenRange(), 3);
  EXPECT_EQ(p.win.formControl->HScroll1.Value(), 400);
  EXPECT_EQ(p.win.formControl->TxtSpeed.Text(), QStringLiteral("4000"));
  EXPECT_EQ(p.win.formControl->Check1.Value(), 1);
  EXPECT_EQ(form1->Timer1.Interval(), 2000);
  QuitAll(p);
  EXPECT_EQ(p.win.formControl, nullptr);
  EXPECT_EQ(p.win.formPicture, nullptr);
  EXPECT_EQ(p.st.ControlOpen, 0);
  EXPECT_EQ(p.st.CaptureOpen, 0);
}

TEST_F(SideWindowsAtStart, StoredTicksShowTheWindowsAndNothingElseDoes) {
  StartUp(p, {});
  EXPECT_EQ(p.win.formControl, nullptr);
  EXPECT_EQ(p.win.formPicture, nullptr);
  QuitAll(p);

  config.Store("ChkCont1", "1");
  config.Store("ChkPict1", "1");
  NextRun next;
  StartUp(next.p, {});
  ASSERT_NE(next.p.win.formControl, nullptr);
  ASSERT_NE(next.p.win.formPicture, nullptr);
  EXPECT_TRUE(next.p.win.formControl->isVisible());
  EXPECT_TRUE(next.p.win.formPicture->isVisible());
}

// Quitting writes each window's place when its place is to be kept, and the next start opens it
// there; the menu's Quit does the same.
TEST_F(SideWindowsAtStart, PlacesStoredAtQuitAreUsedAtTheNextStart) {
  config.Store("ChkCont0", "1");
  config.Store("ChkPict0", "1");
  config.Store("CboCont0", "5");
  config.Store("CboPict0", "2");
  StartUp(p, {QStringLiteral("a.avi"), QStringLiteral("/CONTROL"), QStringLiteral("/CAPTURE")});
  ASSERT_NE(p.win.formControl, nullptr);
  ASSERT_NE(p.win.formPicture, nullptr);
  p.win.formControl->SetLeftTwips(1500);
  p.win.formControl->SetTopTwips(3000);
  p.win.formPicture->SetLeftTwips(4500);
  p.win.formPicture->SetTopTwips(600);
  QuitAll(p);
  EXPECT_EQ(config.Stored("TxtContX"), QStringLiteral("1500"));
  EXPECT_EQ(config.Stored("TxtContY"), QStringLiteral("3000"));
  EXPECT_EQ(config.Stored("TxtPictX"), QStringLiteral("4500"));
  EXPECT_EQ(config.Stored("TxtPictY"), QStringLiteral("600"));

  {
    NextRun next;
    StartUp(next.p, {QStringLiteral("/CONTROL"), QStringLiteral("/CAPTURE")});
    ASSERT_NE(next.p.win.formControl, nullptr);
    ASSERT_NE(next.p.win.formPicture, nullptr);
    EXPECT_EQ(next.p.win.formControl->LeftTwips(), 1500);
    EXPECT_EQ(next.p.win.formControl->TopTwips(), 3000);
    EXPECT_EQ(next.p.win.formPicture->LeftTwips(), 4500);
    EXPECT_EQ(next.p.win.formPicture->TopTwips(), 600);
    next.p.win.formPicture->SetLeftTwips(750);
    MenuEnd(next.p);
    EXPECT_EQ(next.p.win.formPicture, nullptr);
    EXPECT_EQ(config.Stored("TxtPictX"), QStringLiteral("750"));
  }
}

// A panel loaded unseen by a speed key and a window closed by its own close box are gone before
// quitting; quitting twice over them is harmless.
TEST_F(SideWindowsAtStart, QuittingAfterTheWindowsAreGone) {
  StartUp(p, {QStringLiteral("a.avi"), QStringLiteral("/CONTROL"), QStringLiteral("/CAPTURE")});
  QPointer<FormPicture> picture = p.win.formPicture;
  picture->close();
  EXPECT_EQ(p.win.formPicture, nullptr);
  SetSpeedBarFromKey(p, 200, true);
  QuitAll(p);
  QuitAll(p);
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_TRUE(picture.isNull());
  EXPECT_EQ(p.st.ControlOpen, 0);
}

}  // namespace
}  // namespace orb
