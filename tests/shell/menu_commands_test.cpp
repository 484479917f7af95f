// The menu's items row by row, each by what choosing it does: the window it shows and where the
// keyboard focus is afterwards (back on the main window, or kept by the settings window), the
// dialog it asks, the mode, the minimised window, the end of the run.
#include <functional>
#include <string>
#include <QApplication>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include "shell/form3.h"
#include "shell/shell.h"
#include "sidewindows/form_control.h"
#include "sidewindows/form_setting.h"
#include "sidewindows/sidewindows.h"
#include "tests/startup/startup_fixture.h"
#include "video/form_picture.h"
#include "video/video.h"

namespace orb {
namespace {

class MenuCommands : public testing::StartupFixture {
 protected:
  MenuCommands() {
    StartUp(p, {});
    activates = QTest::qWaitForWindowActive(form1.data());
  }
  ~MenuCommands() override {
    if (!p.run.Ended) QuitAll(p);
  }
  static bool ActiveIs(QWidget* w) {
    return QTest::qWaitFor([w] { return QApplication::activeWindow() == w; }, 5000);
  }
  bool activates = false;
};

struct ShowItem {
  const char* name;
  QAction* Form2::*item;
  std::function<QWidget*(Player&)> window;
  std::function<int16_t(Player&)> open;
  bool keepsFocus;  // the shown window keeps the focus (else it goes back to the main window)
};

const ShowItem kShowItems[] = {
    {"MnuControl", &Form2::MnuControl, [](Player& p) -> QWidget* { return p.win.formControl; },
     [](Player& p) { return p.st.ControlOpen; }, false},
    {"MnuCapture", &Form2::MnuCapture, [](Player& p) -> QWidget* { return p.win.formPicture; },
     [](Player& p) { return p.st.CaptureOpen; }, false},
    {"MnuSetting", &Form2::MnuSetting, [](Player& p) -> QWidget* { return p.win.formSetting; },
     [](Player& p) { return p.st.SettingOpen; }, true},
    {"MnuHowto", &Form2::MnuHowto, [](Player& p) -> QWidget* { return p.win.form3; },
     [](Player& p) { return p.st.HelpOpen; }, false},
};

// Each item shows its own window, and only it; the focus goes back to the main window except
// from the settings window. Chosen again, the open window stays where it is.
TEST_F(MenuCommands, EachWindowItemShowsItsWindowAndPlacesTheFocus) {
  for (const ShowItem& c : kShowItems) {
    SCOPED_TRACE(c.name);
    if (activates) {
      form1->TakeFocus();
      ASSERT_TRUE(ActiveIs(form1.data()));
    }
    (form2.data()->*c.item)->trigger();
    QWidget* w = c.window(p);
    ASSERT_NE(w, nullptr);
    EXPECT_TRUE(w->isVisible());
    EXPECT_EQ(c.open(p), 1);
    for (const ShowItem& other : kShowItems)
      if (other.item != c.item) {
        EXPECT_EQ(other.window(p), nullptr) << other.name << " opened too";
      }
    EXPECT_TRUE(rec.Sent().filter(QStringLiteral("MovieFile")).isEmpty());
    if (activates) {
      EXPECT_TRUE(ActiveIs(c.keepsFocus ? w : form1.data()));
    }
    // Once more while open: the same window at the same place.
    const QPoint at = w->pos();
    if (activates) {
      form1->TakeFocus();
      ASSERT_TRUE(ActiveIs(form1.data()));
    }
    (form2.data()->*c.item)->trigger();
    EXPECT_EQ(c.window(p), w);
    EXPECT_EQ(w->pos(), at);
    if (activates) {
      EXPECT_TRUE(ActiveIs(c.keepsFocus ? w : form1.data()));
    }
    UnloadControlPanel(p);
    UnloadCaptureWindow(p);
    UnloadSettingWindow(p);
    UnloadHelpWindow(p);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  }
}

// "ファイルを開く" asks for a file with the open dialog and opens the file chosen.
TEST_F(MenuCommands, OpenAsksForAFileAndOpensIt) {
  QTemporaryDir dir;
  const QString movie = dir.filePath(QStringLiteral("chosen.avi"));
  QFile file(movie);
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  file.write("x");
  file.close();
  dialogs.QueueAnswer(movie);
  const size_t asked = dialogs.asked.size();
  form2->MnuOpen->trigger();
  ASSERT_EQ(dialogs.asked.size(), asked + 1);
  EXPECT_FALSE(dialogs.asked.back().save);
  EXPECT_EQ(SentStarting(QStringLiteral("open ")), (QStringList{OpenCommand(movie)}));
  EXPECT_EQ(p.st.FileOpen, 1);
}

// "最小化" minimises the main window and leaves the run going; "終了" ends it.
TEST_F(MenuCommands, IconizeMinimisesAndQuitEnds) {
  form2->MnuIcon->trigger();
  EXPECT_TRUE(QTest::qWaitFor([&] { return form1->isMinimized(); }, 2000));
  EXPECT_FALSE(p.run.Ended);
  form1->showNormal();
  form2->MnuEnd->trigger();
  EXPECT_TRUE(p.run.Ended);
}

}  // namespace
}  // namespace orb
