// orbelle-bench: makes the reference movies and measures the movie device on them through the
// media command channel, and mpv on the same files where it is installed.
#include "bench/controls_bench.h"
#include "bench/device_bench.h"
#include "bench/mpv_bench.h"
#include "bench/plan.h"
#include "bench/play_bench.h"
#include "bench/process_memory.h"
#include "bench/reference_movies.h"
#include "bench/results.h"
#include "bench/sound_bench.h"

#include <QApplication>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>

#include <cstdio>
#include <malloc.h>

extern "C" {
#include <libavutil/avutil.h>
#include <libavutil/log.h>
}
#include <sys/resource.h>

namespace {

// Chooses one of several measurements from the command line and prints its figures as a markdown
// report, which can also go to a file. In the default mode the program plays two roles. The parent
// makes the movies and starts a copy of itself for one movie at a time; the copy, told by
// --results-json, measures in its own process and leaves its figures in a JSON file. The parent
// reads that file back, adds the figures to its list and rewrites the report after each movie.
// Sound, play, long and controls runs leave main before that loop.
constexpr const char* kUsage =
    "usage: orbelle-bench [--quick] [--sound] [--controls] [--out FILE] [--cache DIR] [--no-mpv]\n"
    "                     [--only TEXT] [--results-json FILE] [--play] [--long [--minutes N]]\n"
    "  --quick       shorter movies (a few seconds each)\n"
    "  --out FILE    also write the table (markdown) to FILE\n"
    "  --cache DIR   where the reference movies are kept (default $XDG_CACHE_HOME/orbelle-bench)\n"
    "  --no-mpv      do not measure mpv even when it is installed\n"
    "  --only TEXT   measure only the movies whose label holds TEXT (\"3840x2160\")\n"
    "  --sound       only the time from play to the first sound heard (a private PulseAudio)\n"
    "  --controls    only the controls (seek bar, shuttle ring, jog dial, winding) on the 1080p movie\n"
    "  --play        only plain play (20 s a movie in a window, sound to a private PulseAudio)\n"
    "  --long        only an hour of plain play, the offset and the memory every minute\n"
    "  --minutes N   how long --long plays (default 60)\n"
    "  --results-json FILE  measure in this process and write the figures to FILE as JSON\n"
    "                (what the process of each movie does; without it every movie has its own)\n";

// The defaults describe a full run over the movies, with mpv and no output file. An empty `out`
// means no file is written, and a non-empty `json` gives the process the measuring role.
struct Options {
  bool quick = false;
  bool mpv = true;
  bool sound = false;
  bool controls = false;
  bool play = false;
  bool longPlay = false;
  int minutes = 60;
  QString out;
  QString only;
  QString json;  // --results-json: this process measures the movies itself
  QString cache = bench::DefaultCacheFolder();
};

// Options are taken left to right, so a repeated one keeps its last value. An option that needs a
// value but stands last falls through to the error branch. --minutes is held to at least 1: "0"
// and "abc" both convert to 0 and give 1.
bool Parse(const QStringList& args, Options& o, QString& error) {
  for (int i = 1; i < args.size(); ++i) {
    const QString& a = args[i];
    const bool hasValue = i + 1 < args.size();
    if (a == "--quick") o.quick = true;
    else if (a == "--no-mpv") o.mpv = false;
    else if (a == "--sound") o.sound = true;
    else if (a == "--controls") o.controls = true;
    else if (a == "--play") o.play = true;
    else if (a == "--long") o.longPlay = true;
    else if (a == "--minutes" && hasValue) o.minutes = std::max(1, args[++i].toInt());
    else if (a == "--out" && hasValue) o.out = args[++i];
    else if (a == "--cache" && hasValue) o.cache = args[++i];
    else if (a == "--only" && hasValue) o.only = args[++i];
    else if (a == "--results-json" && hasValue) o.json = args[++i];
    else return error = "unknown option or missing value: " + a, false;
  }
  return true;
}

// What the figures were measured on.
QString Environment(const QString& mpvVersion) {
  // The third placeholder takes the whole mpv phrase, so without a version the sentence simply
  // ends after the processor count.
  return QStringLiteral("Measured with FFmpeg %1, %2 processors%3.\n\n")
      .arg(QString::fromUtf8(av_version_info()))
      .arg(QThread::idealThreadCount())
      .arg(mpvVersion.isEmpty() ? QString() : ", against " + mpvVersion + " (--vo=null --ao=null)");
}

// baselineMb: a movie's process's resident size before its first open.
QString Report(const std::vector<bench::MovieResults>& results, bool withMpv,
               const QString& environment, double baselineMb) {
  // RUSAGE_CHILDREN covers only children that have ended and been waited for, so the figure is
  // right only after MeasureInProcess has returned. ru_maxrss is the largest single process, not a
  // sum, and Linux gives it in kilobytes: 512000 prints as 500 MB.
  rusage usage{};
  getrusage(RUSAGE_CHILDREN, &usage);
  return environment + bench::MarkdownTable(results, withMpv) +
         QStringLiteral("\nEach movie is measured in a process of its own (as mpv is), so that "
                        "what one movie leaves behind does not count in the next one's memory. "
                        "The largest of them, mpv's included (ru_maxrss): %1 MB; before its first "
                        "open a movie's process holds %2 MB (Qt, FFmpeg, SDL and the device: part "
                        "of orbelle's peak memory on every movie). "
                        "Times are medians in ms; \"orbelle better by\" is mpv's figure over "
                        "orbelle's (the other way round for fps).\n")
             .arg(usage.ru_maxrss / 1024.0, 0, 'f', 0)
             .arg(baselineMb, 0, 'f', 0);
}

// Measures the movies in this process: the figures go to `json` ({"baselineMb", "movies"}).
int MeasureHere(std::vector<bench::ReferenceMovie>& movies, const Options& o, bool withMpv) {
  // The big transport stream is opened cold where the page cache can be dropped.
  const bool cold = bench::DropPageCache();
  // The labels may grow here because main has already filtered on the short ones. The longer label
  // travels back in the JSON and is the one in the table. 108000 frames at 30 a second read as 60
  // min.
  for (bench::ReferenceMovie& movie : movies)
    if (movie.openOnly)
      movie.label += QStringLiteral(", %1 min, %2 GB, %3")
                         .arg(movie.spec.frames / (60 * movie.spec.fpsNum))
                         .arg(QFileInfo(movie.spec.path).size() / 1e9, 0, 'f', 1)
                         .arg(cold ? "cold" : "warm (the page cache cannot be dropped here)");
  // Built before the baseline is read, so that the device's own memory is part of it.
  bench::DeviceBench device;
  // Hands freed heap pages back to the system first; otherwise memory left over from preparing the
  // movies would count as baseline.
  malloc_trim(0);
  bench::ResetPeakMemory();  // the peak from here is the resident size now
  QJsonObject out{{"baselineMb", bench::PeakMemoryMb()}};
  QJsonArray figures;
  for (const bench::ReferenceMovie& movie : movies) {
    std::fprintf(stderr, "measuring %s\n", qPrintable(movie.label));
    const bench::Plan plan = bench::MakePlan(movie, o.quick);
    bench::MovieResults r;
    r.movie = movie.label;
    r.height = movie.spec.height;
    r.fps = plan.fps;
    device.Measure(movie, plan, r.orbelle);
    if (withMpv) bench::MeasureMpv(movie, plan, r.mpv);
    figures.append(bench::ToJson(r));
  }
  out["movies"] = figures;
  QFile file(o.json);
  // Status 1 with no usable file is what the parent turns into an error row for this movie.
  if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) ||
      file.write(QJsonDocument(out).toJson()) < 0)
    return std::fprintf(stderr, "error: cannot write %s\n", qPrintable(o.json)), 1;
  return 0;
}

