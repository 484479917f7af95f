/*
 * Checks how a movie is opened, shown and closed by comparing the exact command strings the engine
 * sends to a recording backend, then the player state and panel controls left behind. The
 * constructor scripts the device's answers before a test body runs, and a test scripts its own
 * answer over one of them where it needs another device. Open() puts the path in the player state
 * and opens it; QueryLength, ShowMovieWindow and PlayMovie follow in that order where a test needs
 * a running movie. Expected sizes are derived from the real screen, so they hold at any
 * resolution. The last test stands outside the fixture because it needs windows that can be
 * deleted while it runs.
 */
#include "tests/engine/engine_fixture.h"

#include <QCoreApplication>
#include <QDir>
#include <QEvent>
#include <QPointer>

#include "mci/errors.h"
#include "platform/screen.h"

namespace orb {
namespace {

// The fixed text of the last box after a failed open. It is compared whole, in the fixture and in
// the dialog failure test alike.
const QString kOpenFailed = QStringLiteral("コマンドラインが不正です。指定されたファイルのOPENが不可能です。byORBL");

// GoogleTest builds a new fixture for each test, so scripted answers, sent commands and player
// state do not carry over from one test to the next.
class OpenClose : public testing::PlayerFixture {
 protected:
  OpenClose() {
    // The screen size is given in twips and the movie commands count pixels, hence the division:
    // at 15 twips a pixel, 28800 twips are 1920 pixels.
    screenW = ui::ScreenWidthTwips() / ui::TwipsPerPixelX();
    screenH = ui::ScreenHeightTwips() / ui::TwipsPerPixelY();
    // A window 100 pixels narrower and 60 lower than the screen: centred at 50, 30.
    windowAnswer = QStringLiteral("7 9 %1 %2").arg(screenW - 100).arg(screenH - 60);
    // The position 7 9 must not turn up in the placing command, which is worked out from the size
    // alone.
    rec.Answer(QStringLiteral("where MovieFile window "), windowAnswer);
    // The source is 8 pixels narrower (108 - 100) and 42 lower (102 - 60) than the window. Those
    // differences are the frame extras a later test expects.
    rec.Answer(QStringLiteral("where MovieFile source max "),
               QStringLiteral("0 0 %1 %2").arg(screenW - 108).arg(screenH - 102));
    rec.Answer(QStringLiteral("status MovieFile Left volume"), QStringLiteral("600.9"));
    rec.Answer(QStringLiteral("status MovieFile Right volume"), QStringLiteral("400"));
    rec.Answer(QStringLiteral("status MovieFile length"), QStringLiteral("750"));
  }
  // Half of the 100 and 60 pixels left over gives 50 and 30 on any screen. Commands are compared
  // as whole strings, so the doubled blanks and the trailing one count too.
  QString CenteredPut() const {
    return QStringLiteral("put MovieFile window at  50  30 %1 %2 wait ")
        .arg(SignedText(screenW - 100), SignedText(screenH - 60));
  }
  // Stores the path first and passes that same field on. The result is 1 when the movie opened and
  // 0 when the device refused it.
  int16_t Open(const QString& path) {
    p.st.MovieFileName = path;
    return OpenMovie(p, p.st.MovieFileName);
  }

