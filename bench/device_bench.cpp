#include "bench/device_bench.h"

#include "bench/frame_counter.h"
#include "bench/process_memory.h"
#include "device/index_cache.h"
#include "device/media_probe.h"
#include "device/movie_device.h"
#include "mci/interpreter.h"
#include "mci/mci.h"
#include "platform/surfaces.h"
#include "tools/moviegen/moviegen.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QThread>

#include <malloc.h>
#include <set>

namespace bench {
namespace {

constexpr double kCallLimit = 60;            // seconds one command may take before we give up
constexpr int kSampleIntervalMs = 8;         // reverse play: how often the picture is read
constexpr double kReverseStartLimit = 10;    // seconds reverse play may take to show a frame
constexpr int kPictureCheckEvery = 10;       // steps: the picture is read after every n-th
constexpr double kReadThroughLimit = 600;    // seconds the big stream's background read may take
const QSize kSurfaceSize(320, 240);          // the picture box the device draws into

// A picture box stand-in: keeps the last frame drawn into it.
class BenchSurface : public ui::DrawSurface {
 public:
  QSize SurfaceSize() const override { return kSurfaceSize; }
  void DrawFrame(const QImage& frame) override { last = frame; }
  QImage last;
};

double Ms(const QElapsedTimer& t) { return t.nsecsElapsed() / 1e6; }

}  // namespace

struct DeviceBench::Impl {
  mci::Interpreter interpreter;
  BenchSurface surface;
  int hdc = 0;
  mci::Backend* previous = nullptr;
  int completedBefore = 0;  // background index reads finished before the last first open

  uint32_t Send(const QString& command, QString* answer = nullptr) {
    QString text;
    uint32_t rc;
    {
      Watchdog watchdog(kCallLimit, "\"" + command + "\"");
      rc = mci::mciSendStringA(command, text);
    }
    if (answer) *answer = text;
    return rc;
  }
  static QString ErrorText(uint32_t rc) {
    return QStringLiteral("error %1: %2").arg(rc).arg(mci::mciGetErrorStringA(rc).trimmed());
  }
  // The answer of a status query as a number; -1 with the reason in `error` when it fails.
  int StatusNumber(const QString& item, QString* error) {
    QString answer;
    const uint32_t rc = Send("status MovieFile " + item, &answer);
    if (rc) return *error = ErrorText(rc), -1;
    bool ok = false;
    const int n = answer.trimmed().toInt(&ok);
    return ok ? n : (*error = "answer \"" + answer + "\"", -1);
  }
  // The number on the picture the device draws now; -1 (reason in `error`) when none.
  int PictureNumber(QString* error) {
    const uint32_t rc = DrawPicture();
    if (rc) return *error = ErrorText(rc), -1;
    return DrawnNumber(error);
  }
  // Has the device draw its picture into the surface ("update ... hdc").
  uint32_t DrawPicture() {
    surface.last = QImage();
    return Send(QStringLiteral("update MovieFile hdc %1").arg(hdc));
  }
  // The number on the picture drawn last; -1 (reason in `error`) when nothing was drawn.
  int DrawnNumber(QString* error) {
    if (surface.last.isNull()) return *error = "update drew nothing", -1;
    return moviegen::FrameNumber(surface.last);
  }
  // Records how the position (and the picture, when asked) differ from frame n; true when they
  // are n.
  bool Check(int n, bool pictureToo, Samples& s) {
    QString error;
    const int position = StatusNumber("position", &error);
    const int picture = position != n ? -2 : pictureToo ? PictureNumber(&error) : n;
    if (position == n && picture == n) return true;
    if (!s.wrong++)
      s.firstWrong = error.isEmpty() ? QStringLiteral("asked %1, position %2, picture %3")
                                           .arg(n).arg(position).arg(picture)
                                     : error;
    return false;
  }
  // Runs the event loop until the device's exact picture is on show: a seek's wait ends early
  // when its picture takes long to decode (a nearer one stands in meanwhile).
  void WaitReady() {
    QElapsedTimer t;
    t.start();
    QString answer;
    while (!Send("status MovieFile ready", &answer) && answer != "true" && Ms(t) < kCallLimit * 1000)
      QCoreApplication::processEvents(QEventLoop::AllEvents, 1);
  }
  // One timed "seek wait to n" up to the exact picture on show, then the check; false when the
  // command failed.
  bool TimedSeek(int n, bool checkPicture, Samples& s) {
    QElapsedTimer t;
    t.start();
    const uint32_t rc = Send(QStringLiteral("seek MovieFile wait to %1").arg(n));
    if (!rc) WaitReady();
    const double ms = Ms(t);
    if (rc) {
      if (s.error.isEmpty()) s.error = ErrorText(rc);
      return false;
    }
    s.values.push_back(ms);
    Check(n, checkPicture, s);
    QCoreApplication::processEvents();
    return true;
  }

