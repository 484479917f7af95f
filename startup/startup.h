// Start-up, the command line, the playlist and quitting, by file.
#pragma once

#include <cstdint>
#include <memory>
#include <QString>
#include <QStringList>

#include "engine/player.h"

namespace desk {
class MediaService;
}

namespace orb {

class FormControl;
class FormPicture;

// text.cpp: the text helpers of the switch grammar.
QString FileListPart(const QString& text);
QString SwitchPart(const QString& text);
QString NthToken(QString& list, const QString& separator, int16_t n);
QString NthField(const QString& text, int16_t n, const QString& separator);
QString TrimBlanks(const QString& text);  // removes leading and trailing blanks (only ' ')

// switches.cpp: reading the switches, and the stored preferences as switches.
QString SettingsToSwitches();

// When a switch is read: before the open of the first file, or after a successful open.
enum class SwitchStage { BeforeOpen, AfterOpen };

// The command line split into its two parts. Each argument is one token: the arguments before the
// first switch argument are file names, each one whole; that argument and all after it, joined by
// blanks, are the switch part ("--word" and "--word=value" written as "/word" and "/word value").
struct CommandLineParts {
  QStringList files;
  QString switches;
};
CommandLineParts SplitArguments(const QStringList& arguments);
// "/" (or "--") and a switch word in any case, the word ending at the end or at a non-letter.
bool IsSwitchArgument(const QString& argument);

// 1-based position of a switch word ("/SPEED") in a text, ignoring case, where the word is not
// followed by a letter; 0 when absent.
int FindSwitch(const QString& text, const QString& word);
// Finds a switch and its value in `cmdLine`, keeping the steps in `scratch`; returns the value
// (empty when the switch is absent or has none). Marks ("/A", "/B") read six untrimmed characters.
QString ReadSwitchValue(const QString& cmdLine, const QString& word, ParseGroup& scratch);
// Reads a value as a number the way a switch does: a leading number after blanks; false if none.
bool ReadSwitchNumber(const QString& value, double& number);

// Reads the switches of a stage from p.st.CmdLine and applies them, in the order of the table.
// Reading after an open ends early when mark A is refused ("/B" is then skipped).
void ReadSwitches(Player& p, ParseGroup& scratch, SwitchStage stage);
// Reads again the switches that act for every entry of the file list ("/SPEED", "/REPEAT", "/CLOSE").
void ReadNextEntrySwitches(Player& p, ParseGroup& scratch);

// sequence.cpp: the start-up sequence, the playlist and quitting.
// `arguments`: the command-line arguments after the program's name.
void StartUp(Player& p, const QStringList& arguments);
void InitDefaults(Player& p);
void OpenNextPlaylistEntry(Player& p);
void QuitAll(Player& p);
void MenuEnd(Player& p);  // MnuEnd
void MainWindowLoad(Player& p);    // Form1's Load: the remembered position
void MainWindowUnload(Player& p);  // Form1's Unload: close the movie, remember the position

// wiring.cpp: the composition root's wiring of the windows' events to the operations.
void WireWindows(Player& p);       // Form1's controls, timers, Load and Unload; Form2's menu
void WireControlPanel(Player& p, FormControl& f);  // the control panel's events, when it is created
void WireCaptureWindow(Player& p, FormPicture& f);  // the capture window's events, when it is created

// desktop.cpp: the player on the desktop. Files dropped on the main window play as a new file list
// with the switches of the start (a file that does not open shows the failure boxes and the list
// goes on); the session bus's media-player service drives the player as the panel does.
void PlayDroppedFiles(Player& p, const QStringList& files, const QStringList& others);
void WireFileDrops(Player& p);  // the main window takes dropped files
void WireMediaKeys(Player& p);  // the media keys, while a window of the player has the focus
// The device's video window passes its keys to the main window's handler; its wheel steps frames.
void WireVideoWindowInput(Player& p);
// The service, registered on the session bus while it lives; null without a session bus.
std::unique_ptr<desk::MediaService> StartMediaService(Player& p);
// A frame's start in microseconds at a frame rate, and back to the nearest frame (0 without a rate).
int64_t FrameToMicroseconds(int32_t frame, double fps);
int32_t MicrosecondsToFrame(int64_t us, double fps);
// The windows made when first shown are wired as they are made.
void WireHelpWindow(Player& p, Form3& f);
void WireVersionDialog(Player& p, Form4& f);
void WireSettingWindow(Player& p, FormSetting& f);

// auto_dialogs.cpp: the dialog layer of an unattended run (ORBELLE_DIALOGS=auto): every message
// box is answered at once and written to the standard error, every file dialog is cancelled.
void InstallAutoDialogs();

}  // namespace orb
