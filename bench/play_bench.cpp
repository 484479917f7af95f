/*
 * Plays generated movies whose white flashes and beeps start together, and measures how well the
 * device keeps picture, sound, processor time and memory under control, with mpv as an optional
 * peer. MeasurePlay runs the table row by row, each in a child process that reaches MeasurePlayRow
 * and hands its figures back as JSON. There the movie is made or reused, a private sound server
 * records the output, and flash times noted at paint are paired with beep onsets found in the
 * recording. MeasureLong follows the same path in this process for many minutes, carrying unpaired
 * flashes from one recording to the next. Both clocks must be the same steady clock, and old sound
 * and flashes must be drained before play starts.
 */
#include "bench/play_bench.h"

#include "bench/mpv_bench.h"
#include "bench/process_memory.h"
#include "device/movie_device.h"
#include "device/video_window.h"
#include "mci/interpreter.h"
#include "mci/mci.h"
#include "tests/device/sound_server.h"

extern "C" {
#include <libavutil/frame.h>
#include <libavutil/pixdesc.h>
}

#include <QApplication>
#include <QDir>
#include <QEvent>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>
#include <QTimer>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <malloc.h>
#include <sys/resource.h>
#include <unistd.h>
#include <vector>

namespace bench {
namespace {

constexpr double kLoud = 0.05;         // full scale 1: a sample above this is sound
// Has to stay below the gap between beeps: at speed 2000 the one-second beeps come only 500 ms
// apart.
constexpr double kQuietMs = 300;       // a beep's onset follows at least this much silence
constexpr int kFlashLevel = 200;       // luma (0..255): a flash is white at every point sampled
// MeasureLong also uses this as the time it holds a flash back when its beep may still be in the
// next recording.
constexpr double kPairMs = 400;        // a flash and a beep further apart than this are no pair
constexpr int kWindowWidth = 960, kWindowHeight = 540;  // both players' windows
constexpr double kCallLimit = 60;      // seconds a command may take
// Must divide 60 evenly, since both the number of copies in the long movie and the readings per
// minute are whole-number quotients of it.
constexpr int kLongClipSeconds = 10;   // the long movie: a flash and a beep every 10 s

// One line of the play table. The label is also the key by which the parent process names the row
// to its child, so it has to be unique.
struct PlayRow {
  QString label;
  int width, height, fps;
  QString codec;  // "h264", "hevc", "vp9", "av1"
  int speed;      // thousandths
};

const std::vector<PlayRow> kRows = {
    {"1920x1080 30 fps H.264", 1920, 1080, 30, "h264", 1000},
    {"1920x1080 60 fps H.264", 1920, 1080, 60, "h264", 1000},
    {"3840x2160 30 fps H.264", 3840, 2160, 30, "h264", 1000},
    {"3840x2160 60 fps H.264", 3840, 2160, 60, "h264", 1000},
    {"3840x2160 60 fps HEVC", 3840, 2160, 60, "hevc", 1000},
    {"1920x1080 60 fps VP9", 1920, 1080, 60, "vp9", 1000},
    {"1920x1080 60 fps AV1", 1920, 1080, 60, "av1", 1000},
    {"1920x1080 30 fps H.264 at speed 2000", 1920, 1080, 30, "h264", 2000},
    {"1920x1080 30 fps H.264 at speed 500", 1920, 1080, 30, "h264", 500},
};

// The keyframe distance is two seconds of pictures whatever the codec, 120 at 60 fps. A codec name
// not tested for here gets the H.264 settings.
QStringList EncoderArgs(const QString& codec, int fps) {
  const QString gop = QString::number(2 * fps);
  if (codec == "hevc")
    return {"-c:v", "libx265", "-preset", "ultrafast", "-crf", "26", "-g", gop, "-x265-params", "log-level=error"};
  if (codec == "vp9")
    return {"-c:v", "libvpx-vp9", "-deadline", "realtime", "-cpu-used", "8", "-row-mt", "1", "-tile-columns", "2",
            "-b:v", "0", "-crf", "34", "-g", gop};
  if (codec == "av1") return {"-c:v", "libsvtav1", "-preset", "12", "-crf", "38", "-g", gop};
  return {"-c:v", "libx264", "-preset", "veryfast", "-crf", "23", "-g", gop};
}

// Blocks until ffmpeg ends, for an hour at most. Its two output channels are merged so that the
// error text carries what ffmpeg printed.
bool RunFfmpeg(const QStringList& args, const QString& what, QString* error) {
  QProcess ffmpeg;
  ffmpeg.setProcessChannelMode(QProcess::MergedChannels);
  ffmpeg.start("ffmpeg", QStringList{"-v", "error", "-y"} + args);
  if (!ffmpeg.waitForFinished(60 * 60 * 1000) || ffmpeg.exitCode() != 0)
    return *error = "ffmpeg could not make " + what + ": " + QString::fromUtf8(ffmpeg.readAll()), false;
  return true;
}

// A movie of `seconds` whose picture (ffmpeg's moving test pattern) is white all over for one
// frame at the start of every `every` seconds, when its 48 kHz PCM sound beeps for 100 ms
// (1 kHz); silent otherwise. Matroska, made once and kept.
bool MakeFlashMovie(const QString& path, int width, int height, int fps, const QString& codec, int seconds,
                    int every, QString* error) {
  // An existing file is taken on its name alone. After a change to the recipe below, the kept
  // movies have to be deleted or renamed, or the old ones go on being played.
  if (QFileInfo::exists(path)) return true;
  QDir().mkpath(QFileInfo(path).path());
  // Encoding goes to a side name and is renamed at the end, so an interrupted run leaves no half
  // movie under the final name. The side name still ends in .mkv because ffmpeg picks the
  // container from it.
  const QString part = path + ".part.mkv";
  const QString video = QStringLiteral("testsrc2=size=%1x%2:rate=%3:duration=%4").arg(width).arg(height).arg(fps).arg(seconds);
  // The beep's amplitude of 0.5 is ten times kLoud. The single quotes keep the commas of the
  // expression from being read as filter separators.
  const QString sound =
      QStringLiteral("aevalsrc=exprs='if(lt(mod(t,%1),0.1),0.5*sin(2*PI*1000*t),0)':s=48000:d=%2").arg(every).arg(seconds);
  // Counts pictures, not seconds: with a flash every second at 60 fps, pictures 0, 60, 120 and so
  // on are white, which puts each one at the start of a beep.
  const QString flash =
      QStringLiteral("drawbox=x=0:y=0:w=iw:h=ih:color=white:t=fill:enable='eq(mod(n,%1),0)'").arg(every * fps);
  // yuv420p gives the 8-bit luma plane that IsFlash reads; with deeper samples it would report no
  // flash at all.
  QStringList args = {"-f", "lavfi", "-i", video, "-f", "lavfi", "-i", sound, "-vf", flash, "-ac", "2", "-pix_fmt", "yuv420p"};
  args << EncoderArgs(codec, fps) << "-c:a" << "pcm_s16le" << part;
  std::fprintf(stderr, "making %s\n", qPrintable(path));
  if (!RunFfmpeg(args, path, error)) return false;
  return QFile::rename(part, path) || (*error = "cannot rename " + part, false);
}

// The speed is not in the name, so rows that differ only in speed share a file when their lengths
// agree: 1000 and 500 both use the 25 s movie in a full run, while 2000 needs 45 s.
QString RowMoviePath(const QString& cache, const PlayRow& r, int seconds) {
  return QDir(cache).filePath(QStringLiteral("play-%1x%2-%3-%4-%5s.mkv").arg(r.width).arg(r.height).arg(r.fps).arg(r.codec).arg(seconds));
}

// The hour-long movie: a 10 s 1920x1080 30 fps H.264 clip written over and over (its timestamps
// running on), a flash and a beep at the start of every copy.
bool MakeLongMovie(const QString& cache, int minutes, QString* path, QString* error) {
  *path = QDir(cache).filePath(QStringLiteral("long-%1min.mkv").arg(minutes));
  if (QFileInfo::exists(*path)) return true;
  const QString clip = QDir(cache).filePath("long-clip.mkv");
  if (!MakeFlashMovie(clip, 1920, 1080, 30, "h264", kLongClipSeconds, kLongClipSeconds, error)) return false;
  const QString part = *path + ".part.mkv";
  // 61 minutes make 366 copies. ffmpeg's -stream_loop counts the repeats after the first pass,
  // hence one less below.
  const int loops = minutes * 60 / kLongClipSeconds;
  std::fprintf(stderr, "making %s\n", qPrintable(*path));
  if (!RunFfmpeg({"-stream_loop", QString::number(loops - 1), "-i", clip, "-map", "0", "-c", "copy", part}, *path, error))
    return false;
  return QFile::rename(part, *path) || (*error = "cannot rename " + part, false);
}

// Lets the event loop run for a while without spinning (the processor time is the players').
void Wait(int ms) {
  // A nested event loop keeps paints, timers and the device's events running; a plain sleep would
  // hold up the window being measured.
  QEventLoop loop;
  QTimer::singleShot(ms, &loop, &QEventLoop::quit);
  loop.exec();
}

// User plus system time of all threads in this process, so the measuring code's own share is
// included in the device's figure.
double CpuSeconds() {
  rusage u{};
  getrusage(RUSAGE_SELF, &u);
  return u.ru_utime.tv_sec + u.ru_stime.tv_sec + (u.ru_utime.tv_usec + u.ru_stime.tv_usec) / 1e6;
}

// Processor seconds of another process so far (user and system), -1 when unknown.
double ProcessCpuSeconds(qint64 pid) {
  QFile file(QStringLiteral("/proc/%1/stat").arg(pid));
  if (!file.open(QIODevice::ReadOnly)) return -1;
  const QByteArray text = file.readAll();
  // The program name stands in parentheses and may itself hold spaces or brackets, so splitting
  // starts after the last ')'. Index 0 is then the third field of the line, and 11 and 12 are the
  // fourteenth and fifteenth.
  const QList<QByteArray> f = text.mid(text.lastIndexOf(')') + 2).split(' ');
  if (f.size() < 13) return -1;
  return (f[11].toDouble() + f[12].toDouble()) / double(sysconf(_SC_CLK_TCK));  // utime, stime
}

// The kernel gives VmRSS in kB: "VmRSS: 204800 kB" becomes 200. The result is -1 when the file or
// the line is missing.
double ResidentMb() {
  QFile file("/proc/self/status");
  if (!file.open(QIODevice::ReadOnly)) return -1;
  for (const QByteArray& line : file.readAll().split('\n'))
    if (line.startsWith("VmRSS:")) return line.mid(6).trimmed().split(' ').value(0).toDouble() / 1024;
  return -1;
}

// True when the picture is white at nine points spread over it (8-bit pictures; the luma plane).
bool IsFlash(const dev::FramePtr& picture) {
  if (!picture || !picture->frame) return false;
  const AVFrame* f = picture->frame;
  const AVPixFmtDescriptor* d = av_pix_fmt_desc_get(AVPixelFormat(f->format));
  // Pictures whose first component is not readable 8-bit luma count as no flash instead of being
  // misread.
  if (!d || d->comp[0].depth != 8 || (d->flags & AV_PIX_FMT_FLAG_RGB) || !f->data[0]) return false;
  for (int y = 1; y <= 3; ++y)
    for (int x = 1; x <= 3; ++x) {
      // The points lie at the quarters: rows 270, 540 and 810 and columns 480, 960 and 1440 of a
      // 1920x1080 picture. The row offset is computed in size_t, and step is the distance in bytes
      // between luma samples.
      const uint8_t v = f->data[0][size_t(f->height * y / 4) * f->linesize[0] + f->width * x / 4 * d->comp[0].step];
      if (v < kFlashLevel) return false;
    }
  return true;
}

// Beep onsets in a recording (steady ms), with the monitor's latency added (see the sound bench).
std::vector<double> Onsets(const devtest::Recording& r) {
  std::vector<double> onsets;
  // The silence needed before an onset, as a number of sample frames. Without it every zero
  // crossing of the 1 kHz tone would start a new beep.
  const int quietFrames = int(kQuietMs * devtest::kSinkRate / 1000);
  // Starts at zero, so a beep already sounding when the recording begins, or one within its first
  // 300 ms, yields no onset.
  int quiet = 0;
  for (int i = 0; i < r.Frames(); ++i) {
    // Samples are interleaved in stereo; either channel being loud is enough.
    const bool loud = std::abs(r.samples[2 * i]) > kLoud || std::abs(r.samples[2 * i + 1]) > kLoud;
    if (loud && quiet >= quietFrames) onsets.push_back(r.TimeOf(i) + devtest::kMonitorLatencyMs);
    quiet = loud ? 0 : quiet + 1;
  }
  return onsets;
}

// Each flash's time less its beep's (the nearest onset within kPairMs): positive, the picture
// came after its sound.
std::vector<double> Offsets(const std::vector<double>& flashes, const std::vector<double>& onsets) {
  // A flash without a beep in reach is left out, so the result can be shorter than the list of
  // flashes. With onsets at 4000 and 5010, a flash at 5030 gives 20.
  std::vector<double> offsets;
  for (double f : flashes) {
    double best = NAN;
    for (double o : onsets)
      if (std::abs(f - o) <= kPairMs && (std::isnan(best) || std::abs(f - o) < std::abs(best))) best = f - o;
    if (!std::isnan(best)) offsets.push_back(best);
  }
  return offsets;
}

// Takes its own copy because it sorts. For an even count it returns the upper of the two middle
// values, 3 for 1, 2, 3, 4; for none, NAN.
double Median(std::vector<double> v) {
  if (v.empty()) return NAN;
  std::sort(v.begin(), v.end());
  return v[v.size() / 2];
}
// The value furthest from zero with its sign kept: -12 and 8 give -12. NAN for an empty list.
double Largest(const std::vector<double>& v) {
  double m = NAN;
  for (double x : v)
    if (std::isnan(m) || std::abs(x) > std::abs(m)) m = x;
  return m;
}

// The device through the real interpreter, its window placed and shown and followed.
class OrbellePlayer {
 public:
  // Makes this interpreter the process-wide backend and remembers the one before, so players must
  // be destroyed in the reverse order of their creation.
  OrbellePlayer() {
    dev::RegisterMovieDevice(interpreter_);
    previous_ = mci::SetBackend(&interpreter_);
  }
  ~OrbellePlayer() {
    // Devices are closed here in the body, while the members that the frame callback and the paint
    // filter refer to still exist, and before the backend is put back.
    interpreter_.CloseAll();
    mci::SetBackend(previous_);
  }
  // Returns an empty string on success and otherwise the command with its error, so callers can
  // chain commands and stop at the first failure. The answer is handed over in either case.
  QString Send(const QString& command, QString* answer = nullptr) {
    QString text;
    uint32_t rc;
    {
      // The inner block limits the watchdog's life to the command itself; the waits between
      // commands are not under the limit.
      Watchdog watchdog(kCallLimit, "\"" + command + "\"");
      rc = mci::mciSendStringA(command, text);
    }
    if (answer) *answer = text;
    return rc ? QStringLiteral("%1: error %2: %3").arg(command).arg(rc).arg(mci::mciGetErrorStringA(rc).trimmed())
              : QString();
  }
  QString Open(const QString& path) {
    QString error = Send("open \"" + path + "\" alias MovieFile style overlapped");
    if (error.isEmpty()) error = Send(QStringLiteral("put MovieFile window at 0 0 %1 %2").arg(kWindowWidth).arg(kWindowHeight));
    if (error.isEmpty()) error = Send("window MovieFile state show");
    if (!error.isEmpty()) return error;
    const QString title = QFileInfo(path).fileName();
    // Only visible windows are considered, so this has to follow the "state show" command.
    for (QWidget* w : QApplication::topLevelWidgets())
      if (auto* view = dynamic_cast<dev::VideoView*>(w); view && w->isVisible()) view_ = view;
    if (!view_) return "the movie's window was not found";
    // A flash counts from when the window paints it (the viewer sees it then), not from when
    // the window was given it.
    view_->SetOnFrame([this](const dev::FramePtr& f) {
      ++pictures_;
      const bool flash = IsFlash(f);
      // Only the change from another picture to white arms the watch. A white picture given twice
      // in a row is still one flash.
      if (flash && !inFlash_) paintWatch_.pending = true;
      inFlash_ = flash;
    });
    view_->installEventFilter(&paintWatch_);
    return QString();
  }
  // The flashes shown since the last call (steady ms).
  std::vector<double> TakeFlashes() { return std::exchange(paintWatch_.flashes, {}); }
  // Pictures given to the window since Open; several may be given between two paints.
  int64_t Pictures() const { return pictures_; }

