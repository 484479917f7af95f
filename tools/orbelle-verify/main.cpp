// orbelle-verify FILE...: checks that the player shows every frame of each file exactly as FFmpeg
// decodes it. Each file is decoded whole in order (the reference); then the movie device is asked
// for every frame by exact seeks in a random order, by steps forward and back, and by seeks again
// after a second open (from the index cache), each picture's hash compared with the reference's.
//
//   orbelle-verify [--quick] [--seed N] FILE...
//
// Prints each file's frame count and "every frame exact", or the first frames that differ with
// both hashes; exits 1 when any file differs or cannot be checked. --quick checks a sample (every
// keyframe and its neighbours, and 200 random frames; steps over the first 100 frames, 20 seeks
// after the second open) for long files.
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <QApplication>

#include "device/movie_device.h"
#include "mci/interpreter.h"
#include "tools/orbelle-verify/verify.h"

namespace {

constexpr char kUsage[] =
    "usage: orbelle-verify [--quick] [--seed N] FILE...\n"
    "Checks that the player shows every frame of each file as FFmpeg decodes it: by exact seeks in a\n"
    "random order, by steps forward and back, and after opening it again from the index cache.\n"
    "--quick checks every keyframe and its neighbours and 200 random frames, steps over the first 100\n"
    "frames and seeks 20 frames after the second open. Exits 1 on a difference.\n";

void PrintLine(const QString& text) {
  std::fputs(text.toUtf8().constData(), stdout);
  std::fputc('\n', stdout);
  std::fflush(stdout);
}

}  // namespace

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  app.setQuitOnLastWindowClosed(false);
  verify::Options options;
  QStringList files;
  const QStringList args = app.arguments();
  for (qsizetype i = 1; i < args.size(); ++i) {
    if (args[i] == QLatin1String("-h") || args[i] == QLatin1String("--help")) {
      std::fputs(kUsage, stdout);
      return 0;
    }
    if (args[i] == QLatin1String("--quick")) {
      options.quick = true;
    } else if (args[i] == QLatin1String("--seed") && i + 1 < args.size()) {
      bool ok = false;
      options.seed = args[++i].toULongLong(&ok);
      if (!ok) return std::fputs(kUsage, stderr), 2;
    } else if (args[i].startsWith(QLatin1String("--"))) {
      return std::fputs(kUsage, stderr), 2;
    } else {
      files << args[i];
    }
  }
  if (files.isEmpty()) return std::fputs(kUsage, stderr), 2;
  const bool terminal = isatty(STDERR_FILENO);
  int status = 0;
  mci::Interpreter interpreter;
  dev::RegisterMovieDevice(interpreter);
  mci::Backend* previous = mci::SetBackend(&interpreter);
  for (const QString& file : files) {
    using Clock = std::chrono::steady_clock;
    const auto start = Clock::now();
    bool shown = false;  // a progress line is on the terminal
    const auto show = [&](const QString& what, int64_t done, int64_t total) {
      if (!terminal || Clock::now() - start < std::chrono::seconds(1)) return;
      const QString line = total > 0 ? QStringLiteral("\r%1: %2 %3 of %4 (%5%)")
                                           .arg(file, what).arg(done).arg(total).arg(100 * done / total)
                                     : QStringLiteral("\r%1: %2").arg(file, what);
      std::fputs(line.toUtf8().constData(), stderr);
      std::fputs("\033[K", stderr);
      shown = true;
    };
    show("decoding the reference", 0, 0);
    const verify::Reference reference = verify::ReferenceOf(file);
    options.progress = [&](int64_t done, int64_t total) { show("frames checked", done, total); };
    const verify::Result result = verify::CheckFile(interpreter, file, reference, options);
    if (shown) std::fputs("\r\033[K", stderr);
    for (const QString& line : verify::Describe(file, result)) PrintLine(line);
    if (!result.Exact()) status = 1;
  }
  interpreter.CloseAll();
  mci::SetBackend(previous);
  return status;
}
