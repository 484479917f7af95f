/*
 * Times a child mpv process at opening a movie, exact seeks, single steps and backward play,
 * talking to it in JSON lines over a Unix socket. Replies and events share that socket: the reader
 * sorts event names into a queue, a command waits for the reply with its own id, and an awaited
 * event is then taken from the queue. Each command first empties the queue, so an event must be
 * awaited before the next command goes out. The open has to come first, because it loads the movie
 * and finds the start time from which the later seeks are computed.
 */
#include "bench/mpv_bench.h"

#include "bench/frame_counter.h"
#include "bench/process_memory.h"

#include <QDir>
#include <QElapsedTimer>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QStandardPaths>
#include <QThread>

#include <chrono>
#include <deque>
#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

namespace bench {
namespace {

constexpr double kStartLimit = 10;     // seconds for mpv to open its IPC socket
constexpr double kCommandLimit = 30;   // seconds for one command's reply or awaited event
constexpr int kSampleIntervalMs = 8;   // reverse play: how often the frame number is read
constexpr double kReverseStartLimit = 10;  // seconds backward play may take to show a frame

double Ms(const QElapsedTimer& t) { return t.nsecsElapsed() / 1e6; }

}  // namespace

bool Mpv::Start(const QStringList& extra, QString* error) {
  socketPath_ = QDir::temp().filePath(QStringLiteral("orbelle-bench-mpv-%1.sock").arg(getpid()));
  QFile::remove(socketPath_);
  process_.setStandardOutputFile(QProcess::nullDevice());
  process_.setStandardErrorFile(QProcess::nullDevice());
  // The extra options come last because mpv lets a later option override an earlier one:
  // "--ao=pulse" in `extra` wins over "--ao=null" here. Starting paused keeps the first frame on
  // show until a measurement unpauses.
  process_.start("mpv", QStringList{"--no-config", "--idle=yes", "--pause", "--vo=null", "--ao=null",
                         "--no-terminal", "--keep-open=always", "--hr-seek=yes",
                         "--input-ipc-server=" + socketPath_} + extra);
  if (!process_.waitForStarted(int(kStartLimit * 1000))) return *error = "mpv did not start", false;
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  qstrncpy(address.sun_path, QFile::encodeName(socketPath_).constData(), sizeof address.sun_path);
  QElapsedTimer t;
  t.start();
  // mpv makes the socket some time after the process starts, so connecting is retried every 10 ms
  // with a new socket each time. Between tries fd_ goes back to -1, which Command takes as "not
  // running".
  while (Ms(t) < kStartLimit * 1000) {
    fd_ = socket(AF_UNIX, SOCK_STREAM, 0);
    if (::connect(fd_, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0) return true;
    ::close(fd_);
    fd_ = -1;
    QThread::msleep(10);
  }
  return *error = "mpv's IPC socket did not open", false;
}

void Mpv::Stop() {
  // Every step checks its own state, so this also works after a Start that failed halfway and when
  // called twice. mpv gets 3 seconds to quit before it is killed.
  if (fd_ >= 0) ::close(fd_);
  fd_ = -1;
  if (process_.state() != QProcess::NotRunning) {
    process_.terminate();
    if (!process_.waitForFinished(3000)) process_.kill(), process_.waitForFinished(3000);
  }
  if (!socketPath_.isEmpty()) QFile::remove(socketPath_);
}

// Reads one JSON line, waiting at most `seconds`; events are remembered by name.
bool Mpv::ReadMessage(double seconds, QJsonObject* message) {
  QElapsedTimer t;
  t.start();
  for (;;) {
    // buffer_ outlives the call: one read may bring a line and a half, and the half waits there
    // for its end. Complete lines are handed out before the time limit is looked at.
    const int newline = buffer_.indexOf('\n');
    if (newline >= 0) {
      *message = QJsonDocument::fromJson(buffer_.left(newline)).object();
      buffer_.remove(0, newline + 1);
      if (message->contains("event")) events_.push_back(message->value("event").toString());
      return true;
    }
    // The cast cuts towards zero, so with `seconds` 0 and 0.02 ms gone the result is 0, not
    // negative, and poll still looks once without waiting. DrainEvents depends on this.
    const int left = int(seconds * 1000 - Ms(t));
    if (left < 0) return false;
    pollfd p{fd_, POLLIN, 0};
    if (poll(&p, 1, left) <= 0) return false;
    char chunk[4096];
    const ssize_t n = ::read(fd_, chunk, sizeof chunk);
    // 0 means that mpv closed the socket, a negative number that the read failed; both end the
    // wait at once.
    if (n <= 0) return false;
    buffer_.append(chunk, int(n));
  }
}

// Throws away what has arrived so far, late replies included, so that a "playback-restart" of an
// earlier seek cannot end the wait for the next one.
void Mpv::DrainEvents() {
  QJsonObject message;
  while (ReadMessage(0, &message)) {}
  events_.clear();
}

// Events that arrive ahead of the reply are not lost: ReadMessage has queued them by the time they
// are skipped here, and WaitEvent finds them afterwards. On failure `data` stays untouched and
// `error` has the reason.
bool Mpv::Command(const QJsonArray& command, QString* error, QJsonValue* data) {
  if (fd_ < 0) return *error = "mpv is not running", false;
  DrainEvents();
  const int id = nextId_++;
  const QByteArray line =
      QJsonDocument(QJsonObject{{"command", command}, {"request_id", id}}).toJson(QJsonDocument::Compact) + '\n';
  if (::write(fd_, line.constData(), size_t(line.size())) != line.size())
    return *error = "cannot write to mpv", false;
  QJsonObject message;
  while (ReadMessage(kCommandLimit, &message)) {
    // A missing request_id reads as 0, so events are ruled out by their own key and not by the id
    // alone.
    if (message.value("request_id").toInt() != id || message.contains("event")) continue;
    if (message.value("error").toString() != "success")
      return *error = "mpv: " + message.value("error").toString(), false;
    if (data) *data = message.value("data");
    return true;
  }
  return *error = "mpv did not answer", false;
}

bool Mpv::WaitEvent(const QString& name, QString* error) {
  QElapsedTimer t;
  t.start();
  QJsonObject message;
  for (;;) {
    for (auto it = events_.begin(); it != events_.end(); ++it)
      if (*it == name) {
        // Drops the match and whatever came before it, but keeps later events: of "a, name, b"
        // only "b" is left.
        events_.erase(events_.begin(), it + 1);
        return true;
      }
    // The limit covers the whole wait, so a stream of other events cannot prolong it.
    const double left = kCommandLimit - Ms(t) / 1000;
    if (left <= 0 || !ReadMessage(left, &message)) return *error = "no " + name + " event", false;
  }
}

// Gives -1 with the reason in `error` when there is no number. Being a command, it also clears the
// queued events, so it must not come between a seek and its WaitEvent.
int Mpv::FrameNumber(QString* error) {
  QJsonValue data;
  if (!Command({"get_property", "estimated-frame-number"}, error, &data)) return -1;
  return data.isDouble() ? data.toInt() : (*error = "no frame number", -1);
}

// Asks again as soon as each answer is in, and at least once even when `seconds` is 0. `last` ends
// as the latest number read, which callers use when the frame was not reached.
bool Mpv::WaitFrame(int n, double seconds, int* last, QString* error) {
  QElapsedTimer t;
  t.start();
  do {
    *last = FrameNumber(error);
    if (*last == n) return true;
  } while (Ms(t) < seconds * 1000);
  return false;
}

namespace {

// Counts every miss but keeps the text of the first only. A negative `shown` means the number
// could not be read, so the reason is noted instead.
void NoteWrong(Samples& s, int asked, int shown, const QString& error) {
  if (!s.wrong++)
    s.firstWrong = shown < 0 ? error : QStringLiteral("asked %1, frame %2").arg(asked).arg(shown);
}

// Where the movie's frames are in mpv's time: frame n is shown from start + n / fps seconds (mpv
// counts from the earliest stream, which may be the sound).
struct Timing {
  double start = 0;  // seconds: the first frame's time
  double fps = 25;
};

// With start 0.5 and 25 frames a second, frame 50 is sought at 0.5 + 50 / 25 = 2.5 seconds.
QJsonArray ExactSeek(int n, const Timing& timing) {
  return {"seek", timing.start + n / timing.fps, "absolute+exact"};
}

// cold: the page cache is dropped before each open, where the machine allows it.
Samples MeasureOpen(Mpv& mpv, const QString& path, int runs, Timing* timing, bool cold) {
  Samples s;
  for (int i = 0; i < runs; ++i) {
    QString error;
    if (cold) DropPageCache();
    QElapsedTimer t;
    t.start();
    // The reply only says that the command was accepted; "playback-restart" marks the end of the
    // load, so the clock runs until then.
    if (!mpv.Command({"loadfile", path}, &error) || !mpv.WaitEvent("playback-restart", &error))
      return s.error = error, s;
    s.values.push_back(Ms(t));
    const int shown = mpv.FrameNumber(&error);
    if (shown != 0) NoteWrong(s, 0, shown, error);
  }
  QJsonValue start;
  QString error;
  // mpv is still paused at the start of the movie here, so its position is the first frame's time.
  // If the query fails, start keeps its earlier value.
  if (mpv.Command({"get_property", "time-pos"}, &error, &start)) timing->start = start.toDouble();
  return s;
}

// One timed exact seek; false when mpv failed it.
bool TimedSeek(Mpv& mpv, int n, const Timing& fps, Samples& s) {
  QString error;
  QElapsedTimer t;
  t.start();
  if (!mpv.Command(ExactSeek(n, fps), &error) || !mpv.WaitEvent("playback-restart", &error)) {
    if (s.error.isEmpty()) s.error = error;
    return false;
  }
  // The time is taken before the frame number is asked for, so the check costs the figure nothing.
  // A seek that lands on a wrong frame still counts as timed.
  s.values.push_back(Ms(t));
  const int shown = mpv.FrameNumber(&error);
  if (shown != n) NoteWrong(s, n, shown, error);
  return true;
}

Samples MeasureSeeks(Mpv& mpv, const Plan& plan, const Timing& timing) {
  Samples s;
  FigureBudget budget;
  for (int n : plan.seekTargets) {
    // A failed seek ends the series only while none has succeeded; after that the next target is
    // tried.
    if (!TimedSeek(mpv, n, timing, s) && s.values.empty()) break;
    if (budget.Spent(s)) break;
  }
  return s;
}

// Steps with frame-step or frame-back-step; each ends when the next frame is on show.
Samples MeasureSteps(Mpv& mpv, const Timing& timing, int from, int direction, int count) {
  Samples s;
  QString error;
  if (!mpv.Command(ExactSeek(from, timing), &error) || !mpv.WaitEvent("playback-restart", &error))
    return s.error = error, s;
  // After a seek to the last frame mpv stands at the end, one past it: step back onto it first.
  int shown = mpv.FrameNumber(&error);
  if (shown > from && mpv.Command({"frame-back-step"}, &error)) mpv.WaitFrame(from, 5, &shown, &error);
  int expected = from;
  const char* command = direction > 0 ? "frame-step" : "frame-back-step";
  FigureBudget budget;
  for (int i = 0; i < count && !budget.Spent(s); ++i) {
    expected += direction;
    QElapsedTimer t;
    t.start();
    int shown = -1;
    if (!mpv.Command({command}, &error)) return s.error = error, s;
    // The reply to a step does not wait for the picture, so the frame number is polled. A step
    // that never arrives is recorded with its full wait of about 5 seconds.
    const bool reached = mpv.WaitFrame(expected, 5, &shown, &error);
    s.values.push_back(Ms(t));
    if (!reached) {
      NoteWrong(s, expected, shown, error);
      // Stepping back from 100, if 98 was expected but 97 is on show, the next step expects 96, so
      // one slip is not counted again at every later step.
      expected = shown;  // go on from where it is
    }
  }
  return s;
}

Cell MeasureReverse(Mpv& mpv, const Plan& plan, const Timing& timing) {
  Cell cell;
  QString error;
  if (!mpv.Command(ExactSeek(plan.reverseFrom, timing), &error) ||
      !mpv.WaitEvent("playback-restart", &error) ||
      !mpv.Command({"set_property", "play-dir", "backward"}, &error) ||
      !mpv.Command({"set_property", "pause", false}, &error))
    return cell.error = error, cell;
  QElapsedTimer t;
  t.start();
  // The frame on show now is only the reference. Changes at 100, 140 and 180 ms make 3 frames, and
  // the rate is 2 changes in 80 ms, or 25 a second.
  FrameCounter counter(mpv.FrameNumber(&error));
  // Counted from the first change on (backward play takes a while to start), for reverseSeconds.
  while (counter.Started() ? counter.SinceStart(Ms(t)) < plan.reverseSeconds * 1000
                           : Ms(t) < kReverseStartLimit * 1000) {
    counter.Add(mpv.FrameNumber(&error), Ms(t));
    // The pause alone limits sampling to 125 reads a second, so faster changes would be missed.
    QThread::msleep(kSampleIntervalMs);
  }
  mpv.Command({"set_property", "pause", true}, &error);
  mpv.Command({"set_property", "play-dir", "forward"}, &error);
  // The rate is 0 with fewer than two changes, so a single new frame also ends up here.
  if (counter.Fps() <= 0) return cell.error = "no frames presented", cell;
  cell.value = counter.Fps();
  cell.note = QStringLiteral("%1 frames").arg(counter.Frames());
  if (counter.OutOfOrder()) cell.note += QStringLiteral(", %1 out of order").arg(counter.OutOfOrder());
  return cell;
}

}  // namespace

bool MpvAvailable() { return !QStandardPaths::findExecutable("mpv").isEmpty(); }

QString MpvVersion() {
  QProcess process;
  process.start("mpv", {"--no-config", "--version"});
  // False also when mpv could not be started. The process is killed and waited for so that it is
  // not still running when `process` is destroyed.
  if (!process.waitForFinished(5000)) return process.kill(), process.waitForFinished(1000), QString();
  return QString::fromUtf8(process.readAllStandardOutput()).section('\n', 0, 0).section(' ', 0, 1);
}

void MeasureMpv(const ReferenceMovie& movie, const Plan& plan, Cell* figures) {
  // Each movie gets its own mpv, so the peak memory read at the end belongs to this movie alone.
  // It is read while the process still runs.
  Mpv mpv;
  QString error;
  // mpv's demuxer lands after the target in MPEG program streams; its own remedy is to seek the
  // demuxer this many seconds earlier (without it its exact seeks show later frames).
  const QStringList extra = movie.spec.container == "mpeg" ? QStringList{"--hr-seek-demuxer-offset=1"}
                                                           : QStringList{};
  if (!mpv.Start(extra, &error)) {
    figures[int(Figure::kOpen)].error = error;
    return;
  }
  Timing timing;
  timing.fps = plan.fps;
  const Samples open = MeasureOpen(mpv, movie.spec.path, plan.openRuns, &timing, movie.openOnly);
  figures[int(Figure::kOpen)] = open.Median();
  if (open.values.empty()) {
    figures[int(Figure::kStepBack)].error = open.error;
    return;
  }
  if (movie.openOnly) {
    figures[int(Figure::kPeakMemory)].value = PeakMemoryMb(pid_t(mpv.Pid()));
    return;
  }
  if (!movie.jogOnly || movie.seeks) figures[int(Figure::kSeek)] = MeasureSeeks(mpv, plan, timing).Median();
  if (!movie.jogOnly) {
    figures[int(Figure::kStepForward)] =
        MeasureSteps(mpv, timing, plan.stepForwardFrom, +1, plan.steps).Median();
  }
  figures[int(Figure::kStepBack)] = MeasureSteps(mpv, timing, plan.stepBackFrom, -1, plan.steps).Median();
  if (!movie.jogOnly) figures[int(Figure::kReverseFps)] = MeasureReverse(mpv, plan, timing);
  figures[int(Figure::kPeakMemory)].value = PeakMemoryMb(pid_t(mpv.Pid()));
}

}  // namespace bench

namespace bench {

// Milliseconds on a clock that never jumps back; its zero point has no meaning, so only
// differences count.
double SteadyNowMs() {
  using namespace std::chrono;
  return duration<double, std::milli>(steady_clock::now().time_since_epoch()).count();
}

// For each position, gives the milliseconds from the unpause to the time `heardAround` returns,
// which must be on the SteadyNowMs clock: unpaused at 1000 and heard at 1080 gives 80. After a
// failure the list is shorter than `seconds`.
std::vector<double> MpvSoundStarts(const QString& path, const std::vector<double>& seconds,
                                   const std::function<double(double)>& heardAround, QString* error) {
  std::vector<double> starts;
  Mpv mpv;
  if (!mpv.Start({"--ao=pulse"}, error)) return starts;  // the pictures too, as orbelle plays them
  if (!mpv.Command({"loadfile", path}, error) || !mpv.WaitEvent("playback-restart", error)) return starts;
  for (double at : seconds) {
    if (!mpv.Command({"seek", at, "absolute+exact"}, error) || !mpv.WaitEvent("playback-restart", error))
      return starts;
    QThread::msleep(500);
    // Taken before the command is sent, so the trip through the socket is part of the delay.
    const double played = SteadyNowMs();
    if (!mpv.Command({"set_property", "pause", false}, error)) return starts;
    QThread::msleep(600);
    if (!mpv.Command({"set_property", "pause", true}, error)) return starts;
    starts.push_back(heardAround(played) - played);
    QThread::msleep(300);
  }
  return starts;
}

}  // namespace bench
