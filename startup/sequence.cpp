// The start-up sequence, the playlist of the command line's files, and quitting.
#include <cmath>
#include <QCoreApplication>

#include "engine/engine.h"
#include "shell/form1.h"
#include "shell/form2.h"
#include "shell/shell.h"
#include "sidewindows/settings_keys.h"
#include "sidewindows/sidewindows.h"
#include "startup/startup.h"
#include "video/video.h"

namespace orb {

namespace {

void ClearGroup(ParseGroup& g) { g = ParseGroup{}; }

void SetBusy(Player& p, bool busy) {
  if (p.win.form1) p.win.form1->SetBusyCursor(busy);
}

// The file to open travels in File1's file name between reading the command line and opening.
QString File1Name(Player& p) { return p.win.form1 ? p.win.form1->File1.FileName : QString(); }

void SetFile1Name(Player& p, const QString& name) {
  if (p.win.form1) p.win.form1->File1.FileName = name;
}

// Opens File1's file and starts it as the switches say; a failed open of the command line's files
// ends the program with status 1. Returns false when the file did not open.
bool OpenAndStart(Player& p, ParseGroup& scratch) {
  p.st.MovieFileName = File1Name(p);
  SetBusy(p, true);
  scratch.OpenResult = OpenMovie(p, p.st.MovieFileName);
  if (scratch.OpenResult == 0) {
    if (p.run.FailedOpenQuits) {
      p.run.ExitStatus = 1;
      QuitAll(p);
    }
    return false;
  }
  QueryLength(p);
  ShowMovieWindow(p);
  ReadSwitches(p, scratch, SwitchStage::AfterOpen);
  if (FindSwitch(p.st.CmdLine, QStringLiteral("/STOP")) == 0) PlayMovie(p);
  SetBusy(p, false);
  return true;
}

// Reads the real command line and the stored preferences into the working command line and the
// file list. File names keep their case and may hold blanks and "/", so they stay out of the
// working command line: CmdLine and CmdOptions hold the switch part alone (the real switches,
// then the stored ones), in which every switch is searched; the names are kept whole in
// p.run.Files, and CmdFileList shows them joined by blanks.
void ReadCommandLine(Player& p, const QStringList& arguments) {
  const CommandLineParts parts = SplitArguments(arguments);
  p.run.Files = parts.files;
  p.st.CmdLine = TrimBlanks(parts.switches + SettingsToSwitches());
  p.st.CmdFileList = parts.files.join(QLatin1Char(' '));
  p.st.CmdOptions = p.st.CmdLine;
  if (parts.files.size() >= 2) p.st.PlaylistMode = 1;
  p.st.CmdCurrentFile = parts.files.value(p.st.PlaylistIndex - 1);
}

void SetStartValues(Player& p) {
  ClearGroup(p.st.Scratch.StartUp);
  p.st.CmdFileList.clear();
  p.st.CmdCurrentFile.clear();
  p.st.CmdOptions.clear();
  p.st.CmdLine.clear();
  p.st.DialAngle = float(std::atan(1.0));
  p.st.Stopped = 1;
  p.st.Speed = 1000;
  p.st.PlaylistIndex = 1;
}

// Unloads the menu form (once its menu has closed, when an item's command quits).
void UnloadForm2(Player& p) {
  Form2* f = p.win.form2;
  if (!f) return;
  p.win.form2 = nullptr;
  f->Unload();
}

// Unloads the main window, running its Unload step once.
void UnloadForm1(Player& p) {
  Form1* f = p.win.form1;
  if (!f) return;
  MainWindowUnload(p);
  p.win.form1 = nullptr;  // from here the window's own close handler sees it unloaded
  f->Timer1.SetEnabled(false);
  f->TimerJog.SetEnabled(false);
  f->TimerKoma.SetEnabled(false);
  f->close();
  f->deleteLater();
}

// The side windows come before the menu form and the main window, in the order settings, capture
// window, control panel, version, help; each writes its place as it unloads, when asked to.
void UnloadSideWindows(Player& p) {
  UnloadSettingWindow(p);
  UnloadCaptureWindow(p);
  UnloadControlPanel(p);
  UnloadVersionDialog(p);
  UnloadHelpWindow(p);
}

// No window is left: the run is over. The program leaves its event loop with the run's status.
void EndRun(Player& p) {
  p.run.Ended = true;
  if (!p.run.LeaveEventLoop || !QCoreApplication::instance()) return;
  const int status = p.run.ExitStatus;
  QMetaObject::invokeMethod(
      QCoreApplication::instance(), [status] { QCoreApplication::exit(status); },
      Qt::QueuedConnection);
}

}  // namespace

void InitDefaults(Player& p) {
  p.st.ScrollWidthIndex = 1;
  p.st.SpeedScroll = 100;
  p.st.SoftMpeg = 0;
  p.st.HardMpeg = 0;
}

void StartUp(Player& p, const QStringList& arguments) {
  if (p.win.form1) p.win.form1->EnsureLoaded();  // the layout's first touch loads the window
  InitialLayout(p);
  InitDefaults(p);
  if (p.win.form1) p.win.form1->show();
  SetStartValues(p);
  ReadCommandLine(p, arguments);
  SetFile1Name(p, p.st.CmdCurrentFile);
  ReadSwitches(p, p.st.Scratch.StartUp, SwitchStage::BeforeOpen);
  if (File1Name(p).isEmpty()) return;  // no file: the player waits with no movie
  OpenAndStart(p, p.st.Scratch.StartUp);
}

// A file of a dropped list that does not open is passed over for the next one.
void OpenNextPlaylistEntry(Player& p) {
  for (;;) {
    ParseGroup& scratch = p.st.Scratch.NextEntry;
    ClearGroup(scratch);
    p.st.CmdCurrentFile = p.run.Files.value(p.st.PlaylistIndex - 1);
    p.st.CmdLine = p.st.CmdOptions;
    const bool usedUp = p.st.CmdCurrentFile.isEmpty();
    if (usedUp && p.st.PlaylistMode == 1 && FindSwitch(p.st.CmdLine, QStringLiteral("/CLOSE")) != 0) {
      QuitAll(p);
      return;
    }
    SetFile1Name(p, p.st.CmdCurrentFile);
    if (p.win.form1) {
      p.win.form1->Label3.SetCaption(p.st.CmdCurrentFile);
      p.win.form1->Label4.SetCaption(p.st.CmdCurrentFile);
    }
    ReadNextEntrySwitches(p, scratch);
    if (usedUp) return;  // the list is used up: the player waits with no movie
    if (OpenAndStart(p, scratch) || p.run.FailedOpenQuits || p.run.Ended) return;
    p.st.PlaylistIndex += 1;
  }
}

void QuitAll(Player& p) {
  for (int round = 0; round < 2; ++round) {
    UnloadSideWindows(p);
    UnloadForm2(p);
    UnloadForm1(p);
  }
  EndRun(p);
}

void MenuEnd(Player& p) {
  UnloadSideWindows(p);
  UnloadForm1(p);
  UnloadForm2(p);
  EndRun(p);
}

void MainWindowLoad(Player& p) {
  Form1* f = p.win.form1;
  if (!f || !StoredReadsAs(QStringLiteral("ChkMain0"), 1)) return;
  PlaceAtRememberedPosition(*f);
}

void MainWindowUnload(Player& p) {
  if (p.st.FileOpen == 1) CloseMovie(p);
  Form1* f = p.win.form1;
  if (!f || !StoredReadsAs(QStringLiteral("ChkMain0"), 1)) return;
  WriteStored(QStringLiteral("TxtMainX"), QString::number(float(f->LeftTwips())));
  WriteStored(QStringLiteral("TxtMainY"), QString::number(float(f->TopTwips())));
}

}  // namespace orb