  int32_t screenW = 0, screenH = 0;
  QString windowAnswer;
};

// The reverse query comes straight after the open because its answer can change the movie's kind,
// and the kind decides whether the exact seek and the speed are sent. The speed matches the 1000
// the fixture puts in the state.
TEST_F(OpenClose, OpenAnAviSendsTheFullSequenceInOrder) {
  ASSERT_EQ(Open(QStringLiteral("/home/me/My Movies/clip one.avi")), 1);
  EXPECT_EQ(rec.Sent(), (QStringList{
                            "open \"/home/me/My Movies/clip one.avi\" alias MovieFile style overlapped",
                            "capability MovieFile can reverse",
                            "set MovieFile seek exactly on",
                            "where MovieFile window ",
                            "where MovieFile source max ",
                            "status MovieFile Left volume",
                            "status MovieFile Right volume",
                            "where MovieFile window ",
                            CenteredPut(),
                            "set MovieFile speed 1000",
                        }));
}

// The path travels as one quoted name, its quotes doubled, whatever it holds.
TEST_F(OpenClose, OpenQuotesThePathWithItsQuotesDoubled) {
  // The third and fourth names hold words of the command language itself (alias, type, wait, to).
  // They must stay inside the quotes, or they would read as parameters of the open.
  const struct {
    QString path, sent, shown;
  } cases[] = {
      {"/films/a \"b\" c.avi", "open \"/films/a \"\"b\"\" c.avi\" alias MovieFile style overlapped", "a \"b\" c.avi"},
      {"/films/\"\".avi", "open \"/films/\"\"\"\".avi\" alias MovieFile style overlapped", "\"\".avi"},
      {"/films/x alias y type z.avi", "open \"/films/x alias y type z.avi\" alias MovieFile style overlapped", "x alias y type z.avi"},
      {"/films/-wait to end.avi", "open \"/films/-wait to end.avi\" alias MovieFile style overlapped", "-wait to end.avi"},
      {"/映画/日本語.avi", "open \"/映画/日本語.avi\" alias MovieFile style overlapped", "日本語.avi"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.path.toStdString());
    // Drops the commands of the case before, its close included, so that front() is this case's
    // open.
    rec.Clear();
    ASSERT_EQ(Open(c.path), 1);
    ASSERT_FALSE(rec.Sent().isEmpty());
    EXPECT_EQ(rec.Sent().front(), c.sent);
    EXPECT_EQ(f.Label4.Caption(), c.shown);
    CloseMovie(p);
  }
}

TEST_F(OpenClose, OpenKeepsSizesVolumesAndLightsThePanel) {
  ASSERT_EQ(Open(QStringLiteral("/home/me/clip.Avi")), 1);
  EXPECT_EQ(p.st.DeviceKind, QStringLiteral("AVI"));
  EXPECT_EQ(p.st.WinWidth, screenW - 100);
  EXPECT_EQ(p.st.WinHeight, screenH - 60);
  EXPECT_EQ(p.st.SourceWidth, screenW - 108);
  // The window's width less the source's: (screenW - 100) - (screenW - 108) = 8. The height gives
  // 42 in the same way.
  EXPECT_EQ(p.st.FrameExtraX, 8);
  EXPECT_EQ(p.st.FrameExtraY, 42);
  EXPECT_EQ(p.st.SysVolLeft, 600);  // the fraction is dropped
  EXPECT_EQ(p.st.VolLeft, 600);
  EXPECT_EQ(p.st.SysVolRight, 400);
  EXPECT_EQ(p.st.VolRight, 400);
  EXPECT_EQ(p.st.FileOpen, 1);
  EXPECT_EQ(p.st.Stopped, 1);  // opening does not touch it
  EXPECT_EQ(f.Label4.Caption(), QStringLiteral("clip.Avi"));
  EXPECT_EQ(f.Label3.Caption(), QStringLiteral("clip.Avi"));
  EXPECT_EQ(f.File1.InitDir, QStringLiteral("/home/me"));
  // The lit shades. The close test expects darker ones on the same labels: 0xFF00 falls to 0x4000
  // and, for the volumes, 0xFF to 0x80.
  EXPECT_EQ(f.Label5.ForeColor(), 0x0000FF00u);
  EXPECT_EQ(f.Label6.ForeColor(), 0x0000FF00u);
  EXPECT_EQ(f.LblVolLeft.ForeColor(), 0x000000FFu);
  EXPECT_EQ(f.LblVolRight.ForeColor(), 0x000000FFu);
  EXPECT_TRUE(Shows(f.ImageCapture, f.ImgCaptureOn));
  EXPECT_TRUE(Shows(f.Image7, f.ImgAllOn));
  EXPECT_FLOAT_EQ(f.PicVol.ScaleWidth(), 1000);
  EXPECT_FLOAT_EQ(f.PicVol.ScaleHeight(), 150);
  EXPECT_TRUE(f2.MnuProperty->isEnabled());
}

// No answer to the reverse query is scripted here, so the extension alone decides. With a "true"
// the same extension would become an AVI, as the next test shows.
TEST_F(OpenClose, MpegGetsNeitherExactSeekNorSpeed) {
  ASSERT_EQ(Open(QStringLiteral("/v/clip.mpg")), 1);
  EXPECT_EQ(p.st.DeviceKind, QStringLiteral("MPG"));
  EXPECT_EQ(rec.Count(QStringLiteral("set MovieFile seek exactly on")), 0);
  EXPECT_EQ(rec.Count(QStringLiteral("set MovieFile speed 1000")), 0);
}

// A device that plays a movie backward gives it the AVI functions whatever its extension; any
// other answer (a sound file, a device that cannot say) keeps the extension's kind.
TEST_F(OpenClose, ADeviceThatCanReverseMakesTheMovieAnAvi) {
  // A code other than 0 makes the query fail, and then even "true" is ignored: the .mov stays MOV.
  // "TRUE " shows that case and a trailing blank do not matter, "trueish" that the whole word must
  // match, and the last row that "false" does not take the kind from a real .avi.
  struct Case {
    const char* path;
    const char* answer;
    uint32_t code;
    const char* kind;
  } cases[] = {
      {"/v/clip.mp4", "true", 0, "AVI"},         {"/v/clip.mkv", "TRUE ", 0, "AVI"},
      {"/v/clip.mpg", "true", 0, "AVI"},         {"/v/song.wav", "false", 0, "WAV"},
      {"/v/clip.mpg", "", 0, "MPG"},             {"/v/clip.mov", "true", mci::kBadParameter, "MOV"},
      {"/cd/track01.cda", "trueish", 0, "CDA"},  {"/v/clip.avi", "false", 0, "AVI"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path + std::string(" ") + c.answer);
    // Clears the sent commands but not the scripted answers: the later cases still expect the
    // window to be placed from the constructor's sizes. The movie of the case before is still
    // open, and the expected list begins with the new open, with no close ahead of it.
    rec.Clear();
    rec.Answer(QStringLiteral("capability MovieFile can reverse"), QString::fromUtf8(c.answer), c.code);
    const QString path = QString::fromUtf8(c.path);
    ASSERT_EQ(Open(path), 1);
    EXPECT_EQ(p.st.DeviceKind, QString::fromUtf8(c.kind));
    const bool avi = p.st.DeviceKind == QStringLiteral("AVI");
    const QStringList head{"open \"" + path + "\" alias MovieFile style overlapped",
                           "capability MovieFile can reverse"};
    EXPECT_EQ(rec.Sent().mid(0, 2), head);
    // value() gives an empty string when the list is too short, so a missing command fails the
    // comparison instead of reading past the end.
    EXPECT_EQ(rec.Sent().value(2), avi ? QStringLiteral("set MovieFile seek exactly on")
                                       : QStringLiteral("where MovieFile window "));
    EXPECT_EQ(rec.Sent().last(), avi ? QStringLiteral("set MovieFile speed 1000") : CenteredPut());
    EXPECT_TRUE(dialogs.shown.empty()) << "a query shows no box";
  }
}

TEST_F(OpenClose, LongNameShowsItsLastFiftyCharacters) {
  // 64 characters in all, so the label keeps the last 46 letters and ".avi".
  const QString name = QString(60, u'n') + QStringLiteral(".avi");
  ASSERT_EQ(Open(QStringLiteral("/m/") + name), 1);
  EXPECT_EQ(f.Label4.Caption(), name.right(50));
  EXPECT_EQ(f.Label4.Caption().size(), 50);
}

TEST_F(OpenClose, DeviceWithoutAWindowReadsZeroSizesAndIsNotPlaced) {
  // These replace the constructor's answers. An empty answer and one that is not numbers must both
  // read as zero sizes, and a window of no size gets no put command.
  rec.Answer(QStringLiteral("where MovieFile window "), QString());
  rec.Answer(QStringLiteral("where MovieFile source max "), QStringLiteral("error"));
  ASSERT_EQ(Open(QStringLiteral("/cd/track01.cda")), 1);
  EXPECT_EQ(p.st.WinWidth, 0);
  EXPECT_EQ(p.st.SourceHeight, 0);
  EXPECT_EQ(p.st.FrameExtraX, 0);
  for (const QString& c : rec.Sent()) EXPECT_FALSE(c.startsWith(QStringLiteral("put "))) << c.toStdString();
  rec.Clear();
  QueryLength(p);
  ShowMovieWindow(p);
  // The .cda kind also keeps ShowMovieWindow from sending its realize and window commands, yet the
  // length still reaches the panel.
  EXPECT_EQ(rec.Sent(), (QStringList{"status MovieFile length"}));
  EXPECT_EQ(f.Text2.Text(), QStringLiteral("750"));
}

TEST_F(OpenClose, FailedOpenShowsThreeBoxesAndChangesNothing) {
  const QString path = QStringLiteral("/nowhere/missing.avi");
  // The failure is tied to the complete command text, so it must be written with the same quoting
  // the open uses.
  rec.Fail(QStringLiteral("open \"/nowhere/missing.avi\" alias MovieFile style overlapped"), mci::kFileNotFound);
  f.SetBusyCursor(true);
  EXPECT_EQ(Open(path), 0);
  // The refused open is the only command: no capability, size or volume query follows it.
  EXPECT_EQ(rec.Sent().size(), 1);
  EXPECT_EQ(p.st.FileOpen, 0);
  EXPECT_TRUE(p.st.DeviceKind.isEmpty());
  EXPECT_TRUE(f.Label4.Caption().isEmpty());
  ASSERT_EQ(dialogs.shown.size(), 3u);
  EXPECT_TRUE(dialogs.shown[0].deviceError);
  EXPECT_FALSE(dialogs.shown[1].deviceError);
  EXPECT_EQ(dialogs.shown[1].text, mci::ErrorText(mci::kFileNotFound));  // the real reason
  EXPECT_EQ(dialogs.shown[1].icon, ui::Icon::Exclamation);
  EXPECT_EQ(dialogs.shown[2].text, kOpenFailed);
  EXPECT_EQ(dialogs.shown[2].icon, ui::Icon::Exclamation);
  EXPECT_FALSE(f2.MnuProperty->isEnabled());
}

TEST_F(OpenClose, ShowMovieWindowShowsLengthAndTheWindow) {
  // Sets the state alone and sends nothing, so the recorder holds just what ShowMovieWindow sends.
  Opened(750);
  ShowMovieWindow(p);
  EXPECT_EQ(rec.Sent(), (QStringList{"realize MovieFile normal", "window MovieFile state show"}));
  EXPECT_EQ(f.Text2.Text(), QStringLiteral("750"));
  // The kind is compared without regard to case, so none of the three spellings sends a window
  // command.
  for (const char* kind : {"CDA", "Cda", "cda"}) {
    rec.Clear();
    p.st.DeviceKind = QString::fromUtf8(kind);
    ShowMovieWindow(p);
    EXPECT_TRUE(rec.Sent().isEmpty()) << kind;
  }
}

TEST_F(OpenClose, CloseWhilePlayingRestoresVolumesAndDarkensThePanel) {
  ASSERT_EQ(Open(QStringLiteral("/m/a.avi")), 1);
  QueryLength(p);
  ShowMovieWindow(p);
  PlayMovie(p);
  // Differs from the 600 read at the open, which tells the two apart: the close must send back the
  // device's own volume, not the player's current one.
  p.st.VolLeft = 100;
  p.st.MarkASet = 1;
  p.st.MarkBSet = 1;
  p.st.SectionRepeat = 1;
  rec.Reset();
  // Position 10 lies before the section of 20 to 30 while the repeat is on, which is why the
  // expected list holds a play from 20 to 30 between the volumes and the close.
  rec.Answer(QStringLiteral("status MovieFile position"), QStringLiteral("10"));  // outside the section
  p.st.MarkA = 20;
  p.st.MarkB = 30;
  CloseMovie(p);
  EXPECT_EQ(rec.Sent(), (QStringList{
                            "stop MovieFile",
                            "status MovieFile position",
                            "setaudio MovieFile left volume to 600 wait ",
                            "setaudio MovieFile right volume to 400 wait ",
                            "status MovieFile position",
                            "play MovieFile from 20 to 30",
                            "close MovieFile wait",
                        }));
  EXPECT_EQ(p.st.FileOpen, 0);
  EXPECT_EQ(p.st.Stopped, 0);
  // Closing ends the repeat, but the two mark flags checked next stay set.
  EXPECT_EQ(p.st.SectionRepeat, 0);
  EXPECT_EQ(p.st.MarkASet, 1);
  EXPECT_EQ(p.st.MarkBSet, 1);
  EXPECT_TRUE(f.Label3.Caption().isEmpty());
  EXPECT_TRUE(f.Label4.Caption().isEmpty());
  EXPECT_TRUE(f.Text1.Text().isEmpty());
  EXPECT_TRUE(f.Text2.Text().isEmpty());
  EXPECT_EQ(f.Label5.ForeColor(), 0x00004000u);
  EXPECT_EQ(f.Label8.ForeColor(), 0x00008080u);
  EXPECT_EQ(f.Label10.ForeColor(), 0x00008080u);
  EXPECT_EQ(f.Label9.ForeColor(), 0x00404000u);
  EXPECT_EQ(f.LblVolLeft.ForeColor(), 0x00000080u);
  EXPECT_EQ(f.LblVolRight.ForeColor(), 0x00000080u);
  EXPECT_TRUE(Shows(f.ImageCapture, f.ImgCaptureOff));
  EXPECT_TRUE(Shows(f.Image7, f.ImgAllOff));
  EXPECT_FALSE(f2.MnuProperty->isEnabled());
}

TEST_F(OpenClose, CloseWithoutAMovieSendsNothing) {
  CloseMovie(p);
  EXPECT_TRUE(rec.Sent().isEmpty());
  EXPECT_EQ(p.st.Stopped, 1);
}

// The caption serves as a marker: closing a movie empties it, so its survival shows that neither 2
// nor -1 was taken for the closed state.
TEST_F(OpenClose, ControlsActiveIgnoresOtherStates) {
  f.Label4.SetCaption(QStringLiteral("x"));
  SetControlsActive(p, 2);
  SetControlsActive(p, -1);
  EXPECT_EQ(f.Label4.Caption(), QStringLiteral("x"));
}

TEST_F(OpenClose, DialogOpensTheChosenFileAndPlays) {
  dialogs.QueueAnswer(QStringLiteral("/films/b.avi"));
  OpenFromDialog(p);
  ASSERT_EQ(dialogs.asked.size(), 1u);
  EXPECT_FALSE(dialogs.asked[0].save);
  // The filter is a run of description and pattern pairs parted by bars, four here, with
  // semicolons between the patterns of one pair.
  EXPECT_EQ(dialogs.asked[0].filter,
            QStringLiteral("ORBLFiles(Avi,Mpeg)|*.avi;*.mpg;*.mps;*.mpv;*.vbs;*.mpeg;*.mpe;*.m1v;*.m2v;"
                           "*.vob;*.mp4;*.m4v;*.mov;*.qt;*.3gp;*.3g2;*.mkv;*.webm;*.wmv;*.asf;*.ts;*.m2ts;"
                           "*.mts;*.flv;*.ogv;*.dv;*.mxf;*.wav;*.mp3;*.ogg;*.oga;*.opus;*.flac;*.m4a;*.aac;"
                           "*.wma;*.aif;*.aiff;*.mka;*.ac3|Video for Windows(*.avi)|*.avi|"
                           "MPEG Player|*.mpg;*.mps;*.mpv;*.vbs|その他|*.*"));
  EXPECT_EQ(p.st.MovieFileName, QStringLiteral("/films/b.avi"));
  EXPECT_EQ(p.st.FileOpen, 1);
  EXPECT_EQ(p.st.TotalLength, 750);
  EXPECT_EQ(p.st.Stopped, 0);
  // Only the end of the list is compared, since the open sequence before it has its own test. The
  // length must be read before the window is shown, and the play comes last.
  const QStringList tail = rec.Sent().mid(rec.Sent().size() - 4);
  EXPECT_EQ(tail, (QStringList{"status MovieFile length", "realize MovieFile normal", "window MovieFile state show",
                               "play MovieFile "}));
  EXPECT_EQ(f.File1.InitDir, QStringLiteral("/films"));

  // The next dialog starts in the movie's folder.
  OpenFromDialog(p);
  ASSERT_EQ(dialogs.asked.size(), 2u);
  EXPECT_EQ(dialogs.asked[1].initialFolder, QStringLiteral("/films"));
  EXPECT_TRUE(dialogs.asked[1].fileName.isEmpty());
}

// No answer is queued, which counts as a cancelled dialog. The movie that was playing is closed
// all the same, and the empty name never reaches the device as an open.
TEST_F(OpenClose, CancellingTheDialogLeavesNoMovieOpen) {
  ASSERT_EQ(Open(QStringLiteral("/m/a.avi")), 1);
  PlayMovie(p);
  rec.Clear();
  OpenFromDialog(p);
  EXPECT_EQ(p.st.FileOpen, 0);
  EXPECT_EQ(rec.Sent().last(), QStringLiteral("close MovieFile wait"));
  EXPECT_EQ(dialogs.asked.size(), 1u);
  EXPECT_EQ(rec.Count(QStringLiteral("open \"\" alias MovieFile style overlapped")), 0);
}

TEST_F(OpenClose, VideoPropertiesOnlyWithAMovie) {
  ShowVideoProperties(p);
  EXPECT_TRUE(rec.Sent().isEmpty());
  Opened();
  ShowVideoProperties(p);
  EXPECT_EQ(rec.Sent(), (QStringList{"configure MovieFile"}));
}

// The expected extension is in capitals and cut to three characters, so "mpeg" gives "MPE". Only a
// dot after the last slash counts: "/home/me.d/clip" has no extension, and "archive.tar.gz" gives
// "GZ". A file in the root keeps "/" as its folder.
struct PathCase {
  const char* path;
  const char* folder;  // nullptr: the current folder
  const char* name;
  const char* extension;
};

TEST_F(OpenClose, PathFunctionsSplitAtTheLastSlash) {
  const PathCase cases[] = {
      {"/home/me/clip.avi", "/home/me", "clip.avi", "AVI"},
      {"/home/me/clip.Avi", "/home/me", "clip.Avi", "AVI"},
      {"/home/me/clip.mpeg", "/home/me", "clip.mpeg", "MPE"},
      {"/home/me.d/clip", "/home/me.d", "clip", ""},
      {"/a.b/c.d/x.mp", "/a.b/c.d", "x.mp", "MP"},
      {"/root.avi", "/", "root.avi", "AVI"},
      {"clip.avi", nullptr, "clip.avi", "AVI"},
      {"/x/archive.tar.gz", "/x", "archive.tar.gz", "GZ"},
      {"/x/trailing.", "/x", "trailing.", ""},
  };
  for (const PathCase& c : cases) {
    QString path = QString::fromUtf8(c.path);
    p.st.MovieFileName = path;
    const QString folder = c.folder ? QString::fromUtf8(c.folder) : QDir::currentPath();
    EXPECT_EQ(FolderOfPath(path), folder) << c.path;
    EXPECT_EQ(FileNameOfPath(p, path), QString::fromUtf8(c.name)) << c.path;
    // FileNameOfPath also sets the file box's folder as a side effect, so this check has to follow
    // the call above.
    EXPECT_EQ(f.File1.InitDir, folder) << c.path;
    EXPECT_EQ(ExtensionOfPath(path), QString::fromUtf8(c.extension)) << c.path;
  }
}

}  // namespace
}  // namespace orb