// Measures one movie in a new process of this program; its figures, or the reason they are missing.
std::vector<bench::MovieResults> MeasureInProcess(const bench::ReferenceMovie& movie, const Options& o,
                                                  bool withMpv, double* baselineMb) {
  // The folder is deleted when this function returns, so the figures must be read before then.
  QTemporaryDir dir;
  const QString json = dir.filePath("figures.json");
  // --only matches part of a label, so a label contained in another movie's label would bring that
  // movie into this process as well. The parent's labels are still the short ones, which the
  // child's own filter can find.
  QStringList args = {"--only", movie.label, "--cache", o.cache, "--results-json", json};
  if (o.quick) args << "--quick";
  if (!withMpv) args << "--no-mpv";
  QProcess child;
  // The child's progress lines appear on the parent's streams as they come, which is why the
  // figures travel through a file and not through its output.
  child.setProcessChannelMode(QProcess::ForwardedChannels);
  child.start(QCoreApplication::applicationFilePath(), args);
  child.waitForFinished(-1);  // the child's own watchdog bounds every wait
  QFile file(json);
  // A file that is missing or does not parse becomes an empty object, which leads to the error row
  // below.
  const QJsonObject figures = file.open(QIODevice::ReadOnly) ? QJsonDocument::fromJson(file.readAll()).object()
                                                            : QJsonObject();
  std::vector<bench::MovieResults> results;
  for (const QJsonValue& m : figures["movies"].toArray()) results.push_back(bench::MovieResultsFromJson(m.toObject()));
  // The largest baseline over all children is kept: 90 and then 85 stays 90.
  if (figures.contains("baselineMb")) *baselineMb = std::max(*baselineMb, figures["baselineMb"].toDouble());
  // A movie without figures still gets a row, with the reason stored as the error of its open
  // figure, so it does not vanish from the table.
  if (results.empty()) {
    bench::MovieResults r;
    r.movie = movie.label;
    r.orbelle[int(bench::Figure::kOpen)].error =
        child.exitStatus() == QProcess::CrashExit ? QStringLiteral("the benchmark's process crashed")
                                                   : QStringLiteral("the benchmark's process ended with status %1").arg(child.exitCode());
    results.push_back(r);
  }
  return results;
}

