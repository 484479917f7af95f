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
#include "startup/language.h"
#include "startup/startup.h"

namespace {

constexpr const char* kVersion = "Orbelle Ver 2.30";

// The --help text; its source is Japanese like every other text, the English translation beside it.
constexpr const char* kUsage = QT_TRANSLATE_NOOP("Usage",
    "使い方: orbelle [FILE...] [SWITCH...]\n"
    "\n"
    "動画ファイルを順に再生し、その後は待機します。ファイル名が先に来ます。引数ひとつがファイル名\n"
    "ひとつです（空白も大文字小文字もそのまま）。最初のスイッチの引数からがスイッチです。スイッチは\n"
    "\"/WORD\" または \"--word\" で、大文字小文字は問いません。値は空白の後に続けます（\"/SPEED 2000\"、\n"
    "\"--speed=2000\"）。保存された起動時の設定は、ここで指定したスイッチの後ろに加えられます。\n"
    "\n"
    "動画を開く前に読むスイッチ:\n"
    "  /MODE n             メインウィンドウのスタイルモード（0～5）\n"
    "  /ORBLPOSITION x.y   メインウィンドウの左端と上端（ピクセル）。LAST: 画面の右端または下端\n"
    "  /SPEED n            再生速度（通常の1000分の1単位、1～36000。1000が通常）\n"
    "  /SOFTMPEG           SoftMpeg にチェックを入れて起動\n"
    "  /HARDMPEG           Hardware Mpeg にチェックを入れて起動\n"
    "  /REPEAT             動画全体のリピートをオン\n"
    "  /CONTROL            制御パネルを表示\n"
    "  /CAPTURE            キャプチャウィンドウを表示\n"
    "  /CLOSE              最後のファイルの再生が終わったら終了\n"
    "  /FULLSCREEN         フルスクリーンで再生\n"
    "動画を開いた後に読むスイッチ:\n"
    "  /VIDEOPOSITION d    ビデオウィンドウの位置（テンキーの数字 1～9）\n"
    "  /REVERSE            逆転再生\n"
    "  /POSITION n         フレーム n から開始。LAST: 最後から\n"
    "  /A n                区間の始点 A をフレーム n に\n"
    "  /B n                区間の終点 B をフレーム n に（A より後）\n"
    "  /STOP               再生を始めない\n"
    "\n"
    "  --help              この説明を表示\n"
    "  --version           バージョンを表示\n"
    "\n"
    "環境変数: ORBELLE_DIALOGS=auto とすると、すべてのメッセージボックスに直ちに応答し、その内容を\n"
    "標準エラー出力に書きます（無人で動かすとき）。LANGUAGE=ja で日本語、LANGUAGE=en で英語の表示に\n"
    "なります（既定はデスクトップの言語）。\n");

// The --help text in the desktop's language, read before the application exists.
QString UsageText() {
  const auto translator = orb::TranslatorFor(orb::DesktopLanguage());
  return orb::TranslatedText(translator.get(), "Usage", kUsage);
}

// --help and --version are answered without a window; returns true when one was.
bool AnswerInformationOption(int argc, char** argv) {
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--help") == 0) {
      std::fputs(UsageText().toUtf8().constData(), stdout);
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
// display and no platform was chosen (QT_QPA_PLATFORM).
void PreferX11() {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM") && !qEnvironmentVariableIsEmpty("DISPLAY"))
    qputenv("QT_QPA_PLATFORM", "xcb");
}

// What Qt is given of the command line: the program's name alone. Every other argument is the
// player's (file names, then switches), so that a file named "-platform" or "--platformpluginpath"
// handed over by a shell glob stays a file name and never becomes one of Qt's options; Qt's
// settings come from its environment variables (QT_QPA_PLATFORM, QT_SCALE_FACTOR and the rest).
struct QtCommandLine {
  explicit QtCommandLine(char** argv) : name(argv[0] ? argv[0] : const_cast<char*>("orbelle")) {}
  char* name;
  char* argv[2] = {name, nullptr};
  int argc = 1;  // QApplication keeps a reference: lives as long as the application
};

}  // namespace

int main(int argc, char** argv) {
  if (AnswerInformationOption(argc, argv)) return 0;
  PreferX11();
  QtCommandLine qtCommandLine(argv);
  QApplication app(qtCommandLine.argc, qtCommandLine.argv);
  orb::InstallDesktopTranslator();
  app.setQuitOnLastWindowClosed(false);  // the run ends through QuitAll or the menu's Quit

  mci::Interpreter interpreter;
  dev::RegisterMovieDevice(interpreter);
  mci::SetBackend(&interpreter);
  if (qgetenv("ORBELLE_DIALOGS") == "auto") orb::InstallAutoDialogs();

  orb::Player player;
  player.run.LeaveEventLoop = true;
  player.study.DeviceLoops = true;     // the movie device goes round an A-B section by itself
  player.study.DeviceTimecode = true;  // and tells its frame rate and start timecode
  player.study.DeviceFinalLength = true;  // and when a big file's frame count is final
  player.win.form1 = new orb::Form1();
  player.win.form2 = new orb::Form2();
  orb::WireWindows(player);
  orb::WireFileDrops(player);
  orb::WireMediaKeys(player);
  const auto mediaService = orb::StartMediaService(player);  // none without a session bus
  ui::RouteQuitSignals([&player] { orb::QuitAll(player); });  // kill, Ctrl+C, logout
  orb::StartUp(player, ui::ArgumentsFromBytes(argc, argv));  // every argument; names that are not UTF-8 kept whole
  const int status = app.exec();

  // Windows unloaded just before the end are deleted here, and any still alive, before the device.
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  delete player.win.form1;
  delete player.win.form2;
  interpreter.CloseAll();
  mci::SetBackend(nullptr);
  return status;
}
