// orbelle-export-bench: exporting a 10-minute section of a 1080p H.264 movie (GOP 250, B-frames)
// with its sound, against FFmpeg's inexact stream copy (`ffmpeg -ss -to -c copy`, which starts at
// the keyframe before A) and against encoding the whole section again with the settings the
// export encodes its ends with, in one run. Not a test.
//
//   build/orbelle-export-bench [--quick] [--no-reencode] [--runs N] [--cold] [--cache DIR]
//
// --runs N times the export and the stream copy N times each, one after the other, and gives each
// run and the medians. --cold lets the system forget the movie's pages before each of them (as
// root), so that both read it from the disk.
//
// The movie is made once by the ffmpeg command (a moving test picture and a tone) and kept in
// $XDG_CACHE_HOME/orbelle-bench: 11 minutes; --quick: a 1-minute section of a 2-minute movie.
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <vector>

#include "device/section_export.h"

namespace {

constexpr int kFps = 30, kGop = 250, kOffKey = 37;  // A lies 37 frames after a keyframe

double Seconds(std::chrono::steady_clock::time_point since) {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - since).count();
}

// Runs ffmpeg with `args`; its time in seconds, or -1 when it failed or is not installed.
double TimeFfmpeg(const QStringList& args) {
  QProcess p;
  const auto start = std::chrono::steady_clock::now();
  p.start(QStringLiteral("ffmpeg"), QStringList{"-nostdin", "-v", "error", "-y"} + args);
  if (!p.waitForStarted() || !p.waitForFinished(-1) || p.exitCode() != 0) return -1;
  return Seconds(start);
}

// Writes what is in memory to the disk and, with `forget`, lets the system drop the files' pages
// it keeps (/proc/sys/vm/drop_caches); false when it may not.
bool Settle(bool forget) {
  ::sync();
  if (!forget) return true;
  QFile drop(QStringLiteral("/proc/sys/vm/drop_caches"));
  return drop.open(QIODevice::WriteOnly) && drop.write("3\n") == 2;
}

double Median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v.empty() ? -1 : v.size() % 2 ? v[v.size() / 2] : (v[v.size() / 2 - 1] + v[v.size() / 2]) / 2;
}

