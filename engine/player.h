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

struct Player {
  PlayerState st;
  Windows win;
  Run run;
};

}  // namespace orb
