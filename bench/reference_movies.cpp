/*
 * Expands a table of movie parameters into specs, then makes the files that are not yet in the
 * cache folder. A file's name is built from its parameters and serves as the cache key, so an
 * existing name means the movie is not made again. Each movie is written under a temporary name
 * and renamed when complete; a looped one is first made as a short clip and then copied repeatedly
 * by ffmpeg. The page cache can also be emptied here, for opens that must read from the disk.
 */
#include "bench/reference_movies.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>

#include <cstdio>
#include <unistd.h>

namespace bench {
namespace {

struct MovieRow {
  const char* label;
  const char* container;
  const char* codec;
  int width, height, fps, seconds, quickSeconds, gop;
  bool jogOnly;
  bool seeks = false;
  int loops = 1, quickLoops = 1;  // the clip written this many times over (the open-only stream)
};

constexpr MovieRow kMovies[] = {
    {"MJPEG AVI 640x480 25 fps", "avi", "mjpeg", 640, 480, 25, 20, 8, 1, false},
    {"MPEG-2 PS 720x480 30 fps GOP 15", "mpeg", "mpeg2video", 720, 480, 30, 30, 10, 15, false},
    {"H.264 AVI 1280x720 30 fps GOP 250", "avi", "h264", 1280, 720, 30, 30, 10, 250, false},
    {"H.264 AVI 1920x1080 30 fps GOP 300 (jog -1)", "avi", "h264", 1920, 1080, 30, 30, 12, 300,
     true},
    {"H.264 AVI 3840x2160 30 fps GOP 300 (jog -1, seeks)", "avi", "h264", 3840, 2160, 30, 20, 12,
     300, true, true},
    // About 2.4 GB (100 MB quick): 93 minutes of MPEG-2 from a 10 s clip, without sound (whose
    // longer last frame would put a gap into the timestamps at every copy of the clip).
    {"MPEG-2 TS 1920x1080 25 fps GOP 12 (open)", "ts", "mpeg2video", 1920, 1080, 25, 10, 10, 12,
     false, false, 560, 24},
};

// Writes `clip` `loops` times over into `path` as one transport stream (ffmpeg's -stream_loop:
// the timestamps run on from one copy to the next).
bool LoopClip(const QString& clip, int loops, const QString& path, QString* error) {
  QProcess ffmpeg;
  ffmpeg.setProcessChannelMode(QProcess::MergedChannels);
  // -stream_loop counts the repeats after the first pass, hence loops - 1. The streams are copied,
  // not encoded again.
  ffmpeg.start("ffmpeg", {"-v", "error", "-y", "-stream_loop", QString::number(loops - 1), "-i", clip,
                          "-map", "0", "-c", "copy", "-f", "mpegts", path});
  // The wait, limited to 30 minutes, also fails when ffmpeg cannot be started.
  if (!ffmpeg.waitForFinished(30 * 60 * 1000) || ffmpeg.exitCode() != 0)
    return *error = "ffmpeg could not loop " + clip + ": " + QString::fromUtf8(ffmpeg.readAll()), false;
  return true;
}

// Gives for example "mpeg2video-720x480-30fps-900f-gop15-stereo.mpg". A parameter left out of the
// name would let an old file pass for a changed movie.
QString FileName(const moviegen::Spec& s) {
  const QString extension = s.container == "mpeg" ? "mpg" : s.container;
  return QStringLiteral("%1-%2x%3-%4fps-%5f-gop%6%7.%8")
      .arg(s.codec)
      .arg(s.width)
      .arg(s.height)
      .arg(s.fpsNum)
      .arg(s.frames)
      .arg(s.gop)
      .arg(s.audio ? "-stereo" : "")
      .arg(extension);
}

}  // namespace

std::vector<ReferenceMovie> ReferenceMovies(bool quick) {
  std::vector<ReferenceMovie> movies;
  for (const MovieRow& row : kMovies) {
    ReferenceMovie m;
    m.label = row.label;
    m.jogOnly = row.jogOnly;
    m.seeks = row.seeks;
    m.spec.container = row.container;
    m.spec.codec = row.codec;
    m.spec.width = row.width;
    m.spec.height = row.height;
    m.spec.fpsNum = row.fps;
    // Taken from the full loop count, so the quick variant is open-only too.
    m.openOnly = row.loops > 1;
    m.loops = quick ? row.quickLoops : row.loops;
    // Counts the frames of all copies: 25 fps * 10 s * 560 loops is 140000, or 6000 with the 24
    // quick loops.
    m.spec.frames = row.fps * (quick ? row.quickSeconds : row.seconds) * m.loops;
    m.spec.gop = row.gop;
    m.spec.audio = !m.openOnly;
    m.spec.sampleRate = 48000;
    movies.push_back(m);
  }
  return movies;
}

bool MakeReferenceMovies(std::vector<ReferenceMovie>& movies, const QString& folder,
                         QString* error) {
  if (!QDir().mkpath(folder)) return *error = "cannot make " + folder, false;
  for (ReferenceMovie& m : movies) {
    // Set before the check for an existing file, because callers need the path of cached movies as
    // well.
    m.spec.path = QDir(folder).filePath(FileName(m.spec));
    if (QFileInfo::exists(m.spec.path)) continue;
    QElapsedTimer timer;
    timer.start();
    moviegen::Spec partial = m.spec;
    // An interrupted run leaves only this name behind, so the next run does not take a
    // half-written movie for a finished one.
    partial.path = m.spec.path + ".part";
    if (m.loops > 1) {
      moviegen::Spec clip = m.spec;
      // Undoes the multiplication by loops: 140000 / 560 gives the 250 frames of one clip.
      clip.frames = m.spec.frames / m.loops;
      clip.path = m.spec.path + ".clip.ts";
      const bool made = moviegen::MakeMovie(clip, error) && LoopClip(clip.path, m.loops, partial.path, error);
      // The clip is removed whether or not the looping worked.
      QFile::remove(clip.path);
      if (!made) return false;
    } else if (!moviegen::MakeMovie(partial, error)) {
      return false;
    }
    QFile::rename(partial.path, m.spec.path);
    std::fprintf(stderr, "made %s in %.1f s\n", qPrintable(m.spec.path), timer.elapsed() / 1000.0);
  }
  return true;
}

bool DropPageCache() {
  // The kernel drops only clean pages, so changed ones have to be written out first.
  sync();
  QFile drop("/proc/sys/vm/drop_caches");
  // QFile buffers the write, so a refusal by the kernel may show only at the flush.
  return drop.open(QIODevice::WriteOnly) && drop.write("3\n") == 2 && drop.flush();
}

QString DefaultCacheFolder() {
  const QString base = qEnvironmentVariableIsEmpty("XDG_CACHE_HOME")
                           ? QDir::homePath() + "/.cache"
                           : qEnvironmentVariable("XDG_CACHE_HOME");
  return base + "/orbelle-bench";
}

}  // namespace bench