namespace orb {
namespace {

// A failed open from the dialog ends the run, which unloads the windows: they are the test's own.
TEST(OpenFromDialogFailure, ShowsTheBoxesThenQuits) {
  // Locals are destroyed in reverse order, so the scoped backend and dialogs go before the objects
  // they refer to.
  mci::Recorder rec;
  mci::ScopedBackend use(&rec);
  ui::ScriptedDialogs dialogs;
  ui::ScopedDialogs useDialogs(dialogs);
  Player p;
  // Made with new because ending the run deletes the window; a fixture member would then be
  // destroyed twice. The QPointer turns null by itself when that happens.
  QPointer<Form1> form1 = new Form1;
  p.win.form1 = form1;
  p.win.form2 = new Form2;
  dialogs.QueueAnswer(QStringLiteral("/gone/x.avi"));
  rec.Fail(QStringLiteral("open \"/gone/x.avi\" alias MovieFile style overlapped"), mci::kFileNotFound);
  OpenFromDialog(p);
  // Messages() leaves out the device error box, which is counted on its own below: together they
  // are the three boxes of the fixture's failure test.
  ASSERT_EQ(dialogs.Messages().size(), 2u);
  EXPECT_EQ(dialogs.Messages()[1], kOpenFailed);
  EXPECT_EQ(dialogs.DeviceErrors().size(), 1u);
  EXPECT_EQ(p.st.FileOpen, 0);
  EXPECT_TRUE(p.run.Ended);
  EXPECT_EQ(p.run.ExitStatus, 1);
  EXPECT_EQ(p.win.form1, nullptr);
  EXPECT_EQ(rec.Count(QStringLiteral("status MovieFile length")), 0);
  // A deferred deletion waits for an event loop, and none runs here. Sending the posted delete
  // events by hand makes it happen before the pointer is checked.
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_TRUE(form1.isNull());
}

}  // namespace
}  // namespace orb
