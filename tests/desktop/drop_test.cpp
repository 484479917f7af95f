// Files dropped on the main window play as a new file list; what does not open shows the failure
// boxes and never ends the program.
#include <gtest/gtest.h>
#include <QDropEvent>
#include <QKeyEvent>
#include <QMimeData>
#include <QTest>
#include <QRegularExpression>
#include <QUrl>

#include "mci/errors.h"
#include "startup/startup.h"
#include "tests/engine/engine_fixture.h"

namespace orb {
namespace {

const QString kOpenFailed = QStringLiteral("コマンドラインが不正です。指定されたファイルのOPENが不可能です。byORBL");

QString OpenCommand(const QString& path) {
  return QStringLiteral("open \"") + path + QStringLiteral("\" alias MovieFile style overlapped");
}

class Drops : public testing::PlayerFixture {
 protected:
  Drops() {
    rec.Answer(QStringLiteral("status MovieFile length"), QStringLiteral("100"));
    p.st.CmdOptions = QStringLiteral("/STOP");  // the switches of the start
  }
  QStringList Opens() const { return rec.Sent().filter(QRegularExpression(QStringLiteral("^open "))); }
};

TEST_F(Drops, TheFirstFileOpensAtOnceWithTheStartSwitchesAndTheRestFollowInTurn) {
  Opened();
  p.st.MovieFileName = QStringLiteral("/old.avi");
  PlayDroppedFiles(p, {"/films/one.avi", "/films/two words.mkv"}, {});
  EXPECT_EQ(rec.Count(QStringLiteral("close MovieFile wait")), 1);  // the old movie first
  EXPECT_EQ(Opens(), QStringList{OpenCommand("/films/one.avi")});
  EXPECT_EQ(p.st.MovieFileName, QStringLiteral("/films/one.avi"));
  EXPECT_EQ(p.run.Files, (QStringList{"/films/one.avi", "/films/two words.mkv"}));
  EXPECT_EQ(p.st.PlaylistMode, 1);
  EXPECT_EQ(p.st.PlaylistIndex, 1);
  // "/STOP" of the start holds for dropped files too: nothing plays after the open.
  const QStringList sent = rec.Sent();
  const qsizetype open = sent.indexOf(OpenCommand("/films/one.avi"));
  EXPECT_TRUE(sent.mid(open).filter(QRegularExpression(QStringLiteral("^play "))).isEmpty()) << sent.join('\n').toStdString();
  EXPECT_FALSE(p.run.Ended);
}

TEST_F(Drops, FilesThatDoNotOpenShowTheBoxesAndTheListGoesOn) {
  rec.Fail(OpenCommand("/films/folder"), mci::kFileNotFound);
  rec.Fail(OpenCommand("/films/notes.txt"), mci::kFileNotFound);
  PlayDroppedFiles(p, {"/films/folder", "/films/notes.txt", "/films/good.avi"}, {"https://example.org/a.avi"});
  // The link first (it names no file here), then each file that did not open: its reason, the
  // player's own text.
  const std::vector<QString> messages = dialogs.Messages();
  ASSERT_EQ(messages.size(), 6u);
  EXPECT_TRUE(messages[0].startsWith(QStringLiteral("https://example.org/a.avi\n")));
  EXPECT_EQ(messages[1], kOpenFailed);
  EXPECT_EQ(messages[3], kOpenFailed);
  EXPECT_EQ(messages[5], kOpenFailed);
  EXPECT_EQ(dialogs.DeviceErrors().size(), 2u);
  EXPECT_EQ(Opens(), (QStringList{OpenCommand("/films/folder"), OpenCommand("/films/notes.txt"),
                                  OpenCommand("/films/good.avi")}));
  EXPECT_EQ(p.st.FileOpen, 1);
  EXPECT_EQ(p.st.PlaylistIndex, 3);
  EXPECT_FALSE(p.run.Ended);
  EXPECT_EQ(p.run.ExitStatus, 0);
  EXPECT_EQ(p.win.form1, &f);
}

TEST_F(Drops, FiveHundredFilesThatNeverOpenLeaveThePlayerWaiting) {
  QStringList files;
  for (int i = 0; i < 500; ++i) {
    files.append(QStringLiteral("/nowhere/%1.avi").arg(i));
    rec.Fail(OpenCommand(files.back()), mci::kFileNotFound);
  }
  PlayDroppedFiles(p, files, {});
  EXPECT_EQ(Opens().size(), 500);
  EXPECT_EQ(p.st.FileOpen, 0);
  EXPECT_FALSE(p.run.Ended);
  EXPECT_EQ(p.run.ExitStatus, 0);
  // An empty drop, or one of links alone, opens nothing.
  rec.Clear();
  PlayDroppedFiles(p, {}, {});
  PlayDroppedFiles(p, {}, {"ftp://host/x.avi"});
  EXPECT_TRUE(Opens().isEmpty());
}

// A drop on the real window, with a link that names a local file and one that does not.
TEST_F(Drops, ADropOnTheWindowHandsOverItsFilesOnceTheDropIsDone) {
  WireFileDrops(p);
  auto* data = new QMimeData;
  data->setUrls({QUrl::fromLocalFile(QStringLiteral("/films/a b.avi")), QUrl(QStringLiteral("http://host/c.avi"))});
  const QPointF at(20, 20);
  QDragEnterEvent enter(at.toPoint(), Qt::CopyAction, data, Qt::LeftButton, Qt::NoModifier);
  QCoreApplication::sendEvent(&f, &enter);
  EXPECT_TRUE(enter.isAccepted());
  QDropEvent drop(at, Qt::CopyAction, data, Qt::LeftButton, Qt::NoModifier);
  QCoreApplication::sendEvent(&f, &drop);
  EXPECT_TRUE(drop.isAccepted());
  EXPECT_TRUE(Opens().isEmpty());  // not inside the drop itself
  ASSERT_TRUE(QTest::qWaitFor([&] { return !Opens().isEmpty(); }, 5000));
  EXPECT_EQ(Opens(), QStringList{OpenCommand("/films/a b.avi")});
  ASSERT_EQ(dialogs.Messages().size(), 2u);
  EXPECT_TRUE(dialogs.Messages()[0].startsWith(QStringLiteral("http://host/c.avi")));
  delete data;
}

// Dropped text without links is not taken.
TEST_F(Drops, TextWithoutLinksIsRefused) {
  WireFileDrops(p);
  QMimeData data;
  data.setText(QStringLiteral("/films/a.avi"));
  QDragEnterEvent enter(QPoint(5, 5), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
  enter.setAccepted(false);
  QCoreApplication::sendEvent(&f, &enter);
  EXPECT_FALSE(enter.isAccepted());
}

// The keyboard's media keys do what the desktop's media controls do, once a press.
TEST_F(Drops, MediaKeysPlayPauseAndStopThroughThePanelsOperations) {
  Opened(100);
  WireMediaKeys(p);
  auto press = [&](Qt::Key key, bool repeat = false) {
    QKeyEvent down(QEvent::KeyPress, key, Qt::NoModifier, QString(), repeat);
    QCoreApplication::sendEvent(&f, &down);
    QKeyEvent up(QEvent::KeyRelease, key, Qt::NoModifier, QString(), repeat);
    QCoreApplication::sendEvent(&f, &up);
  };
  press(Qt::Key_MediaTogglePlayPause);
  EXPECT_EQ(p.st.Stopped, 0);
  EXPECT_EQ(rec.Count(QStringLiteral("play MovieFile ")), 1);
  press(Qt::Key_MediaTogglePlayPause, true);  // auto-repeat: nothing more
  EXPECT_EQ(p.st.Stopped, 0);
  press(Qt::Key_MediaPause);
  EXPECT_EQ(p.st.Stopped, 1);
  EXPECT_EQ(rec.Count(QStringLiteral("stop MovieFile")), 1);
  press(Qt::Key_MediaPlay);
  press(Qt::Key_MediaStop);
  EXPECT_EQ(p.st.Stopped, 1);
  EXPECT_EQ(rec.Count(QStringLiteral("seek MovieFile to start")), 1);
  // Next and previous with no further entry in the list open nothing.
  press(Qt::Key_MediaNext);
  press(Qt::Key_MediaPrevious);
  EXPECT_TRUE(Opens().isEmpty());
  // Other keys reach the window as before.
  QKeyEvent a(QEvent::KeyPress, Qt::Key_A, Qt::NoModifier, QStringLiteral("a"));
  QCoreApplication::sendEvent(&f, &a);
  EXPECT_FALSE(p.run.Ended);
}

}  // namespace
}  // namespace orb
