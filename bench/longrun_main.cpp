// orbelle-longrun: memory over long runs, the figures of the leak check. Not a test.
//
//   build/orbelle-longrun [--cycles N] [--files N] [--player PATH]
//
// 1. N (1000) cycles of open, play, seek, step and close of one generated movie with sound, through
//    the real interpreter and movie device in this process; the resident size after the first 50
//    cycles (caches and libraries warm) and after the last, and the growth between.
// 2. The player (build/orbelle) playing an N-file (1000) playlist of short generated movies with
//    "/CLOSE", unattended on the offscreen platform; its resident size sampled as it goes: after
//    the first 5 % of the files and while the last one plays, its exit status, and the longest
//    time between two opens beside the machine's memory stalls meanwhile.
#include <sys/types.h>
#include <unistd.h>

#include <cstdio>
#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>

#include "device/movie_device.h"
#include "mci/grammar.h"
#include "mci/interpreter.h"
#include "mci/mci.h"
#include "tools/moviegen/moviegen.h"

namespace {

// The resident size of a process in megabytes (VmRSS); -1 when unknown.
double ResidentMb(pid_t pid = 0) {
  QFile status(pid ? QStringLiteral("/proc/%1/status").arg(pid) : QStringLiteral("/proc/self/status"));
  if (!status.open(QIODevice::ReadOnly)) return -1;
  for (const QByteArray& line : status.readAll().split('\n'))
    if (line.startsWith("VmRSS:")) return line.mid(6).trimmed().split(' ').value(0).toDouble() / 1024.0;
  return -1;
}

// Seconds in which every task of the machine waited for memory (the kernel's pressure figure
// "full"), since boot; -1 when the kernel does not say. Reclaim stalls of a crowded machine show
// here: they stretch any step of the run, an open among them.
double MemoryStallSeconds() {
  QFile pressure(QStringLiteral("/proc/pressure/memory"));
  if (!pressure.open(QIODevice::ReadOnly)) return -1;
  for (const QByteArray& line : pressure.readAll().split('\n'))
    if (line.startsWith("full ")) {
      const int at = line.indexOf("total=");
      if (at >= 0) return line.mid(at + 6).trimmed().toDouble() / 1e6;
    }
  return -1;
}

bool Send(const QString& command) {
  QString answer;
  const uint32_t code = mci::mciSendStringA(command, answer);
  if (code != 0) std::fprintf(stderr, "%s: error %u: %s\n", qPrintable(command), code, qPrintable(mci::mciGetErrorStringA(code)));
  return code == 0;
}

int Cycles(const QString& movie, int cycles) {
  const QString open = QStringLiteral("open ") + mci::QuotedName(movie) + QStringLiteral(" alias m style overlapped");
  double warm = 0;
  int failures = 0;
  QElapsedTimer clock;
  clock.start();
  for (int i = 1; i <= cycles; ++i) {
    failures += !Send(open);
    failures += !Send(QStringLiteral("set m time format frames"));
    failures += !Send(QStringLiteral("play m"));
    QCoreApplication::processEvents();
    QThread::msleep(2);
    failures += !Send(QStringLiteral("seek m to %1 wait").arg(i % 40));
    failures += !Send(QStringLiteral("step m by -1 wait"));
    failures += !Send(QStringLiteral("play m from 10 to 12 wait"));
    failures += !Send(QStringLiteral("close m wait"));
    QCoreApplication::processEvents();
    if (i == 50) warm = ResidentMb();
  }
  const double end = ResidentMb();
  std::printf("cycles: %d open/play/seek/step/close cycles in %.1f s, %d failed commands\n", cycles,
              clock.elapsed() / 1000.0, failures);
  std::printf("cycles: resident %.1f MB after 50, %.1f MB after %d: growth %.2f MB\n", warm, end, cycles, end - warm);
  return failures;
}

int Playlist(const QString& player, const QString& folder, const QString& movie, int files) {
  QStringList arguments;
  for (int i = 0; i < files; ++i) {
    const QString name = folder + QStringLiteral("/entry %1.avi").arg(i, 4, 10, QLatin1Char('0'));
    QFile::link(movie, name);
    arguments << name;
  }
  arguments << QStringLiteral("/CLOSE");
  const QString log = folder + QStringLiteral("/commands.log");
  QProcess process;
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
  env.insert(QStringLiteral("ORBELLE_DIALOGS"), QStringLiteral("auto"));
  env.insert(QStringLiteral("ORBELLE_MCI_LOG"), log);
  env.insert(QStringLiteral("XDG_CONFIG_HOME"), folder + QStringLiteral("/config"));
  if (!env.contains(QStringLiteral("SDL_AUDIODRIVER"))) env.insert(QStringLiteral("SDL_AUDIODRIVER"), QStringLiteral("dummy"));
  process.setProcessEnvironment(env);
  process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
  QElapsedTimer clock;
  clock.start();
  process.start(player, arguments);
  if (!process.waitForStarted(30000)) {
    std::fprintf(stderr, "playlist: %s does not start\n", qPrintable(player));
    return 1;
  }
  const pid_t pid = pid_t(process.processId());
  const double stallBefore = MemoryStallSeconds();
  double early = -1, late = -1, peak = 0;
  int opened = 0;
  qint64 lastOpenMs = 0, longestGapMs = 0;
  while (!process.waitForFinished(200)) {
    QFile trace(log);
    const int before = opened;
    if (trace.open(QIODevice::ReadOnly)) opened = int(trace.readAll().count(" alias MovieFile style overlapped"));
    if (opened != before) {
      longestGapMs = std::max(longestGapMs, clock.elapsed() - lastOpenMs);
      lastOpenMs = clock.elapsed();
    }
    const double now = ResidentMb(pid);
    if (now > 0) peak = std::max(peak, now);
    if (early < 0 && opened >= files / 20) early = now;
    // The last file plays: the size before the quit starts to give memory back.
    if (late < 0 && opened >= files && now > 0) late = now;
    if (clock.elapsed() > 3600 * 1000) {
      process.kill();
      std::fprintf(stderr, "playlist: still playing after an hour\n");
      return 1;
    }
  }
  std::printf("playlist: %d of %d files opened in %.1f s, exit status %d\n", opened, files,
              clock.elapsed() / 1000.0, process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1);
  std::printf("playlist: resident %.1f MB after %d files, %.1f MB at the last file, peak %.1f MB: growth %.2f MB\n",
              early, files / 20, late, peak, late - early);
  const double stallAfter = MemoryStallSeconds();
  std::printf("playlist: longest time between two opens %.1f s; the machine stalled for memory %.1f s meanwhile\n",
              longestGapMs / 1000.0, stallBefore >= 0 && stallAfter >= 0 ? stallAfter - stallBefore : -1.0);
  return process.exitCode() == 0 && opened == files ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  if (qEnvironmentVariableIsEmpty("SDL_AUDIODRIVER")) qputenv("SDL_AUDIODRIVER", "dummy");
  QApplication app(argc, argv);
  int cycles = 1000, files = 1000;
  QString player = QCoreApplication::applicationDirPath() + QStringLiteral("/orbelle");
  const QStringList args = app.arguments();
  for (int i = 1; i + 1 < args.size(); i += 2) {
    if (args[i] == QLatin1String("--cycles")) cycles = args[i + 1].toInt();
    else if (args[i] == QLatin1String("--files")) files = args[i + 1].toInt();
    else if (args[i] == QLatin1String("--player")) player = args[i + 1];
  }
  QTemporaryDir folder;
  moviegen::Spec spec;
  spec.path = folder.filePath(QStringLiteral("cycle.avi"));
  spec.frames = 50;
  spec.audio = true;
  QString error;
  if (!moviegen::MakeMovie(spec, &error)) return std::fprintf(stderr, "%s\n", qPrintable(error)), 1;
  moviegen::Spec shortSpec = spec;
  shortSpec.path = folder.filePath(QStringLiteral("short.avi"));
  shortSpec.frames = 3;
  if (!moviegen::MakeMovie(shortSpec, &error)) return std::fprintf(stderr, "%s\n", qPrintable(error)), 1;

  int failures = 0;
  {
    mci::Interpreter interpreter;
    dev::RegisterMovieDevice(interpreter);
    mci::SetBackend(&interpreter);
    if (cycles > 0) failures += Cycles(spec.path, cycles);
    interpreter.CloseAll();
    mci::SetBackend(nullptr);
  }
  if (files > 0) failures += Playlist(player, folder.path(), shortSpec.path, files);
  return failures == 0 ? 0 : 1;
}