 private:
  mci::Interpreter interpreter_;
  mci::Backend* previous_ = nullptr;
  // Notes when the window paints a flash it was given.
  struct PaintWatch : QObject {
    bool eventFilter(QObject*, QEvent* e) override {
      // The time is noted just before the window handles its paint event. Clearing pending keeps
      // later repaints of the same picture from counting again.
      if (e->type() == QEvent::Paint && pending) flashes.push_back(SteadyNowMs()), pending = false;
      // False lets the event go on to the window; true would swallow the paint.
      return false;
    }
    bool pending = false;
    std::vector<double> flashes;
  };
  dev::VideoView* view_ = nullptr;
  PaintWatch paintWatch_;
  bool inFlash_ = false;
  int64_t pictures_ = 0;
};

// "shown N dropped N late N offset M largest L" as numbers.
QJsonObject ParsePresentation(const QString& answer) {
  // Words are read in pairs: "shown 600 dropped 2" gives shown 600 and dropped 2. A last word
  // without a partner is ignored, and a value that is no number becomes 0.
  QJsonObject o;
  const QStringList w = answer.split(' ', Qt::SkipEmptyParts);
  for (int i = 0; i + 1 < w.size(); i += 2) o[w[i]] = w[i + 1].toDouble();
  return o;
}

// Plays one row on the device and returns its figures. A failure before play returns an object
// with only "error", which Table shows as a short line.
QJsonObject MeasureOrbelle(const QString& path, const PlayRow& row, int seconds, devtest::SoundServer& server) {
  QJsonObject out;
  // Freed heap goes back to the system before the peak is reset, so that earlier work in this
  // process weighs less on the row's peak.
  malloc_trim(0);
  ResetPeakMemory();
  OrbellePlayer player;
  QString error = player.Open(path);
  if (error.isEmpty()) error = player.Send(QStringLiteral("set MovieFile speed %1").arg(row.speed));
  if (error.isEmpty()) error = player.Send("seek MovieFile wait to 0");
  if (!error.isEmpty()) return out["error"] = error, out;
  Wait(1000);
  // Picture 0 is itself white, so the seek may already have shown a flash. That flash and any
  // earlier sound are thrown away, and the baselines below are read after them.
  server.Drain();
  player.TakeFlashes();
  const double cpu = CpuSeconds();
  const int64_t pictures = player.Pictures();
  const double started = SteadyNowMs();
  if (!(error = player.Send("play MovieFile")).isEmpty()) return out["error"] = error, out;
  Wait(seconds * 1000);
  QString presentation;
  error = player.Send("status MovieFile presentation", &presentation);
  // Taken before the stop command, so the rates are divided by the time really played, not by the
  // nominal seconds.
  const double elapsed = (SteadyNowMs() - started) / 1000;
  out["cpu"] = CpuSeconds() - cpu;
  player.Send("stop MovieFile");
  const std::vector<double> offsets = Offsets(player.TakeFlashes(), Onsets(server.Drain()));
  out["counts"] = ParsePresentation(presentation);
  out["shownPerSecond"] = out["counts"].toObject()["shown"].toDouble() / elapsed;
  out["windowPerSecond"] = double(player.Pictures() - pictures) / elapsed;
  out["peakMb"] = PeakMemoryMb();
  out["pairs"] = int(offsets.size());
  // Without pairs both keys stay absent, and Number then prints "-" instead of a misleading 0.
  if (!offsets.empty()) out["offsetMedian"] = Median(offsets), out["offsetLargest"] = Largest(offsets);
  QJsonArray each;
  for (double v : offsets) each.append(std::round(v * 10) / 10);
  out["offsets"] = each;
  // A failed status query is noted beside the figures already gathered; Table still prints the
  // full line because shownPerSecond is there.
  if (!error.isEmpty()) out["error"] = error;
  return out;
}

// NAN stands for both a failed command and a property that is not a number, so callers test with
// isfinite.
double MpvNumber(Mpv& mpv, const char* property, QString* error) {
  QJsonValue v;
  if (!mpv.Command(QJsonArray{"get_property", property}, error, &v)) return NAN;
  return v.toDouble(NAN);
}

QJsonObject MeasureMpvRow(const QString& path, const PlayRow& row, int seconds) {
  QJsonObject out;
  Mpv mpv;
  QString error;
  // Without an X display mpv decodes with no video output, so its row then contains no drawing
  // work.
  const bool display = !qEnvironmentVariableIsEmpty("DISPLAY");
  const QStringList args = {display ? "--vo=x11" : "--vo=null", "--ao=pulse", "--hwdec=no",
                            QStringLiteral("--geometry=%1x%2+0+0").arg(kWindowWidth).arg(kWindowHeight),
                            "--no-keepaspect-window", "--no-osc", "--no-input-default-bindings"};
  if (!mpv.Start(args, &error)) return out["error"] = error, out;
  // The speed is set before loading, and playback-restart is awaited so that the baselines are
  // read only once the file is ready. mpv stays paused until the pause property is cleared below.
  if (!mpv.Command({"set_property", "speed", row.speed / 1000.0}, &error) ||
      !mpv.Command({"loadfile", path}, &error) || !mpv.WaitEvent("playback-restart", &error))
    return out["error"] = error, out;
  Wait(1000);
  const double cpu = ProcessCpuSeconds(mpv.Pid());
  const double firstFrame = MpvNumber(mpv, "estimated-frame-number", &error);
  const double started = SteadyNowMs();
  if (!mpv.Command({"set_property", "pause", false}, &error)) return out["error"] = error, out;
  std::vector<double> avsync;
  while (SteadyNowMs() - started < seconds * 1000.0) {
    Wait(100);
    const double a = MpvNumber(mpv, "avsync", &error);
    // avsync comes in seconds and is kept in ms. Samples mpv cannot give are skipped, so the count
    // may be below ten a second.
    if (std::isfinite(a)) avsync.push_back(a * 1000);
  }
  const double elapsed = (SteadyNowMs() - started) / 1000;
  out["cpu"] = ProcessCpuSeconds(mpv.Pid()) - cpu;
  const double frames = MpvNumber(mpv, "estimated-frame-number", &error) - firstFrame;
  const double dropped = MpvNumber(mpv, "frame-drop-count", &error);
  const double decoderDropped = MpvNumber(mpv, "decoder-frame-drop-count", &error);
  const double delayed = MpvNumber(mpv, "vo-delayed-frame-count", &error);
  mpv.Command({"set_property", "pause", true}, &error);
  // The frame number also advances over dropped pictures, so they are taken off: 1200 frames on
  // with 10 dropped in 20 s makes 59.5 a second.
  out["shownPerSecond"] = (frames - dropped - decoderDropped) / elapsed;
  QJsonObject counts{{"dropped", dropped + decoderDropped}, {"late", delayed}};
  out["counts"] = counts;
  out["peakMb"] = PeakMemoryMb(pid_t(mpv.Pid()));
  // For mpv this is the number of avsync samples, not of flashes matched with beeps.
  out["pairs"] = int(avsync.size());
  if (!avsync.empty()) out["offsetMedian"] = Median(avsync), out["offsetLargest"] = Largest(avsync);
  return out;
}

int PlaySeconds(bool quick) { return quick ? 5 : 20; }

QString Number(const QJsonValue& v, int decimals = 1) {
  return v.isDouble() && std::isfinite(v.toDouble()) ? QString::number(v.toDouble(), 'f', decimals) : QStringLiteral("-");
}

QString Ratio(double ours, double theirs) {
  return std::isfinite(ours) && std::isfinite(theirs) && theirs > 0 ? QString::number(ours / theirs, 'f', 2) + "x"
                                                                     : QStringLiteral("-");
}

double LoadAverage() {
  double load[1] = {0};
  return getloadavg(load, 1) == 1 ? load[0] : NAN;
}

// Builds the whole text anew from all rows so far, which lets MeasurePlay rewrite its file after
// each row.
QString Table(const QJsonArray& rows, int seconds, bool withMpv) {
  QString t = QStringLiteral(
      "\nPlain play for %1 s in a %2x%3 window, sound to a private PulseAudio null sink (orbelle: the device's "
      "own counts, \"status MovieFile presentation\"; the offset of each white flash's picture from its beep "
      "recorded at the sink, positive: the picture after the sound. mpv: its frame-drop-count plus "
      "decoder-frame-drop-count, vo-delayed-frame-count and avsync, sampled every 100 ms).\n\n"
      "| movie | player | pictures/s (source) | dropped | late | cpu s | peak MB | offset median ms | offset largest ms | "
      "flashes paired | load |\n|---|---|---|---|---|---|---|---|---|---|---|\n")
                  .arg(seconds).arg(kWindowWidth).arg(kWindowHeight);
  for (const QJsonValue& v : rows) {
    const QJsonObject r = v.toObject();
    const double source = r["sourceRate"].toDouble();
    // Adds one player's line. A player with no object in the row adds nothing; one that failed
    // before giving figures gets its error in place of them.
    const auto line = [&](const char* who) {
      const QJsonObject p = r[who].toObject();
      if (p.isEmpty()) return;
      if (p.contains("error") && !p.contains("shownPerSecond")) {
        t += QStringLiteral("| %1 | %2 | %3 |||||||||\n").arg(r["label"].toString(), who, p["error"].toString());
        return;
      }
      const QJsonObject c = p["counts"].toObject();
      // The device's own figures beside those measured at the sink.
      const auto own = [&](const char* k) {
        return c.contains(k) ? QStringLiteral(" (device %1)").arg(Number(c[k], 0)) : QString();
      };
      // The multi-string form of arg takes at most nine strings, so the last three columns are
      // filled by a second call.
      t += QStringLiteral("| %1 | %2 | %3 (%4) | %5 | %6 | %7 | %8 | %9 | %10 | %11 | %12 |\n")
               .arg(r["label"].toString(), who, Number(p["shownPerSecond"]), Number(source, 0), Number(c["dropped"], 0),
                    Number(c["late"], 0), Number(p["cpu"], 2), Number(p["peakMb"], 0),
                    Number(p["offsetMedian"]) + own("offset"))
               .arg(Number(p["offsetLargest"]) + own("largest"), QString::number(p["pairs"].toInt()),
                    Number(r["load"], 1));
    };
    line("orbelle");
    if (withMpv) {
      line("mpv");
      const QJsonObject o = r["orbelle"].toObject(), m = r["mpv"].toObject();
      const double od = o["counts"].toObject()["dropped"].toDouble() + o["counts"].toObject()["late"].toDouble();
      const double md = m["counts"].toObject()["dropped"].toDouble() + m["counts"].toObject()["late"].toDouble();
      const double peak = o["peakMb"].toDouble() / m["peakMb"].toDouble();
      // A missing offset becomes NAN here rather than 0, which would pass as perfect.
      const double off = std::abs(o["offsetMedian"].toDouble(NAN)), big = std::abs(o["offsetLargest"].toDouble(NAN));
      QStringList missed;
      if (od > md) missed << "drops or late pictures above mpv's";
      if (o["cpu"].toDouble() > m["cpu"].toDouble()) missed << "processor time";
      // Written as a negation because comparisons with NAN are false: an unknown ratio or offset
      // is reported as missed, not as met.
      if (!(peak <= 1.2)) missed << "peak memory";
      if (!(off <= 20) || !(big <= 40)) missed << "offset";
      t += QStringLiteral("| %1 | orbelle / mpv | %2 | dropped+late %3 against %4 | | %5 | %6 | | | | %7 |\n")
               .arg(r["label"].toString(), Ratio(o["shownPerSecond"].toDouble(), m["shownPerSecond"].toDouble()))
               .arg(od).arg(md)
               .arg(Ratio(o["cpu"].toDouble(), m["cpu"].toDouble()), Ratio(o["peakMb"].toDouble(), m["peakMb"].toDouble()),
                    missed.isEmpty() ? QStringLiteral("targets met") : "missed: " + missed.join(", "));
    }
  }
  t += QStringLiteral("\nTargets: no more dropped or late pictures than mpv, processor time at most mpv's, peak memory "
                      "at most 1.2x mpv's, offset within 20 ms (median) and 40 ms (largest). \"load\" is the "
                      "machine's load average when the row was measured.\n");
  return t;
}

// An empty path means no file is wanted. The file is replaced whole each time.
void WriteText(const QString& path, const QString& text) {
  QFile file(path);
  if (!path.isEmpty() && file.open(QIODevice::WriteOnly | QIODevice::Truncate)) file.write(text.toUtf8());
}

}  // namespace

// The child's side of MeasurePlay: measures the one row whose label equals o.only and writes it to
// o.json. Returns 0, or 1 with the reason on stderr.
int MeasurePlayRow(const PlayOptions& o) {
  const int seconds = PlaySeconds(o.quick);
  const auto row = std::find_if(kRows.begin(), kRows.end(), [&](const PlayRow& r) { return r.label == o.only; });
  if (row == kRows.end()) return std::fprintf(stderr, "error: no row %s\n", qPrintable(o.only)), 1;
  QString error;
  // Long enough for the whole play at the row's speed, and some.
  const int length = (seconds * std::max(row->speed, 1000) + 999) / 1000 + 5;
  const QString path = RowMoviePath(o.cache, *row, length);
  if (!MakeFlashMovie(path, row->width, row->height, row->fps, row->codec, length, 1, &error))
    return std::fprintf(stderr, "error: %s\n", qPrintable(error)), 1;
  // A 30 fps movie at speed 2000 has a source rate of 60. The load is read before either player
  // starts, so it does not include their work.
  QJsonObject out{{"label", row->label}, {"sourceRate", row->fps * row->speed / 1000.0}, {"load", LoadAverage()}};
  {
    // One server serves both players, which run one after the other and never compete for the
    // processor.
    devtest::SoundServer server;
    if (!server.Error().isEmpty()) return std::fprintf(stderr, "error: %s\n", qPrintable(server.Error())), 1;
    std::fprintf(stderr, "playing %s\n", qPrintable(row->label));
    out["orbelle"] = MeasureOrbelle(path, *row, seconds, server);
    if (o.mpv) out["mpv"] = MeasureMpvRow(path, *row, seconds);
  }
  QFile file(o.json);
  if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(QJsonDocument(out).toJson()) < 0)
    return std::fprintf(stderr, "error: cannot write %s\n", qPrintable(o.json)), 1;
  return 0;
}