  Samples MeasureOpen(const QString& path, int runs, bool firstCold = false);
  void MeasureNextOpen(const ReferenceMovie& movie, Cell& open);
  Samples MeasureSeeks(const Plan& plan);
  Samples MeasureSteps(int from, int direction, int count);
  Cell MeasureReverse(const Plan& plan);
};

// Open to first frame: the player's open, a seek to 0 and the first picture drawn. firstCold: each
// open is a first open (no index cache entry) from the disk (the page cache dropped where allowed).
Samples DeviceBench::Impl::MeasureOpen(const QString& path, int runs, bool firstCold) {
  Samples s;
  for (int i = 0; i < runs; ++i) {
    if (i) Send("close MovieFile wait");
    if (firstCold) {
      dev::ForgetIndex(path);
      DropPageCache();
      completedBefore = dev::IndexCounts().completedLater;
    }
    QElapsedTimer t;
    t.start();
    uint32_t rc = Send("open \"" + path + "\" alias MovieFile style overlapped");
    if (!rc) rc = Send("seek MovieFile wait to 0");
    if (!rc) rc = DrawPicture();
    const double ms = Ms(t);  // reading the number back is the bench's check, not the device's work
    QString error;
    const int picture = rc ? -1 : DrawnNumber(&error);
    if (rc) {
      s.error = ErrorText(rc);
      return s;
    }
    s.values.push_back(ms);
    if (picture != 0 && !s.wrong++)
      s.firstWrong = error.isEmpty() ? QStringLiteral("first picture %1").arg(picture) : error;
    QCoreApplication::processEvents();
  }
  return s;
}

// The big stream, open after a first open: waits until the background read of the whole file has
// stored its index, then opens the file again from the disk. Notes both on the open's cell.
void DeviceBench::Impl::MeasureNextOpen(const ReferenceMovie& movie, Cell& open) {
  QStringList notes;
  if (!open.note.isEmpty()) notes << open.note;
  const dev::IndexCounters& counts = dev::IndexCounts();
  QElapsedTimer t;
  t.start();
  while (counts.completedLater == completedBefore && Ms(t) < kReadThroughLimit * 1000) {
    QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    QThread::msleep(50);
  }
  if (counts.completedLater == completedBefore) {
    notes << QStringLiteral("not read through in %1 s").arg(kReadThroughLimit, 0, 'f', 0);
  } else {
    QString error;
    const int length = StatusNumber("length", &error);
    notes << QStringLiteral("read through in the background %1 s after the open").arg(Ms(t) / 1000, 0, 'f', 1);
    if (length != movie.spec.frames)
      notes << (length < 0 ? "length then: " + error
                           : QStringLiteral("length then %1 of %2").arg(length).arg(movie.spec.frames));
  }
  Send("close MovieFile wait");
  DropPageCache();
  const int fromCacheBefore = counts.fromCache;
  const Samples again = MeasureOpen(movie.spec.path, 1);
  if (!again.values.empty())
    notes << QStringLiteral("next open %1 ms, %2")
                 .arg(again.values[0], 0, 'f', 1)
                 .arg(counts.fromCache > fromCacheBefore ? "from the index cache" : "not from the index cache");
  else
    notes << "next open: " + again.error;
  if (again.wrong) notes << "next open: " + again.firstWrong;
  open.note = notes.join("; ");
}

Samples DeviceBench::Impl::MeasureSeeks(const Plan& plan) {
  Samples s;
  FigureBudget budget;
  for (int n : plan.seekTargets) {
    if (!TimedSeek(n, true, s) && s.values.empty()) break;  // the device cannot seek at all
    if (budget.Spent(s)) break;
  }
  return s;
}

Samples DeviceBench::Impl::MeasureSteps(int from, int direction, int count) {
  Samples s;
  const uint32_t rc = Send(QStringLiteral("seek MovieFile wait to %1").arg(from));
  if (rc) return s.error = ErrorText(rc), s;
  // Steps follow each other as a jog dial sends them: the position is checked after each, the
  // picture (which costs a draw) after every kPictureCheckEvery-th and the last.
  FigureBudget budget;
  for (int i = 1; i <= count; ++i) {
    const bool picture = i % kPictureCheckEvery == 0 || i == count;
    if (!TimedSeek(from + direction * i, picture, s) && s.values.empty()) break;
    if (budget.Spent(s)) break;
  }
  return s;
}

// Reverse play from near the end: the distinct pictures drawn per second while it plays.
Cell DeviceBench::Impl::MeasureReverse(const Plan& plan) {
  Cell cell;
  uint32_t rc = Send(QStringLiteral("seek MovieFile wait to %1").arg(plan.reverseFrom));
  QString unused;
  const int presentedBefore = StatusNumber("frames presented", &unused);  // where the device counts
  if (!rc) rc = Send("play MovieFile  reverse ");
  if (rc) return cell.error = ErrorText(rc), cell;
  QElapsedTimer t;
  t.start();
  QString error;
  FrameCounter counter(plan.reverseFrom);
  std::set<int> positions;
  // Counted from the first change on, for reverseSeconds; play must begin within kReverseStartLimit.
  while (counter.Started() ? counter.SinceStart(Ms(t)) < plan.reverseSeconds * 1000
                           : Ms(t) < kReverseStartLimit * 1000) {
    QCoreApplication::processEvents(QEventLoop::AllEvents, kSampleIntervalMs);
    counter.Add(PictureNumber(&error), Ms(t));
    positions.insert(StatusNumber("position", &error));
    QThread::msleep(kSampleIntervalMs / 2);
  }
  Send("stop MovieFile");
  const int presentedAfter = presentedBefore >= 0 ? StatusNumber("frames presented", &unused) : -1;
  if (counter.Fps() <= 0)
    return cell.error = error.isEmpty() ? QStringLiteral("no frames presented") : error, cell;
  cell.value = counter.Fps();
  cell.note = QStringLiteral("%1 pictures, %2 positions").arg(counter.Frames()).arg(positions.size());
  if (counter.OutOfOrder()) cell.note += QStringLiteral(", %1 out of order").arg(counter.OutOfOrder());
  if (presentedAfter >= 0)
    cell.note += QStringLiteral(", device presented %1").arg(presentedAfter - presentedBefore);
  return cell;
}

DeviceBench::DeviceBench() : impl_(std::make_unique<Impl>()) {
  dev::RegisterMovieDevice(impl_->interpreter);
  impl_->previous = mci::SetBackend(&impl_->interpreter);
  impl_->hdc = ui::RegisterSurface(&impl_->surface);
}

DeviceBench::~DeviceBench() {
  impl_->interpreter.CloseAll();
  ui::UnregisterSurface(impl_->hdc);
  mci::SetBackend(impl_->previous);
}

void DeviceBench::Measure(const ReferenceMovie& movie, const Plan& plan, Cell* figures) {
  Impl& d = *impl_;
  malloc_trim(0);  // what the movie maker and earlier movies freed goes back before the peak is reset
  ResetPeakMemory();
  const Samples open = d.MeasureOpen(movie.spec.path, plan.openRuns, movie.openOnly);
  figures[int(Figure::kOpen)] = open.Median();
  if (open.values.empty()) {  // nothing else can work
    figures[int(Figure::kStepBack)].error = open.error;
    return;
  }
  QString error;
  const int length = d.StatusNumber("length", &error);
  if (length != plan.frames) {
    Cell& first = figures[int(Figure::kOpen)];
    const QString note = length < 0 ? "length: " + error
                                    : QStringLiteral("length %1 of %2").arg(length).arg(plan.frames);
    first.note = first.note.isEmpty() ? note : first.note + "; " + note;
  }
  if (movie.openOnly) {
    d.MeasureNextOpen(movie, figures[int(Figure::kOpen)]);
    figures[int(Figure::kPeakMemory)].value = PeakMemoryMb();
    d.Send("close MovieFile wait");
    return;
  }
  if (!movie.jogOnly || movie.seeks) figures[int(Figure::kSeek)] = d.MeasureSeeks(plan).Median();
  if (!movie.jogOnly) {
    figures[int(Figure::kStepForward)] = d.MeasureSteps(plan.stepForwardFrom, +1, plan.steps).Median();
  }
  figures[int(Figure::kStepBack)] = d.MeasureSteps(plan.stepBackFrom, -1, plan.steps).Median();
  if (!movie.jogOnly) figures[int(Figure::kReverseFps)] = d.MeasureReverse(plan);
  figures[int(Figure::kPeakMemory)].value = PeakMemoryMb();
  d.Send("close MovieFile wait");
}

}  // namespace bench
