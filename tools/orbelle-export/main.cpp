// orbelle-export: writes frames A to B of a movie (inclusive, numbered as the player's position
// display numbers them) with their sound to a new movie file, copying what it can as stored.
//
//   orbelle-export [-y] SOURCE A B OUT
//
// Exit status 0 when OUT was written, 1 when the export failed (OUT then untouched), 2 for wrong
// arguments. On a terminal a progress line shows the frames done and the time left. An
// interrupt (Ctrl+C) cancels the export and leaves no file. FFmpeg's own log is quiet unless
// ORBELLE_FFMPEG_LOG names one of its levels ("warning", "info", ...).
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <thread>
#include <QCoreApplication>
#include <QFileInfo>

extern "C" {
#include <libavutil/log.h>
}

#include "device/ff_util.h"
#include "device/section_export.h"
#include "startup/language.h"

namespace {

constexpr char kUsage[] =
    "usage: orbelle-export [-y] SOURCE A B OUT\n"
    "Writes frames A to B (inclusive, as the player's position display numbers them, from 0) of\n"
    "SOURCE with their sound to OUT, whose extension picks the container (mp4 mkv mov avi ts mpg\n"
    "webm). Whole keyframe groups are copied as stored, the partial groups at the ends encoded\n"
    "again. -y replaces an existing OUT. Exit status 0 on success, 1 on failure, 2 on wrong\n"
    "arguments.\n";
constexpr int kProgressMs = 200;  // between progress lines

dev::ExportProgress* g_progress = nullptr;

void Interrupted(int) {
  if (g_progress) g_progress->cancel = true;
}

void PrintError(const QString& text) {
  std::fprintf(stderr, "orbelle-export: %s\n", text.toUtf8().constData());
}

// FFmpeg's own log: quiet unless ORBELLE_FFMPEG_LOG names a level.
void SetFfmpegLog() {
  struct Level {
    const char* name;
    int level;
  };
  static constexpr Level kLevels[] = {{"quiet", AV_LOG_QUIET}, {"panic", AV_LOG_PANIC},   {"fatal", AV_LOG_FATAL},
                                      {"error", AV_LOG_ERROR}, {"warning", AV_LOG_WARNING}, {"info", AV_LOG_INFO},
                                      {"verbose", AV_LOG_VERBOSE}, {"debug", AV_LOG_DEBUG}, {"trace", AV_LOG_TRACE}};
  int level = AV_LOG_QUIET;
  const QByteArray wanted = qgetenv("ORBELLE_FFMPEG_LOG").toLower();
  for (const Level& l : kLevels)
    if (wanted == l.name) level = l.level;
  av_log_set_level(level);
}

bool ReadFrame(const QString& text, int& frame) {
  bool ok = false;
  frame = text.toInt(&ok);
  return ok && frame >= 0;
}

QString TimeText(double seconds) {
  const int s = int(seconds + 0.5);
  return QStringLiteral("%1:%2").arg(s / 60).arg(s % 60, 2, 10, QLatin1Char('0'));
}

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  orb::InstallDesktopTranslator();  // messages in the desktop's language
  SetFfmpegLog();
  QStringList args = app.arguments().mid(1);
  const bool replace = args.removeAll(QStringLiteral("-y")) + args.removeAll(QStringLiteral("--yes")) > 0;
  if (args.contains(QStringLiteral("--help")) || args.contains(QStringLiteral("-h"))) {
    std::fputs(kUsage, stdout);
    return 0;
  }
  int first = 0, last = 0;
  if (args.size() != 4 || !ReadFrame(args[1], first) || !ReadFrame(args[2], last)) {
    std::fputs(kUsage, stderr);
    return 2;
  }
  if (last < first) {
    PrintError(QCoreApplication::translate("SectionExport", "B (%1) が A (%2) より前です。").arg(last).arg(first));
    return 2;
  }
  const QString source = args[0], target = args[3];
  if (QFileInfo(target).absoluteFilePath() == QFileInfo(source).absoluteFilePath()) {
    PrintError(QCoreApplication::translate("SectionExport", "書き出し先が元の動画と同じです。"));
    return 2;
  }
  if (QFileInfo::exists(target) && !replace) {
    PrintError(QCoreApplication::translate("SectionExport", "%1 はすでにあります (-y で置き換えます)。").arg(target));
    return 1;
  }
  // An interrupt also cancels the planning (a big movie's index may be read through there).
  dev::ExportProgress progress;
  g_progress = &progress;
  std::signal(SIGINT, Interrupted);
  std::signal(SIGTERM, Interrupted);
  dev::SectionExport job;
  QString error;
  if (!job.Prepare(source, first, last, target, error, progress.cancel)) {
    g_progress = nullptr;
    PrintError(error);
    return 1;
  }
  const dev::ExportPlan& plan = job.Plan();
  if (plan.wholeReencode)
    PrintError(QCoreApplication::translate("SectionExport", "%1、区間全体を符号化し直します。").arg(plan.reason));

  bool ok = false;
  std::thread worker([&] { ok = job.Run(progress, error); });
  const bool terminal = ::isatty(STDERR_FILENO);
  const auto start = std::chrono::steady_clock::now();
  std::atomic<bool> finished{false};
  std::thread watcher;
  if (terminal) {
    watcher = std::thread([&] {
      while (!finished.load()) {
        const int done = progress.done, total = std::max(1, progress.total.load());
        const double spent = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        const QString left = done > 0 ? TimeText(spent * (total - done) / done) : QStringLiteral("-:--");
        std::fprintf(stderr, "\r%d/%d frames, %s left ", done, total, left.toUtf8().constData());
        std::this_thread::sleep_for(std::chrono::milliseconds(kProgressMs));
      }
    });
  }
  worker.join();
  finished.store(true);
  if (watcher.joinable()) {
    watcher.join();
    std::fputc('\n', stderr);
  }
  g_progress = nullptr;
  if (!ok) {
    PrintError(error);
    return 1;
  }
  std::printf("%s: %d frames (%d copied)\n", target.toUtf8().constData(), plan.Frames(), plan.CopiedFrames());
  return 0;
}