QString Cell(double s) { return s < 0 ? QStringLiteral("n/a") : QString::number(s, 'f', 2) + " s"; }

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  const QStringList args = app.arguments();
  const bool quick = args.contains(QStringLiteral("--quick"));
  const bool reencode = !args.contains(QStringLiteral("--no-reencode"));
  const bool cold = args.contains(QStringLiteral("--cold"));
  int runs = 1;
  if (const int at = int(args.indexOf(QStringLiteral("--runs"))); at > 0 && at + 1 < args.size()) runs = std::max(1, args[at + 1].toInt());
  QString cache = QStandardPaths::writableLocation(QStandardPaths::GenericCacheLocation) + "/orbelle-bench";
  if (const int at = int(args.indexOf(QStringLiteral("--cache"))); at > 0 && at + 1 < args.size()) cache = args[at + 1];
  QDir().mkpath(cache);
  const int sectionFrames = (quick ? 60 : 600) * kFps;
  const int movieFrames = sectionFrames + (quick ? 60 : 60) * kFps;
  const QString movie = QStringLiteral("%1/export_1080p_gop%2_%3f.mp4").arg(cache).arg(kGop).arg(movieFrames);
  if (!QFileInfo::exists(movie)) {
    // Made by the ffmpeg command (its encoder on every processor), a moving test picture.
    std::printf("making %s (once)...\n", movie.toUtf8().constData());
    std::fflush(stdout);
    const QString seconds = QString::number(double(movieFrames) / kFps, 'f', 3);
    QProcess make;
    make.start(QStringLiteral("ffmpeg"),
               {"-nostdin", "-v", "error", "-y", "-f", "lavfi", "-i",
                QStringLiteral("testsrc2=size=1920x1080:rate=%1").arg(kFps), "-f", "lavfi", "-i",
                "sine=frequency=440:sample_rate=48000", "-t", seconds, "-c:v", "libx264", "-preset", "ultrafast",
                "-g", QString::number(kGop), "-bf", "2", "-x264-params", "scenecut=0", "-pix_fmt", "yuv420p",
                "-c:a", "aac", "-ac", "2", "-f", "mp4", movie + ".new"});
    if (!make.waitForStarted() || !make.waitForFinished(-1) || make.exitCode() != 0) {
      std::fprintf(stderr, "cannot make the movie (is ffmpeg installed?): %s\n", make.readAllStandardError().constData());
      return 1;
    }
    QFile::rename(movie + ".new", movie);
  }
  const int first = kGop * 2 + kOffKey, last = first + sectionFrames - 1;
  const double tA = double(first) / kFps, tB = double(last + 1) / kFps;
  QTemporaryDir out(cache + "/export-XXXXXX");

  // The export, the index read once before (as the open movie has it); then the stream copy; as
  // many times as --runs says, one after the other, so that both meet the machine alike.
  dev::SectionExport job;
  QString error;
  auto start = std::chrono::steady_clock::now();
  if (!job.Prepare(movie, first, last, out.filePath("orbelle.mp4"), error)) {
    std::fprintf(stderr, "%s\n", error.toUtf8().constData());
    return 1;
  }
  const double prepare = Seconds(start);
  const QString from = QString::number(tA, 'f', 3), to = QString::number(tB, 'f', 3);
  std::vector<double> exports, copies, ratios;
  for (int run = 0; run < runs; ++run) {
    QFile::remove(out.filePath("orbelle.mp4"));
    QFile::remove(out.filePath("copy.mp4"));
    dev::ExportProgress progress;
    // What the last one wrote is on the disk before the next starts.
    if (!Settle(cold)) {
      std::fprintf(stderr, "--cold: cannot write /proc/sys/vm/drop_caches (run it as root)\n");
      return 1;
    }
    start = std::chrono::steady_clock::now();
    if (!job.Run(progress, error)) {
      std::fprintf(stderr, "%s\n", error.toUtf8().constData());
      return 1;
    }
    exports.push_back(Seconds(start));
    Settle(cold);
    copies.push_back(TimeFfmpeg({"-ss", from, "-to", to, "-i", movie, "-c", "copy", out.filePath("copy.mp4")}));
    ratios.push_back(copies.back() > 0 ? exports.back() / copies.back() : -1);
  }
  const double exported = Median(exports), copy = Median(copies);
  const double whole = !reencode ? -1 : TimeFfmpeg({"-ss", from, "-to", to, "-i", movie, "-c:v", "libx264", "-preset", "ultrafast",
                                   "-crf", "10", "-bf", "0", "-c:a", "copy", out.filePath("whole.mp4")});

  std::printf("\n1920x1080 %d fps H.264 MP4, GOP %d, B-frames, AAC; section %d-%d (%d frames, %.0f s)%s\n\n",
              kFps, kGop, first, last, sectionFrames, double(sectionFrames) / kFps,
              cold ? "; the movie read from the disk each time" : "");
  if (runs > 1) {
    std::printf("| run | orbelle export | ffmpeg -ss -to -c copy | export / copy |\n|---|---|---|---|\n");
    for (int run = 0; run < runs; ++run)
      std::printf("| %d | %s | %s | %s |\n", run + 1, Cell(exports[run]).toUtf8().constData(), Cell(copies[run]).toUtf8().constData(),
                  ratios[run] > 0 ? QString::number(ratios[run], 'f', 2).append("x").toUtf8().constData() : "n/a");
    std::printf("\nMedians of %d runs:\n\n", runs);
  }
  std::printf("| way | time | orbelle's export against it |\n|---|---|---|\n");
  std::printf("| orbelle export (exact; %d of %d frames copied) | %s | |\n", job.Plan().CopiedFrames(), sectionFrames,
              Cell(exported).toUtf8().constData());
  std::printf("| index read before it (once per movie, cached) | %s | |\n", Cell(prepare).toUtf8().constData());
  std::printf("| ffmpeg -ss -to -c copy (inexact: from the keyframe before A) | %s | %s (target at most 1.5x) |\n",
              Cell(copy).toUtf8().constData(), copy > 0 ? QString::number(exported / copy, 'f', 2).append("x").toUtf8().constData() : "n/a");
  std::printf("| ffmpeg whole re-encode (libx264 ultrafast crf 10, no B-frames) | %s | %s faster (target at least 5x) |\n",
              Cell(whole).toUtf8().constData(), whole > 0 ? QString::number(whole / exported, 'f', 1).append("x").toUtf8().constData() : "n/a");
  return 0;
}
