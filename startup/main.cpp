// The program: reads --help and --version, then creates the windows, installs the media command
// interpreter with the movie device, wires the windows and runs the start-up.
#include <cstdio>
#include <cstring>
#include <QApplication>

#include "engine/player.h"
#include "desktop/media_service.h"
#include "device/movie_device.h"
#include "mci/interpreter.h"
#include "mci/mci.h"
#include "platform/file_names.h"
#include "platform/quit_signals.h"
#include "shell/form1.h"
#include "shell/form2.h"
#include "startup/startup.h"

namespace {

constexpr const char* kVersion = "Orbelle Ver 2.30";

constexpr const char* kUsage =
    "Usage: orbelle [FILE...] [SWITCH...]\n"
    "\n"
    "Plays the movie files in turn, then waits. File names come first, each argument one name\n"
    "(blanks and case kept); the first argument that is a switch starts the switches. A switch is\n"
    "\"/WORD\" or \"--word\" in any case; its value follows after a blank (\"/SPEED 2000\",\n"
    "\"--speed=2000\"). Stored start-up settings are added behind the switches given here.\n"
    "\n"
    "Switches read before the movie opens:\n"
    "  /MODE n             style mode of the main window, 0 to 5\n"
    "  /ORBLPOSITION x.y   main window's left and top edges in pixels; LAST: at the right or\n"
    "                      bottom edge of the screen\n"
    "  /SPEED n            play speed in thousandths of normal (1 to 36000; 1000 is normal)\n"
    "  /SOFTMPEG           start with SoftMpeg ticked\n"
    "  /HARDMPEG           start with Hardware Mpeg ticked\n"
    "  /REPEAT             whole-movie repeat on\n"
    "  /CONTROL            show the control panel\n"
    "  /CAPTURE            show the capture window\n"
    "  /CLOSE              quit when play reaches the end of the last file\n"
    "  /FULLSCREEN         play full screen\n"
    "Switches read after the movie has opened:\n"
    "  /VIDEOPOSITION d    place of the video window as a numeric-keypad digit 1 to 9\n"
    "  /REVERSE            play backwards\n"
    "  /POSITION n         start at frame n; LAST: at the end\n"
    "  /A n                section mark A at frame n\n"
    "  /B n                section mark B at frame n (after A)\n"
    "  /STOP               do not start playing\n"
    "\n"
    "  --help              show this text\n"
    "  --version           show the version\n"
    "\n"
    "Environment: ORBELLE_DIALOGS=auto answers every message box at once and writes it to the\n"
    "standard error (for unattended runs).\n";

// --help and --version are answered without a window; returns true when one was.
bool AnswerInformationOption(int argc, char** argv) {
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--help") == 0) {
      std::fputs(kUsage, stdout);
      return true;
    }
    if (std::strcmp(argv[i], "--version") == 0) {
      std::puts(kVersion);
      return true;
    }
  }
  return false;
}

// The program places its windows at absolute places: X11 (also under XWayland) when there is a
// display and no platform was chosen.
void PreferX11(int argc, char** argv) {
  for (int i = 1; i < argc; ++i)
    if (std::strcmp(argv[i], "-platform") == 0) return;
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM") && !qEnvironmentVariableIsEmpty("DISPLAY"))
    qputenv("QT_QPA_PLATFORM", "xcb");
}

}  // namespace

int main(int argc, char** argv) {
  if (AnswerInformationOption(argc, argv)) return 0;
  PreferX11(argc, argv);
  QApplication app(argc, argv);
  app.setQuitOnLastWindowClosed(false);  // the run ends through QuitAll or the menu's Quit

  mci::Interpreter interpreter;
  dev::RegisterMovieDevice(interpreter);
  mci::SetBackend(&interpreter);
  if (qgetenv("ORBELLE_DIALOGS") == "auto") orb::InstallAutoDialogs();

  orb::Player player;
  player.run.LeaveEventLoop = true;
  player.study.DeviceLoops = true;     // the movie device goes round an A-B section by itself
  player.study.DeviceTimecode = true;  // and tells its frame rate and start timecode
  player.win.form1 = new orb::Form1();
  player.win.form2 = new orb::Form2();
  orb::WireWindows(player);
  orb::WireFileDrops(player);
  orb::WireMediaKeys(player);
  const auto mediaService = orb::StartMediaService(player);  // none without a session bus
  ui::RouteQuitSignals([&player] { orb::QuitAll(player); });  // kill, Ctrl+C, logout
  orb::StartUp(player, ui::ArgumentsFromBytes(argc, argv));  // names that are not UTF-8 kept whole
  const int status = app.exec();

  // Windows unloaded just before the end are deleted here, and any still alive, before the device.
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  delete player.win.form1;
  delete player.win.form2;
  interpreter.CloseAll();
  mci::SetBackend(nullptr);
  return status;
}
