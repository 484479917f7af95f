// What the fuzz targets share: a Qt application on the offscreen platform, a private settings
// folder, and a check that ends the run (libFuzzer then keeps the input).
#pragma once

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <QApplication>
#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

namespace fuzz {

// The application the widgets and the device need, made once for the run.
inline void StartApplication() {
  static int argc = 1;
  static char name[] = "orbelle-fuzz";
  static char* argv[] = {name, nullptr};
  if (QCoreApplication::instance()) return;
  qputenv("QT_QPA_PLATFORM", "offscreen");
  qputenv("SDL_AUDIODRIVER", "dummy");
  qputenv("DBUS_SESSION_BUS_ADDRESS", "disabled:");
  new QApplication(argc, argv);  // lives as long as the process
}

// A folder of the run's own, in memory where there is such a file system, removed at exit.
inline QString PrivateFolder() {
  static QTemporaryDir dir(QDir(QStringLiteral("/dev/shm")).exists()
                               ? QStringLiteral("/dev/shm/orbelle-fuzz-XXXXXX")
                               : QDir::tempPath() + QStringLiteral("/orbelle-fuzz-XXXXXX"));
  return dir.path();
}

// XDG_CONFIG_HOME pointed at the run's own folder.
inline QString PrivateConfigFolder() {
  static const QString dir = PrivateFolder();
  static const bool set = qputenv("XDG_CONFIG_HOME", dir.toLocal8Bit());
  (void)set;
  return dir;
}

// XDG_CACHE_HOME pointed at the run's own folder, so that what the device learns of the inputs
// (its index cache) stays out of the user's cache.
inline QString PrivateCacheFolder() {
  static const QString dir = PrivateFolder() + QStringLiteral("/cache");
  static const bool set = qputenv("XDG_CACHE_HOME", dir.toLocal8Bit());
  (void)set;
  return dir;
}

// Writes `bytes` to `path` whole (folders made as needed).
inline void WriteWhole(const QString& path, const QByteArray& bytes) {
  QDir().mkpath(path.section(QLatin1Char('/'), 0, -2));
  QFile file(path);
  if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(bytes) != bytes.size()) {
    std::fprintf(stderr, "cannot write %s\n", qPrintable(path));
    std::abort();
  }
}

inline QByteArray ReadWhole(const QString& path) {
  QFile file(path);
  return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

[[noreturn]] inline void Fail(const char* what, const char* file, int line) {
  std::fprintf(stderr, "%s:%d: check failed: %s\n", file, line, what);
  std::abort();
}

}  // namespace fuzz

#define FUZZ_CHECK(condition) \
  do {                        \
    if (!(condition)) ::fuzz::Fail(#condition, __FILE__, __LINE__); \
  } while (0)
