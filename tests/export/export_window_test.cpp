// The section export as the player offers it: the menu item after the capture window's, enabled
// while a movie is open with both marks set, the W key, the save dialog, the progress window with
// Cancel, and the message that says how it ended.
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

#include "engine/engine.h"
#include "mci/mci.h"
#include "panel/panel.h"
#include "sidewindows/export_window.h"
#include "tests/startup/live_player.h"
#include "tools/moviegen/moviegen.h"

namespace orb::testing {
namespace {

QString MakeOnce(const char* name, int frames, int gop) {
  const QString folder = QStringLiteral(ORBELLE_EXPORT_MOVIES);
  QDir().mkpath(folder);
  const QString path = folder + "/" + name;
  if (QFileInfo::exists(path)) return path;
  moviegen::Spec s;
  s.path = path + QStringLiteral(".new%1").arg(QCoreApplication::applicationPid());  // the test programs run side by side
  s.container = "mp4", s.codec = "h264", s.frames = frames, s.gop = gop, s.bframes = 2, s.audio = true;
  EXPECT_TRUE(moviegen::MakeMovie(s));
  if (!QFile::rename(s.path, path)) QFile::remove(s.path);  // another made it first
  return path;
}

int PicturesIn(const QString& path) { return moviegen::ProbeMovie(path).frameNumbers.size(); }

class ExportWindowTest : public LivePlayerFixture {
 protected:
  void Open(const QString& movie) {
    p.st.MovieFileName = movie;  // as the open dialog and the playlist set it
    ASSERT_EQ(OpenMovie(p, p.st.MovieFileName), 1);
    ASSERT_EQ(p.st.FileOpen, 1);
  }
  void Marks(int a, int b) {
    p.st.MarkA = a, p.st.MarkASet = 1;
    p.st.MarkB = b, p.st.MarkBSet = 1;
  }
  bool MenuEnabled() {
    emit form2->MnuShow.aboutToShow();
    return form2->MnuExport->isEnabled();
  }
  ExportWindow* Window() { return form1 ? form1->findChild<ExportWindow*>() : nullptr; }
  // Chooses the menu item with the save dialog answering `target`; false when the item is disabled.
  bool StartExport(const QString& target) {
    dialogs.QueueAnswer(target);
    if (!MenuEnabled()) return false;
    form2->MnuExport->trigger();
    return true;
  }
  // The movie still seeks and answers while the export works on its own thread.
  void ExpectThePlayerSeeks() {
    QString answer;
    EXPECT_EQ(mci::mciSendStringA(QStringLiteral("seek MovieFile to 100 wait"), answer), 0u);
    EXPECT_EQ(mci::mciSendStringA(QStringLiteral("status MovieFile position"), answer), 0u);
    EXPECT_EQ(answer, QStringLiteral("100"));
  }
  bool Said(const QString& part) {
    for (const QString& m : dialogs.Messages())
      if (m.contains(part)) return true;
    return false;
  }
  QTemporaryDir dir;
};

TEST_F(ExportWindowTest, MenuItemFollowsTheCaptureWindowsAndNeedsBothMarks) {
  const QList<QAction*> items = form2->MnuShow.actions();
  const int capture = int(items.indexOf(form2->MnuCapture));
  ASSERT_GE(capture, 0);
  ASSERT_LT(capture + 1, items.size());
  EXPECT_EQ(items[capture + 1], form2->MnuExport);
  EXPECT_EQ(form2->MnuExport->text(), QStringLiteral("区間の書き出し          W"));
  EXPECT_EQ(items[capture + 2], form2->Mnukubun3);  // the rest as it was

  EXPECT_FALSE(MenuEnabled());  // no movie
  Open(MakeOnce("window_short.mp4", 60, 12));
  EXPECT_FALSE(MenuEnabled());  // no marks
  p.st.MarkA = 5, p.st.MarkASet = 1;
  EXPECT_FALSE(MenuEnabled());  // A only
  p.st.MarkASet = 0, p.st.MarkB = 40, p.st.MarkBSet = 1;
  EXPECT_FALSE(MenuEnabled());  // B only
  p.st.MarkASet = 1;
  EXPECT_TRUE(MenuEnabled());
}

TEST_F(ExportWindowTest, MenuItemAsksForANameAndWritesTheSection) {
  Open(MakeOnce("window_short.mp4", 60, 12));
  Marks(5, 40);
  const QString target = dir.filePath("clip.mp4");
  dialogs.QueueAnswer(target);
  ASSERT_TRUE(MenuEnabled());  // the menu opens with the item enabled; the click runs it
  form2->MnuExport->trigger();
  ASSERT_EQ(dialogs.asked.size(), 1u);
  const auto& asked = dialogs.asked.front();
  EXPECT_TRUE(asked.save);
  EXPECT_EQ(asked.title, QStringLiteral("区間の書き出し"));
  EXPECT_TRUE(asked.filter.startsWith(QStringLiteral("MP4|*.mp4|"))) << asked.filter.toStdString();
  EXPECT_TRUE(asked.filter.contains(QStringLiteral("MKV|*.mkv")));
  EXPECT_EQ(asked.fileName, QStringLiteral("window_short_5-40.mp4"));
  ASSERT_TRUE(WaitFor([&] { return Said(target); }));
  EXPECT_EQ(PicturesIn(target), 36);
  EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{"clip.mp4"});
  EXPECT_TRUE(WaitFor([&] { return Window() == nullptr; }));
}

TEST_F(ExportWindowTest, WKeyExportsAndCancelledDialogWritesNothing) {
  Open(MakeOnce("window_short.mp4", 60, 12));
  Marks(12, 23);
  int w = 'W';
  MainKeyDown(p, w, 0);  // the dialog is cancelled (no answer queued)
  ASSERT_EQ(dialogs.asked.size(), 1u);
  EXPECT_TRUE(dialogs.asked.front().save);
  EXPECT_EQ(Window(), nullptr);
  const QString target = dir.filePath("group.mkv");
  dialogs.QueueAnswer(target);
  MainKeyDown(p, w, 0);
  ASSERT_TRUE(WaitFor([&] { return Said(target); }));
  EXPECT_EQ(PicturesIn(target), 12);
  // Without both marks W does nothing.
  p.st.MarkBSet = 0;
  MainKeyDown(p, w, 0);
  EXPECT_EQ(dialogs.asked.size(), 2u);
}

TEST_F(ExportWindowTest, ProgressWindowCancelsAndThePlayerGoesOn) {
  // One long group: every picture is encoded again, so the export runs for a while.
  Open(MakeOnce("window_long.mp4", 700, 1000));
  Marks(50, 690);
  const QString target = dir.filePath("long.mp4");
  dialogs.QueueAnswer(target);
  ASSERT_TRUE(MenuEnabled());  // the menu opens with the item enabled; the click runs it
  form2->MnuExport->trigger();
  ExportWindow* window = Window();
  ASSERT_NE(window, nullptr);
  // Held after its first picture (the writing starts at a later tick of this thread), so that the
  // Cancel below surely meets a running export however fast the machine encodes the rest.
  window->Progress().hold = true;
  ASSERT_TRUE(WaitFor([&] { return window->isVisible(); }));
  EXPECT_EQ(window->windowTitle(), QStringLiteral("区間の書き出し"));
  EXPECT_EQ(window->CancelButton.text(), QStringLiteral("キャンセル"));
  ASSERT_TRUE(WaitFor([&] { return window->FramesLabel.text().startsWith(QStringLiteral("フレーム ")) &&
                                   !window->FramesLabel.text().startsWith(QStringLiteral("フレーム 0 /")); }));
  EXPECT_TRUE(window->FramesLabel.text().endsWith(QStringLiteral("/ 641"))) << window->FramesLabel.text().toStdString();
  EXPECT_TRUE(window->TimeLabel.text().startsWith(QStringLiteral("残り時間 ")));
  // The movie still answers and steps meanwhile.
  ExpectThePlayerSeeks();
  QTest::mouseClick(&window->CancelButton, Qt::LeftButton);
  ASSERT_TRUE(WaitFor([&] { return Window() == nullptr; }));
  EXPECT_TRUE(Said(QStringLiteral("取り消しました")));
  EXPECT_EQ(QDir(dir.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot), QStringList());
}

// The section is planned (the movie opened and indexed, the plan made) on the export's own
// thread: the menu item comes back at once with the progress window saying so, the player answers
// meanwhile, and Cancel while it plans leaves no file.
TEST_F(ExportWindowTest, PlanningRunsOffTheUiThreadAndCancelDuringItLeavesNoFile) {
  Open(MakeOnce("window_long.mp4", 700, 1000));
  Marks(50, 690);
  const QString target = dir.filePath("planned.mp4");
  ASSERT_TRUE(StartExport(target));
  ExportWindow* window = Window();
  ASSERT_NE(window, nullptr);
  EXPECT_TRUE(window->isVisible());
  EXPECT_TRUE(window->Planning());
  EXPECT_EQ(window->FramesLabel.text(), QStringLiteral("区間を準備しています…"));
  EXPECT_EQ(window->TimeLabel.text(), QStringLiteral("残り時間 -:--"));
  EXPECT_TRUE(window->CancelButton.isEnabled());
  // The player answers while the export plans.
  ExpectThePlayerSeeks();
  QTest::mouseClick(&window->CancelButton, Qt::LeftButton);
  ASSERT_TRUE(WaitFor([&] { return Window() == nullptr; }));
  EXPECT_TRUE(Said(QStringLiteral("取り消しました")));
  EXPECT_FALSE(Said(QStringLiteral("区間全体を符号化し直します")));  // nothing more after the cancel
  EXPECT_EQ(QDir(dir.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot), QStringList());
}

// A plan that fails (the movie gone before it was planned) is told with the file's name, and
// nothing is written.
TEST_F(ExportWindowTest, APlanThatFailsNamesTheMovieAndWritesNothing) {
  const QString movie = dir.filePath("gone.mp4");
  ASSERT_TRUE(QFile::copy(MakeOnce("window_short.mp4", 60, 12), movie));
  Open(movie);
  Marks(5, 40);
  ASSERT_TRUE(QFile::remove(movie));
  const QString target = dir.filePath("out.mp4");
  ASSERT_TRUE(StartExport(target));
  ASSERT_TRUE(WaitFor([&] { return Window() == nullptr; }));
  EXPECT_TRUE(Said(movie));
  EXPECT_FALSE(QFileInfo::exists(target));
  EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList());
}

// A section that must be encoded whole is told before anything is written, after the planning.
TEST_F(ExportWindowTest, AWholeReencodeIsToldAfterPlanningBeforeWriting) {
  Open(MakeOnce("window_long.mp4", 700, 1000));
  Marks(50, 60);
  const QString target = dir.filePath("whole.ts");
  ASSERT_TRUE(StartExport(target));
  EXPECT_FALSE(Said(QStringLiteral("区間全体を符号化し直します")));  // still planning
  ASSERT_TRUE(WaitFor([&] { return Said(target); })) << (dialogs.Messages().empty() ? std::string() : dialogs.Messages().back().toStdString());
  const std::vector<QString> said = dialogs.Messages();
  int notice = -1, done = -1;
  for (int i = 0; i < int(said.size()); ++i) {
    if (said[i].contains(QStringLiteral("区間全体を符号化し直します"))) notice = i;
    if (said[i].contains(target)) done = i;
  }
  EXPECT_GE(notice, 0);
  EXPECT_LT(notice, done);
  EXPECT_EQ(PicturesIn(target), 11);
}

}  // namespace
}  // namespace orb::testing
