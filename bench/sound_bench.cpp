#include "bench/sound_bench.h"

#include "bench/mpv_bench.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <algorithm>
#include <cmath>
#include <vector>

#include "device/movie_device.h"
#include "mci/interpreter.h"
#include "mci/mci.h"
#include "tests/device/sound_server.h"
#include "tools/moviegen/moviegen.h"

namespace bench {
namespace {

constexpr double kLoud = 0.05;    // full scale 1: a sample above this is sound
constexpr double kQuietMs = 150;  // before each play the sink must have been silent this long
constexpr int kFps = 25;
const std::vector<double> kStarts = {2, 5, 8, 11, 14, 3, 6, 9, 12, 15,  // seconds into the movie
                                     4, 7, 10, 13, 16, 2.5, 5.5, 8.5, 11.5, 14.5};

void Pump(int ms) {
  QElapsedTimer t;
  t.start();
  while (t.elapsed() < ms) QCoreApplication::processEvents(QEventLoop::AllEvents, 2);
}

// When sound was first heard from kQuietMs before `ms` on (steady clock). The null sink renders
// ahead of the time it plays by up to twice the monitor's latency (its latency, and the chunk it
// renders last), so the recording's times are that much early at most: half of it is added, and
// the figure holds to within the monitor's latency. A time further before `ms` than that is sound
// that was already playing when play was asked for, which is no start at all. NaN when nothing
// was heard.
double FirstSoundAround(const devtest::Recording& r, double ms) {
  for (int i = std::max(0, r.FrameAt(ms - kQuietMs)); i < r.Frames(); ++i)
    if (std::abs(r.samples[2 * i]) > kLoud || std::abs(r.samples[2 * i + 1]) > kLoud)
      return r.TimeOf(i) + devtest::kMonitorLatencyMs;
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
      starts.push_back(FirstSoundAround(server.Take(), played) - played);
      Pump(300);
    }
  }
  interpreter.CloseAll();
  mci::SetBackend(previous);
  return starts;
}

bool SoundingBefore(double ms) { return ms < -devtest::kMonitorLatencyMs; }

// The plays that started: sound first heard after "play", not before it, and heard at all.
std::vector<double> Started(const std::vector<double>& v) {
  std::vector<double> started;
  for (double ms : v)
    if (!std::isnan(ms) && !SoundingBefore(ms)) started.push_back(ms);
  std::sort(started.begin(), started.end());
  return started;
}

double Median(const std::vector<double>& v) {
  const std::vector<double> s = Started(v);
  return s.empty() ? NAN : s[s.size() / 2];
}

// Median, least and most, and the plays that were no start (silent, or sounding before play).
QString Spread(const std::vector<double>& v) {
  if (v.empty()) return QStringLiteral("-");
  const std::vector<double> s = Started(v);
  QString text = s.empty() ? QStringLiteral("-")
                           : QStringLiteral("%1 (%2 to %3)")
                                 .arg(s[s.size() / 2], 0, 'f', 1)
                                 .arg(s.front(), 0, 'f', 1)
                                 .arg(s.back(), 0, 'f', 1);
  const auto early = std::count_if(v.begin(), v.end(), SoundingBefore);
  const auto silent = std::count_if(v.begin(), v.end(), [](double ms) { return std::isnan(ms); });
  if (early) text += QStringLiteral("; %1 sounding before play").arg(early);
  if (silent) text += QStringLiteral("; %1 silent").arg(silent);
  return text;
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
    theirs = MpvSoundStarts(spec.path, kStarts, [&](double ms) { return FirstSoundAround(server.Take(), ms); },
                            &mpvError);
  QString text = QStringLiteral(
      "\nTime from play to the first sound heard (ms; median of %1 plays, 320x240 MJPEG AVI with 48 kHz "
      "PCM sound, a private PulseAudio server with a null sink, recorded from its monitor, to within its "
      "latency of %2 ms; in brackets the least and the most):\n\n"
      "| | orbelle | mpv | orbelle better by |\n|---|---|---|---|\n")
                     .arg(kStarts.size())
                     .arg(devtest::kMonitorLatencyMs);
  const double ratio = Median(theirs) / Median(ours);
  text += QStringLiteral("| play to first sound | %1 | %2 | %3 |\n")
              .arg(Spread(ours), withMpv ? Spread(theirs) : QStringLiteral("not measured"),
                   std::isfinite(ratio) ? QStringLiteral("%1x").arg(ratio, 0, 'f', 2) : QStringLiteral("-"));
  if (!error.isEmpty()) text += "orbelle: " + error + "\n";
  if (!mpvError.isEmpty()) text += "mpv: " + mpvError + "\n";
  return text;
}

}  // namespace bench
