// orbelle-mci: sends media command strings to the player's own command interpreter and prints one
// line per command: the answer, or "error N: text".
//
//   orbelle-mci                      commands from standard input, one a line (blank lines skipped)
//   orbelle-mci -c CMD [-c CMD ...]  the given commands, in order
//
// "sleep MS" is the tool's own command: it lets the devices work (windows, timers) for MS
// milliseconds. Between commands, and while waiting for input, the event loop runs, so a movie
// keeps playing in its window. Without a display the tool runs on Qt's offscreen platform.
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <QApplication>
#include <QEventLoop>
#include <QSocketNotifier>
#include <QTimer>

#include "device/movie_device.h"
#include "mci/errors.h"
#include "mci/grammar.h"
#include "mci/interpreter.h"
#include "startup/language.h"

namespace {

constexpr int kReadChunk = 4096;  // bytes read from standard input at a time

constexpr char kUsage[] =
    "usage: orbelle-mci [-c COMMAND]...\n"
    "Sends media command strings to the player's devices and prints one line per command: the\n"
    "answer, or \"error N: text\". Without -c the commands come from standard input, one a line.\n"
    "\"sleep MS\" lets the devices work for MS milliseconds. ORBELLE_MCI_LOG=FILE traces them.\n";

void ChoosePlatform() {
  if (!qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) return;
  if (!qEnvironmentVariableIsEmpty("DISPLAY")) qputenv("QT_QPA_PLATFORM", "xcb");
  else if (qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY")) qputenv("QT_QPA_PLATFORM", "offscreen");
}

void PrintLine(const QString& text) {
  std::fputs(text.toUtf8().constData(), stdout);
  std::fputc('\n', stdout);
  std::fflush(stdout);
}

// Runs the event loop for `ms` milliseconds.
void RunEventsFor(int ms) {
  QEventLoop loop;
  QTimer::singleShot(ms, &loop, &QEventLoop::quit);
  loop.exec();
}

// "sleep MS": true when `line` is one (and then sleeps).
bool RunToolCommand(const QString& line) {
  QStringList words;
  if (mci::SplitWords(line, words) != mci::kOk || words.size() != 2) return false;
  if (words[0].toLower() != QLatin1String("sleep")) return false;
  int32_t ms = 0;
  if (!mci::ReadInteger(words[1], ms) || ms < 0) return false;
  RunEventsFor(ms);
  return true;
}

void RunCommand(const QString& line) {
  if (RunToolCommand(line)) return;
  QString answer;
  const uint32_t code = mci::mciSendStringA(line, answer);
  if (code == 0) PrintLine(answer);
  else PrintLine(QStringLiteral("error %1: %2").arg(code).arg(mci::mciGetErrorStringA(0)));
  QCoreApplication::processEvents();
}

void RunInputLine(QByteArray line) {
  if (line.endsWith('\r')) line.chop(1);
  const QString text = QString::fromUtf8(line);
  if (!text.trimmed().isEmpty()) RunCommand(text);
}

// Reads standard input as it comes, running each whole line; the event loop runs in between.
class InputReader : public QObject {
 public:
  explicit InputReader(QCoreApplication& app) : app_(app), notifier_(STDIN_FILENO, QSocketNotifier::Read) {
    connect(&notifier_, &QSocketNotifier::activated, this, [this] { ReadSome(); });
  }

 private:
  void ReadSome() {
    notifier_.setEnabled(false);  // a command that runs the event loop must not read on
    char chunk[kReadChunk];
    const ssize_t n = ::read(STDIN_FILENO, chunk, sizeof chunk);
    if (n <= 0) return Finish();
    pending_.append(chunk, n);
    RunWholeLines();
    notifier_.setEnabled(true);
  }
  void RunWholeLines() {
    qsizetype end;
    while ((end = pending_.indexOf('\n')) >= 0) {
      const QByteArray line = pending_.left(end);
      pending_.remove(0, end + 1);
      RunInputLine(line);
    }
  }
  void Finish() {
    if (!pending_.isEmpty()) RunInputLine(pending_);
    pending_.clear();
    app_.quit();
  }

  QCoreApplication& app_;
  QSocketNotifier notifier_;
  QByteArray pending_;  // input not yet ended by a line break
};

bool StdinIsStream() {
  struct stat info {};
  if (fstat(STDIN_FILENO, &info) != 0) return false;
  return S_ISFIFO(info.st_mode) || S_ISCHR(info.st_mode) || S_ISSOCK(info.st_mode);
}

// A regular file (or anything that cannot be watched) is read to its end at once.
void RunWholeInput() {
  QByteArray all;
  char chunk[kReadChunk];
  ssize_t n;
  while ((n = ::read(STDIN_FILENO, chunk, sizeof chunk)) > 0) all.append(chunk, n);
  for (const QByteArray& line : all.split('\n')) RunInputLine(line);
}

int RunStandardInput(QApplication& app) {
  if (!StdinIsStream()) {
    RunWholeInput();
    return 0;
  }
  InputReader reader(app);
  app.exec();
  return 0;
}

// Collects the -c arguments; false when the command line is not understood.
bool ReadArguments(const QStringList& args, QStringList& commands) {
  for (qsizetype i = 1; i < args.size(); ++i) {
    if (args[i] != QLatin1String("-c") || i + 1 >= args.size()) return false;
    commands.append(args[++i]);
  }
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  ChoosePlatform();
  QApplication app(argc, argv);
  orb::InstallDesktopTranslator();  // the error texts in the desktop's language
  app.setQuitOnLastWindowClosed(false);  // closing a movie's window must not end the session
  QStringList commands;
  const QStringList args = app.arguments();
  if (args.contains(QLatin1String("-h")) || args.contains(QLatin1String("--help"))) {
    std::fputs(kUsage, stdout);
    return 0;
  }
  if (!ReadArguments(args, commands)) {
    std::fputs(kUsage, stderr);
    return 2;
  }
  int status = 0;
  {
    mci::Interpreter interpreter;
    dev::RegisterMovieDevice(interpreter);
    mci::Backend* previous = mci::SetBackend(&interpreter);
    if (commands.isEmpty()) status = RunStandardInput(app);
    for (const QString& command : commands) RunCommand(command);
    interpreter.CloseAll();
    mci::SetBackend(previous);
  }
  return status;
}
