#include "bench/sound_bench.h"

#include "bench/mpv_bench.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <algorithm>
#include <cmath>
#include <vector>

#include "platform/device/movie_device.h"
#include "platform/mci/interpreter.h"
#include "platform/mci/mci.h"
#include "tests/device/sound_server.h"
#include "tools/moviegen/moviegen.h"

namespace bench {
namespace {

constexpr double kLoud = 0.05;    // full scale 1: a sample above this is sound
constexpr int kFps = 25;
const std::vector<double> kStarts = {2, 5, 8, 11, 14, 3, 6, 9, 12, 15};  // seconds into the movie

void Pump(int ms) {
  QElapsedTimer t;
  t.start();
  while (t.elapsed() < ms) QCoreApplication::processEvents(QEventLoop::AllEvents, 2);
}

// When sound was first heard after `ms` (steady clock); NaN when it was not.
double FirstSoundAfter(const devtest::Recording& r, double ms) {
  for (int i = std::max(0, r.FrameAt(ms)); i < r.Frames(); ++i)
    if (std::abs(r.samples[2 * i]) > kLoud || std::abs(r.samples[2 * i + 1]) > kLoud) return r.TimeOf(i);
  return NAN;
}

std::vector<double> OrbelleSoundStarts(const QString& path, devtest::SoundServer& server, QString* error) {
  std::vector<double> starts;
  mci::Interpreter interpreter;
  dev::RegisterMovieDevice(interpreter);
  mci::Backend* previous = mci::SetBackend(&interpreter);
  QString answer;
  if (interpreter.Send("open \"" + path + "\" alias MovieFile style overlapped", answer) != 0) {
    *error = "open: " + interpreter.ErrorText(0);
  } else {
    for (double at : kStarts) {
      interpreter.Send(QStringLiteral("seek MovieFile wait to %1").arg(int(at * kFps)), answer);
      Pump(500);
      const double played = SteadyNowMs();
      interpreter.Send("play MovieFile", answer);
      Pump(600);
      interpreter.Send("stop MovieFile", answer);
      starts.push_back(std::max(0.0, FirstSoundAfter(server.Take(), played) - played));
      Pump(300);
    }
  }
  interpreter.CloseAll();
  mci::SetBackend(previous);
  return starts;
}

QString Spread(std::vector<double> v) {
  if (v.empty()) return QStringLiteral("-");
  std::sort(v.begin(), v.end());
  return QStringLiteral("%1 (max %2)").arg(v[v.size() / 2], 0, 'f', 1).arg(v.back(), 0, 'f', 1);
}

double Median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v.empty() ? NAN : v[v.size() / 2];
}

}  // namespace

QString MeasureSoundStart(const QString& cacheFolder, bool withMpv) {
  moviegen::Spec spec;
  spec.path = QDir(cacheFolder).filePath("sound-start.avi");
  spec.width = 320, spec.height = 240, spec.frames = 20 * kFps, spec.audio = true;
  spec.sampleRate = 48000;
  QString error;
  QDir().mkpath(cacheFolder);
  if (!QFileInfo::exists(spec.path) && !moviegen::MakeMovie(spec, &error))
    return "Sound start: the movie cannot be made: " + error + "\n";
  devtest::SoundServer server;
  if (!server.Error().isEmpty()) return "Sound start: " + server.Error() + "\n";
  const std::vector<double> ours = OrbelleSoundStarts(spec.path, server, &error);
  std::vector<double> theirs;
  QString mpvError;
  if (withMpv)
    theirs = MpvSoundStarts(spec.path, kStarts, [&](double ms) { return FirstSoundAfter(server.Take(), ms); },
                            &mpvError);
  QString text = QStringLiteral(
      "\nTime from play to the first sound heard (ms; median of %1 plays, 320x240 MJPEG AVI with 48 kHz "
      "PCM sound, a private PulseAudio server with a null sink, recorded from its monitor):\n\n"
      "| | orbelle | mpv | orbelle better by |\n|---|---|---|---|\n")
                     .arg(kStarts.size());
  const double ratio = Median(theirs) / Median(ours);
  text += QStringLiteral("| play to first sound | %1 | %2 | %3 |\n")
              .arg(Spread(ours), withMpv ? Spread(theirs) : QStringLiteral("not measured"),
                   std::isfinite(ratio) ? QStringLiteral("%1x").arg(ratio, 0, 'f', 2) : QStringLiteral("-"));
  if (!error.isEmpty()) text += "orbelle: " + error + "\n";
  if (!mpvError.isEmpty()) text += "mpv: " + mpvError + "\n";
  return text;
}

}  // namespace bench
