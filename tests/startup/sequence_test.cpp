// The start-up sequence, the playlist and quitting, through the recording backend and scripted
// dialogs: what is opened, played and closed for each command line and stored setting.
#include <cmath>
#include <gtest/gtest.h>

#include "engine/engine.h"
#include "mci/errors.h"
#include "startup_fixture.h"

namespace orb {
namespace {

using testing::StartupFixture;

class StartUpSequence : public StartupFixture {
 protected:
  void Start(const QStringList& arguments) { StartUp(p, arguments); }
  // What the poll does at the end of a list entry.
  void EndOfEntry() {
    // OpenNextPlaylistEntry is given no entry number, so the index has to move on before it is
    // called. The close comes before the next open because each entry is opened under the same
    // alias, MovieFile.
    ++p.st.PlaylistIndex;
    CloseMovie(p);
    OpenNextPlaylistEntry(p);
  }
  QStringList Opens() const { return SentStarting(QStringLiteral("open ")); }
  // Matching by prefix also counts play commands that carry further words after the alias.
  int Plays() const { return int(SentStarting(QStringLiteral("play MovieFile")).size()); }
};

TEST_F(StartUpSequence, NoFileWaitsWithNoMovieAndTheStartValues) {
  Start({});
  EXPECT_TRUE(Opens().isEmpty());
  EXPECT_EQ(p.st.FileOpen, 0);
  EXPECT_EQ(p.st.Stopped, 1);
  EXPECT_EQ(p.st.Speed, 1000);
  EXPECT_EQ(p.st.PlaylistIndex, 1);
  // The arctangent of 1 is a quarter of pi, about 0.785, narrowed to float so that both sides have
  // the same precision.
  EXPECT_FLOAT_EQ(p.st.DialAngle, float(std::atan(1.0)));
  EXPECT_EQ(p.st.ScrollWidthIndex, 1);
  EXPECT_EQ(p.st.SpeedScroll, 100);
  // With no arguments and an empty store the line is still not empty, as the settings supply their
  // default switches.
  EXPECT_EQ(p.st.CmdLine, QStringLiteral("/VIDEOPOSITION 4/MODE 0"));
  EXPECT_EQ(p.st.PlaylistMode, 0);
  EXPECT_FALSE(p.run.Ended);
  // An assertion that stops the test is needed here because the next line goes through the
  // pointer, and a QPointer turns null once its window is deleted.
  ASSERT_NE(form1.data(), nullptr);
  EXPECT_TRUE(form1->isVisible());
}

TEST_F(StartUpSequence, OneFileOpensWholeWithItsCaseAndPlays) {
  // Spaces and mixed case in both folder and file name would show up a path that was split or
  // changed in case on its way to the open command.
  const QString path = QStringLiteral("/tmp/My Movies/Clip One.Avi");
  Start({path});
  EXPECT_EQ(Opens(), QStringList{OpenCommand(path)});
  EXPECT_EQ(p.st.MovieFileName, path);
  EXPECT_EQ(p.st.CmdCurrentFile, path);
  EXPECT_EQ(p.st.FileOpen, 1);
  EXPECT_EQ(p.st.TotalLength, kLength);
  EXPECT_EQ(Plays(), 1);
  EXPECT_EQ(p.st.Stopped, 0);
  EXPECT_EQ(rec.Count(QStringLiteral("window MovieFile state show")), 1);
  EXPECT_EQ(p.st.Scratch.StartUp.OpenResult, 1);
  EXPECT_EQ(form1->Label4.Caption(), QStringLiteral("Clip One.Avi"));  // not upper-cased
  EXPECT_TRUE(dialogs.shown.empty());
}

TEST_F(StartUpSequence, StopLeavesTheMovieStoppedFromTheCommandLineOrTheStore) {
  Start({QStringLiteral("a.avi"), QStringLiteral("/stop")});
  EXPECT_EQ(p.st.FileOpen, 1);
  EXPECT_EQ(Plays(), 0);
  EXPECT_EQ(p.st.Stopped, 1);
}

TEST_F(StartUpSequence, StoredPlayAtStartOffGivesStop) {
  config.Store("ChkFilePlay", "0");
  Start({QStringLiteral("a.avi")});
  EXPECT_EQ(Plays(), 0);
}

TEST_F(StartUpSequence, SwitchesOfTheCommandLineWinOverStoredOnes) {
  config.Store("Combo1", "4");
  config.Store("Option4", "9");
  Start({QStringLiteral("a.avi"), QStringLiteral("--speed=2000"), QStringLiteral("/MODE"),
         QStringLiteral("2")});
  // Switches from the command line come first and stored ones follow, so both MODE switches stay
  // in the line, 2 ahead of 4. The "--speed=2000" form is rewritten as "/speed 2000", and the file
  // name is left out.
  EXPECT_EQ(p.st.CmdLine, QStringLiteral("/speed 2000 /MODE 2/VIDEOPOSITION 9/MODE 4"));
  EXPECT_EQ(p.st.Speed, 2000);
  EXPECT_EQ(rec.Count(QStringLiteral("set MovieFile speed 2000")), 1);  // sent by the open
}

TEST_F(StartUpSequence, PositionLastSeeksToTheEndAndMarksAreSet) {
  Start({QStringLiteral("a.avi"), QStringLiteral("/POSITION"), QStringLiteral("LAST"),
         QStringLiteral("/A"), QStringLiteral("100"), QStringLiteral("/B"), QStringLiteral("50")});
  EXPECT_EQ(rec.Count(QStringLiteral("seek MovieFile to end")), 1);
  EXPECT_EQ(p.st.MarkASet, 1);
  // B at 50 lies before A at 100, and it stays unset although both are within the 300 frames.
  EXPECT_EQ(p.st.MarkBSet, 0);
}

TEST_F(StartUpSequence, ThreeFilesPlayInTurnAndThenThePlayerWaits) {
  // One name holds a space and one begins with a slash as switches do, yet each has to count as a
  // single file.
  const QStringList files = {QStringLiteral("one.avi"), QStringLiteral("Two Words.avi"),
                             QStringLiteral("/three.avi")};
  Start(files);
  EXPECT_EQ(p.st.PlaylistMode, 1);
  EXPECT_EQ(p.st.CmdFileList, files.join(' '));
  // Start has already opened the first file, so two ends of entry reach the third.
  EndOfEntry();
  EndOfEntry();
  EXPECT_EQ(Opens(), (QStringList{OpenCommand(files[0]), OpenCommand(files[1]), OpenCommand(files[2])}));
  EXPECT_EQ(p.st.FileOpen, 1);
  EndOfEntry();
  EXPECT_EQ(Opens().size(), 3);
  EXPECT_EQ(p.st.FileOpen, 0);
  EXPECT_FALSE(p.run.Ended);
  EXPECT_NE(form1.data(), nullptr);
  EXPECT_EQ(p.st.CmdCurrentFile, QString());
}

TEST_F(StartUpSequence, ElevenFilesAllPlayOnce) {
  QStringList files;
  for (int i = 1; i <= 11; ++i) files << QStringLiteral("f%1.avi").arg(i);
  Start(files);
  // The first ten ends open files 2 to 11, and the eleventh closes the last one with nothing left
  // to open.
  for (int i = 0; i < 11; ++i) EndOfEntry();
  QStringList expected;
  for (const QString& f : files) expected << OpenCommand(f);
  EXPECT_EQ(Opens(), expected);
  EXPECT_EQ(p.st.FileOpen, 0);
}

TEST_F(StartUpSequence, TwoFilesWithCloseEndTheRunAfterTheSecond) {
  Start({QStringLiteral("a.avi"), QStringLiteral("b.avi"), QStringLiteral("/CLOSE")});
  EXPECT_EQ(p.st.CloseAtEnd, 1);
  EndOfEntry();
  EXPECT_EQ(Opens().size(), 2);
  EXPECT_FALSE(p.run.Ended);
  EndOfEntry();
  EXPECT_TRUE(p.run.Ended);
  EXPECT_EQ(p.run.ExitStatus, 0);
  EXPECT_EQ(p.win.form1, nullptr);
  EXPECT_EQ(p.win.form2, nullptr);
}

TEST_F(StartUpSequence, AMissingFirstFileShowsTheBoxesAndEndsWithStatusOne) {
  const QString path = QStringLiteral("missing.avi");
  // The failure is set before Start because the open is sent during that call, and it is keyed to
  // the exact command text.
  rec.Fail(OpenCommand(path), mci::kFileNotFound);
  Start({path});
  EXPECT_EQ(Plays(), 0);
  EXPECT_EQ(p.st.FileOpen, 0);
  // The size must hold before the second message is read by index below.
  ASSERT_EQ(dialogs.Messages().size(), 2u);
  EXPECT_EQ(dialogs.Messages()[1],
            QStringLiteral("コマンドラインが不正です。指定されたファイルのOPENが不可能です。byORBL"));
  EXPECT_EQ(dialogs.DeviceErrors().size(), 1u);
  EXPECT_TRUE(p.run.Ended);
  EXPECT_EQ(p.run.ExitStatus, 1);
  EXPECT_EQ(p.win.form1, nullptr);
}

TEST_F(StartUpSequence, AMissingLaterEntryEndsWithStatusOne) {
  // Only the second file fails, so the run goes on normally until the first entry ends.
  rec.Fail(OpenCommand(QStringLiteral("b.avi")), mci::kFileNotFound);
  Start({QStringLiteral("a.avi"), QStringLiteral("b.avi")});
  EXPECT_FALSE(p.run.Ended);
  EndOfEntry();
  EXPECT_TRUE(p.run.Ended);
  EXPECT_EQ(p.run.ExitStatus, 1);
}

TEST_F(StartUpSequence, RepeatTogglesAgainForEveryEntry) {
  Start({QStringLiteral("a.avi"), QStringLiteral("b.avi"), QStringLiteral("/REPEAT")});
  EXPECT_EQ(p.st.RepeatOn, 1);
  EndOfEntry();
  // The switch is applied anew with each entry and flips the flag: 0 to 1 for a.avi, then 1 to 0
  // for b.avi.
  EXPECT_EQ(p.st.RepeatOn, 0);
}

TEST_F(StartUpSequence, MenuQuitWithAMoviePlayingPutsTheVolumesBackAndCloses) {
  Start({QStringLiteral("a.avi")});
  // Dropping the start-up commands makes the counts below cover only what quitting sends.
  rec.Clear();
  MenuEnd(p);
  // 1000 is the left volume the fixture reports for the movie. The space at the end belongs to the
  // command text.
  EXPECT_EQ(rec.Count(QStringLiteral("setaudio MovieFile left volume to 1000 wait ")), 1);
  EXPECT_EQ(rec.Count(QStringLiteral("close MovieFile wait")), 1);
  EXPECT_TRUE(p.run.Ended);
  EXPECT_EQ(p.run.ExitStatus, 0);
  EXPECT_EQ(p.win.form1, nullptr);
  EXPECT_EQ(p.win.form2, nullptr);
}

TEST_F(StartUpSequence, QuitAllClosesTheMovieOnceEvenWhenRunAgain) {
  Start({QStringLiteral("a.avi")});
  QuitAll(p);
  QuitAll(p);
  EXPECT_EQ(rec.Count(QStringLiteral("close MovieFile wait")), 1);
  EXPECT_TRUE(p.run.Ended);
}

TEST_F(StartUpSequence, ClosingTheMainWindowFromTheWindowSystemEndsTheRun) {
  Start({QStringLiteral("a.avi")});
  form1->close();
  EXPECT_TRUE(p.run.Ended);
  EXPECT_EQ(rec.Count(QStringLiteral("close MovieFile wait")), 1);
  EXPECT_EQ(p.win.form2, nullptr);
}

TEST_F(StartUpSequence, TheMainWindowComesBackWhereItWasLeft) {
  config.Store("ChkMain0", "1");
  // At the fixture's 15 twips per pixel these are 100 and 50 whole pixels, so the comparison in
  // twips loses nothing to rounding.
  config.Store("TxtMainX", "1500");
  config.Store("TxtMainY", "750");
  Start({});
  EXPECT_EQ(form1->LeftTwips(), 1500);
  EXPECT_EQ(form1->TopTwips(), 750);
  form1->SetLeftTwips(3000);
  form1->SetTopTwips(1200);
  QuitAll(p);
  EXPECT_EQ(config.Stored("TxtMainX"), QStringLiteral("3000"));
  EXPECT_EQ(config.Stored("TxtMainY"), QStringLiteral("1200"));
}

TEST_F(StartUpSequence, WithoutRememberingThePositionIsNotStored) {
  Start({});
  QuitAll(p);
  // Stored returns this text as its default for a key that does not exist, which tells a value
  // never written from an empty one.
  EXPECT_EQ(config.Stored("TxtMainX"), QStringLiteral("<absent>"));
}

}  // namespace
}  // namespace orb