// Replaces the whole file, so callers pass the complete report each time. An empty path or a file
// that cannot be opened is passed over silently, and the run goes on.
void WriteReport(const QString& path, const QString& text) {
  QFile file(path);
  if (path.isEmpty() || !file.open(QIODevice::WriteOnly | QIODevice::Truncate)) return;
  file.write(text.toUtf8());
}

}  // namespace

int main(int argc, char** argv) {
  // Must come before QApplication, whose constructor picks the platform. A value set by the user
  // is kept.
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM") && qEnvironmentVariableIsEmpty("DISPLAY"))
    qputenv("QT_QPA_PLATFORM", "offscreen");
  if (qEnvironmentVariableIsEmpty("SDL_AUDIODRIVER")) qputenv("SDL_AUDIODRIVER", "dummy");
  QApplication app(argc, argv);
  av_log_set_level(AV_LOG_ERROR);  // the encoders' statistics would drown the table
  // Qt has already removed the options it handles itself, such as -platform, so Parse does not
  // reject them.
  const QStringList args = app.arguments();
  // Tested before Parse, which does not know --help and would report an error.
  if (args.contains("--help")) return std::fputs(kUsage, stdout), 0;
  Options o;
  QString error;
  if (!Parse(args, o, error)) return std::fprintf(stderr, "error: %s\n%s", qPrintable(error), kUsage), 1;

  // Wanted and installed. o.mpv stays separate so that the notice further down appears only when
  // mpv was wanted but is absent.
  const bool withMpv = o.mpv && bench::MpvAvailable();
  const auto print = [&](const QString& report) {
    std::fputs(qPrintable(report), stdout);
    WriteReport(o.out, report);
    return 0;
  };
  // The order of these tests settles combined options: sound comes first, then play and long, then
  // controls.
  if (o.sound)
    return print(Environment(withMpv ? bench::MpvVersion() : QString()) + bench::MeasureSoundStart(o.cache, withMpv));
  if (o.play || o.longPlay) {
    // Sound goes to a private PulseAudio server for real; nothing of the machine's own is used.
    bench::PlayOptions p{o.cache, o.quick, withMpv, o.only, o.json, o.out};
    // Returns before any report text is built, since this process only delivers figures.
    if (o.play && !o.json.isEmpty()) return bench::MeasurePlayRow(p);
    const QString env = Environment(withMpv ? bench::MpvVersion() : QString()) +
                        QStringLiteral("Pictures on the %1 platform.\n").arg(QGuiApplication::platformName());
    // With both --long and --play given, the long run is the one made.
    if (o.longPlay) return print(env + bench::MeasureLong(o.cache, o.minutes, o.out));
    return print(env + bench::MeasurePlay(p));
  }
  if (o.controls)
    return print(Environment(withMpv ? bench::MpvVersion() : QString()) +
                bench::MeasureControls(o.cache, o.quick, withMpv));
  std::vector<bench::ReferenceMovie> movies = bench::ReferenceMovies(o.quick);
  // Filtering comes before making, so movies left out by --only are not made. Without --only every
  // label matches.
  std::erase_if(movies, [&](const bench::ReferenceMovie& m) { return !m.label.contains(o.only); });
  if (!bench::MakeReferenceMovies(movies, o.cache, &error))
    return std::fprintf(stderr, "error: %s\n", qPrintable(error)), 1;
  // Leaving here keeps a child from starting children of its own, and from repeating the notice
  // below for each movie.
  if (!o.json.isEmpty()) return MeasureHere(movies, o, withMpv);
  if (o.mpv && !withMpv) std::fprintf(stderr, "mpv is not installed: measuring orbelle alone\n");
  const QString environment = Environment(withMpv ? bench::MpvVersion() : QString());

  std::vector<bench::MovieResults> results;
  double baselineMb = 0;
  for (const bench::ReferenceMovie& movie : movies) {
    // Waits for the child to end before the next one starts, so two movies are never measured at
    // once.
    for (bench::MovieResults& r : MeasureInProcess(movie, o, withMpv, &baselineMb)) results.push_back(r);
    WriteReport(o.out, Report(results, withMpv, environment, baselineMb));  // survives a later fault
  }
  return print(Report(results, withMpv, environment, baselineMb));
}
