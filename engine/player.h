// The context every operation receives: the one state record and the windows that exist.
#pragma once

#include <QStringList>

#include "engine/player_state.h"

namespace orb {

class Form1;
class Form2;
class FormControl;
class FormPicture;
class Form3;
class Form4;
class FormSetting;

// The windows of the run. A pointer is null while its window does not exist (before StartUp and
// after QuitAll has unloaded it); handlers that let events run check it before they go on.
struct Windows {
  Form1* form1 = nullptr;  // the main window
  Form2* form2 = nullptr;  // the menu form, never shown
  FormControl* formControl = nullptr;  // the control panel, while loaded
  FormPicture* formPicture = nullptr;  // the capture window, while loaded
  Form3* form3 = nullptr;  // the help window, while loaded
  Form4* form4 = nullptr;  // the version dialog, while loaded
  FormSetting* formSetting = nullptr;  // the settings window, while loaded
};

// The run as the start-up read it, and how it ends. File names may hold blanks, so the list of
// the command line's files is kept here whole; CmdFileList holds the same names joined by blanks.
struct Run {
  QStringList Files;          // the command line's file names, in order, each one whole
  int ExitStatus = 0;         // the program's exit status: 1 once an open has failed
  // A failed open of the file list ends the program (the command line's list); a list of files
  // dropped on the window goes on with its next file instead.
  bool FailedOpenQuits = true;
  bool Ended = false;         // QuitAll or MnuEnd has unloaded the windows: the run is over
  bool LeaveEventLoop = false;  // set by the program: the end also leaves the application's loop
};

struct TimecodeRate {
  int fps = 25;       // nominal frames a second: 30 for 29.97
  bool drop = false;  // drop-frame counting (29.97, 59.94)
};

// The study view's additions: what the movie device can do beyond the commands of the panel.
struct Study {
  // The device goes round an A-B section itself when told it ("set MovieFile loop from A to B"):
  // the last frame shown before the turn is B and the next is A. Without it the poll keeps play
  // inside the section.
  bool DeviceLoops = false;
  bool SectionTold = false;  // the device was told a section and not yet that it is gone
  // The device tells its frame rate and start timecode: the "Frame" label then offers a third
  // form, the timecode (Frame, Time, TC, Frame again). Without it the label keeps its two.
  bool DeviceTimecode = false;
  bool ShowTimecode = false;   // the position display shows timecodes (ShowTime is then 0)
  TimecodeRate Rate;           // the open movie's, read when the timecode form shows
  int64_t StartFrame = 0;      // its first frame's timecode, counted in frames
  double Fps = 0;              // its frames a second (0: not told)
  int16_t Facts = 0;           // frame facts on the picture: 0 none, 1 on the screen, 2 in captures too
  // The device tells when a big file's frame count, estimated at its open while the rest of the
  // file is read in the background, is final ("status MovieFile final length"). The poll then
  // asks until it is, and takes it as the length.
  bool DeviceFinalLength = false;
  bool LengthFinal = true;     // the open movie's length is the device's final count
};

struct Player {
  PlayerState st;
  Windows win;
  Run run;
  Study study;
};

}  // namespace orb