// Gives every row a fresh process, so memory and caches of one row do not reach the next row's
// peak, and a crash costs only its own row.
QString MeasurePlay(const PlayOptions& o) {
  QJsonArray rows;
  QString table;
  for (const PlayRow& row : kRows) {
    // Here o.only matches any part of a label: "at speed" selects two rows. The child gets the
    // full label and compares it exactly.
    if (!row.label.contains(o.only)) continue;
    QTemporaryDir dir;
    const QString json = dir.filePath("row.json");
    QStringList args = {"--play", "--only", row.label, "--cache", o.cache, "--results-json", json};
    if (o.quick) args << "--quick";
    if (!o.mpv) args << "--no-mpv";
    QProcess child;
    child.setProcessChannelMode(QProcess::ForwardedChannels);
    child.start(QCoreApplication::applicationFilePath(), args);
    // No time limit, as the child may first have to encode its movie.
    child.waitForFinished(-1);
    QFile file(json);
    // A missing or unreadable result becomes an empty object, which the next step turns into an
    // error entry with the child's exit status.
    QJsonObject r = file.open(QIODevice::ReadOnly) ? QJsonDocument::fromJson(file.readAll()).object() : QJsonObject();
    if (r.isEmpty())
      r = {{"label", row.label},
           {"orbelle", QJsonObject{{"error", QStringLiteral("the row's process ended with status %1").arg(child.exitCode())}}}};
    rows.append(r);
    table = Table(rows, PlaySeconds(o.quick), o.mpv);
    WriteText(o.out, table);
  }
  return table;
}

// Plays the long movie in this process and returns the report, which is also written to `out`
// after every minute so that an interrupted run keeps its finished lines.
QString MeasureLong(const QString& cache, int minutes, const QString& out) {
  QString error, path;
  // One minute more than is played, since each minute's reading falls five seconds after the full
  // minute: the sixtieth comes at 3605 s.
  if (!MakeLongMovie(cache, minutes + 1, &path, &error)) return "Long play: " + error + "\n";
  devtest::SoundServer server;
  if (!server.Error().isEmpty()) return "Long play: " + server.Error() + "\n";
  QString text = QStringLiteral(
      "\nLong play: %1 min of a 1920x1080 30 fps H.264 movie with 48 kHz PCM sound in a %2x%3 window, sound to a "
      "private PulseAudio null sink; a white flash and a beep every %4 s. Each minute: the device's counts over "
      "the minute, the offset of each flash's picture from its beep recorded at the sink (median and largest of "
      "the minute's; positive: the picture after the sound), the device's own offset figures for the whole play "
      "so far, the resident memory and the load average.\n\n"
      "| minute | shown | dropped | late | offset median ms | offset largest ms | pairs | device offset median / largest | "
      "resident MB | load |\n|---|---|---|---|---|---|---|---|---|---|\n")
                     .arg(minutes).arg(kWindowWidth).arg(kWindowHeight).arg(kLongClipSeconds);
  OrbellePlayer player;
  error = player.Open(path);
  if (error.isEmpty()) error = player.Send("seek MovieFile wait to 0");
  Wait(1000);
  server.Drain();
  if (error.isEmpty()) error = player.Send("play MovieFile");
  if (!error.isEmpty()) return text + "error: " + error + "\n";
  const double started = SteadyNowMs();
  // The device's counts run from the start of play, so the previous reading is kept to turn them
  // into figures per minute.
  QJsonObject last{{"shown", 0}, {"dropped", 0}, {"late", 0}};
  std::vector<double> flashes;
  for (int minute = 1; minute <= minutes; ++minute) {
    // The recording is drained once a clip, midway between two beeps (so that no beep is cut in
    // two by a recording's end): what this process holds of it stays a few MB, the same at every
    // minute's reading of the memory, which is the player's.
    std::vector<double> offsets;
    for (int clip = 1; clip * kLongClipSeconds <= 60; ++clip) {
      // The first drain comes at 15 s, between the beeps at 10 and 20 s. The times are reckoned
      // from the start of play, so delays in one round do not add up.
      const double at = (minute - 1) * 60000.0 + (clip + 0.5) * kLongClipSeconds * 1000.0;
      while (SteadyNowMs() - started < at) Wait(250);
      // Flashes near a recording's end pair with beeps in the next one: they wait for it.
      for (double f : player.TakeFlashes()) flashes.push_back(f);
      const devtest::Recording recording = server.Drain();
      // The time just past the last recorded sample, up to which beeps can be known.
      const double recordedUntil = recording.TimeOf(recording.Frames());
      std::vector<double> mine, later;
      // With a recording that ends at 15000 ms, a flash at 14500 is paired now, while one at 14700
      // waits because its beep may come up to 400 ms later.
      for (double f : flashes) (f < recordedUntil - kPairMs ? mine : later).push_back(f);
      flashes = later;
      for (double o : Offsets(mine, Onsets(recording))) offsets.push_back(o);
    }
    QString answer;
    error = player.Send("status MovieFile presentation", &answer);
    const QJsonObject now = ParsePresentation(answer);
    const auto delta = [&](const char* k) { return Number(now[k].toDouble() - last[k].toDouble(), 0); };
    text += QStringLiteral("| %1 | %2 | %3 | %4 | %5 | %6 | %7 | %8 / %9 | %10 | %11 |\n")
                .arg(minute).arg(delta("shown"), delta("dropped"), delta("late"), Number(Median(offsets)),
                     Number(Largest(offsets)), QString::number(offsets.size()), Number(now["offset"], 0), Number(now["largest"], 0))
                .arg(ResidentMb(), 0, 'f', 1)
                .arg(LoadAverage(), 0, 'f', 1);
    if (!error.isEmpty()) text += "error: " + error + "\n";
    last = now;
    std::fputs(qPrintable(text.section('\n', -2)), stderr);
    std::fputs("\n", stderr);
    WriteText(out, text);
  }
  player.Send("stop MovieFile");
  return text;
}

}  // namespace bench
