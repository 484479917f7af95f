#include "bench/controls_bench.h"

#include "bench/frame_counter.h"
#include "bench/mpv_bench.h"
#include "bench/reference_movies.h"
#include "engine/engine.h"
#include "panel/panel.h"
#include "device/frame_image.h"
#include "device/movie_device.h"
#include "device/video_window.h"
#include "mci/interpreter.h"
#include "mci/mci.h"
#include "platform/scripted_dialogs.h"
#include "shell/form1.h"
#include "shell/form2.h"
#include "shell/shell.h"
#include "startup/startup.h"
#include "tools/moviegen/moviegen.h"

#include <QApplication>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QPointer>
#include <QTemporaryDir>
#include <QThread>
#include <QTimer>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <functional>
#include <numbers>
#include <optional>

namespace bench {
namespace {

using namespace orb;

constexpr int kGroup = 300;               // the movie's keyframe interval
constexpr double kMovesPerSecond = 60;    // seek bar: pointer moves a second
constexpr double kDragSeconds = 4;        // a drag across the movie
constexpr double kShuttleSeconds = 3;     // frame mode backward
constexpr double kWindSeconds = 3;        // each wind, at most
constexpr double kWindSettleMs = 500;     // the wind's first half second is not counted
constexpr int kDialSectors = 16;          // a turn of the jog dial
constexpr double kDialSectorMs = 10;      // a sector every 10 ms: a turn in 160 ms
constexpr double kExactLimitMs = 20000;   // waiting for an exact picture gives up after this
constexpr double kSettleMs = 800;         // quiet before each figure (the device's read-ahead)
const QSize kReadSize(240, 135);          // pictures are read at this size

double Now() { return SteadyNowMs(); }

QString LoadAverage() {
  QFile f("/proc/loadavg");
  if (!f.open(QIODevice::ReadOnly)) return QStringLiteral("unknown");
  return QString::fromLatin1(f.readAll()).section(' ', 0, 2);
}

// The player in this process as the program builds it: the real interpreter with the movie
// device, the main window and the menu form wired by WireWindows, dialogs answered by script and
// a settings folder of its own.
class LivePlayer {
 public:
  LivePlayer() : previousConfig_(qgetenv("XDG_CONFIG_HOME")) {
    qputenv("XDG_CONFIG_HOME", config_.path().toLocal8Bit());
    dev::RegisterMovieDevice(interpreter_);
    previousBackend_ = mci::SetBackend(&interpreter_);
    form1_ = new Form1();
    form2_ = new Form2();
    p.win.form1 = form1_;
    p.win.form2 = form2_;
    WireWindows(p);
    form1_->EnsureLoaded();
    InitialLayout(p);
    InitDefaults(p);
    p.st.Stopped = 1;
    p.st.Speed = 1000;
    p.st.DialAngle = float(std::atan(1.0));
  }
  ~LivePlayer() {
    if (!p.run.Ended) QuitAll(p);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    interpreter_.CloseAll();
    mci::SetBackend(previousBackend_);
    qputenv("XDG_CONFIG_HOME", previousConfig_);
  }
  // OpenMovie, QueryLength and ShowMovieWindow, as a file given to the player; the device's
  // window, or null.
  dev::VideoView* Open(const QString& path) {
    p.st.MovieFileName = path;
    if (OpenMovie(p, p.st.MovieFileName) != 1) return nullptr;
    QueryLength(p);
    ShowMovieWindow(p);
    const QString title = QFileInfo(path).fileName();
    for (QWidget* w : QApplication::topLevelWidgets())
      if (auto* view = dynamic_cast<dev::VideoView*>(w); view && w->windowTitle() == title) return view;
    return nullptr;
  }
  // The texts of the message and error boxes the player showed.
  QString Dialogs() const {
    QStringList texts;
    for (const ui::ScriptedDialogs::Shown& s : dialogs_.shown) texts << s.text;
    return texts.join("; ");
  }

  Player p;

 private:
  QTemporaryDir config_;
  QByteArray previousConfig_;
  mci::Interpreter interpreter_;
  mci::Backend* previousBackend_ = nullptr;
  ui::ScriptedDialogs dialogs_;
  ui::ScopedDialogs useDialogs_{dialogs_};
  QPointer<Form1> form1_;
  QPointer<Form2> form2_;
};

// What the device's window shows: each new picture it is given, when it came and its frame
// number (read from the picture on the next tick, outside the times measured), and the position
// the device answered at every tick.
class Screen {
 public:
  struct Picture {
    double ms;
    int frame;
  };
  explicit Screen(dev::VideoView* view) : start_(Now()) {
    converter_.SetShape(kReadSize, 0);
    view->SetOnFrame([this](const dev::FramePtr& f) { pending_.push_back({Now() - start_, f}); });
  }
  // One tick: the position now, and the frame numbers of the pictures that came since the last.
  void Poll() {
    positions_.push_back({Now() - start_, QueryPosition()});
    for (const auto& [ms, f] : pending_)
      pictures.push_back({ms, moviegen::FrameNumber(converter_.ToImage(*f, kReadSize))});
    pending_.clear();
  }
  double Ms() const { return Now() - start_; }
  int Frame() const { return pictures.empty() ? -1 : pictures.back().frame; }
  void Clear() { pictures.clear(), positions_.clear(); }
  // Pictures that came in [fromMs, toMs), and how many of them were exact: the frame of the
  // position at the tick before them or the tick after.
  int Count(double fromMs, double toMs, int* exact = nullptr) const {
    int n = 0, e = 0;
    for (const Picture& s : pictures) {
      if (s.ms < fromMs || s.ms >= toMs) continue;
      ++n;
      const auto after = std::lower_bound(positions_.begin(), positions_.end(), s.ms,
                                          [](const auto& p, double ms) { return p.first < ms; });
      const bool before = after != positions_.begin() && std::prev(after)->second == s.frame;
      e += before || (after != positions_.end() && after->second == s.frame);
    }
    if (exact) *exact = e;
    return n;
  }
  // When frame `frame` first came at or after `fromMs`; nullopt when it did not.
  std::optional<double> FirstAt(int frame, double fromMs) const {
    for (const Picture& s : pictures)
      if (s.ms >= fromMs && s.frame == frame) return s.ms;
    return std::nullopt;
  }
  std::vector<Picture> pictures;

 private:
  double start_;
  std::vector<std::pair<double, dev::FramePtr>> pending_;
  std::vector<std::pair<double, int>> positions_;  // (ms, position) at every tick
  dev::FrameConverter converter_;
};

// Times the device window's paints (they run on the UI thread): how many, and the longest.
class PaintTimer : public QObject {
 public:
  explicit PaintTimer(QWidget* view) { view->installEventFilter(this); }
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() != QEvent::Paint || inside_) return false;
    inside_ = true;
    const double t = Now();
    QCoreApplication::sendEvent(watched, event);  // the paint itself, timed
    const double ms = Now() - t;
    inside_ = false;
    ++paints, totalMs += ms, longestMs = std::max(longestMs, ms);
    return true;
  }
  void Reset() { paints = 0, totalMs = longestMs = 0; }
  QString Text() const {
    return QStringLiteral("%1 paints, longest %2 ms, mean %3 ms")
        .arg(paints).arg(longestMs, 0, 'f', 1).arg(paints ? totalMs / paints : 0, 0, 'f', 1);
  }
  int paints = 0;
  double totalMs = 0, longestMs = 0;

 private:
  bool inside_ = false;
};

// Runs a motion on the UI thread's event loop, as the user's input would arrive: `step` runs
// on a precise 1 ms timer with the time since the start until it returns false. Measures how
// long the UI thread was held: the longest gap between two ticks beyond their interval (an
// event of the player or the device ran) and the longest handler that `step` calls (Timed).
class Motion {
 public:
  explicit Motion(Screen& screen) : screen_(screen) {}
  void Run(const std::function<bool(double ms)>& step, double limitMs) {
    QEventLoop loop;
    QTimer timer;
    timer.setTimerType(Qt::PreciseTimer);
    timer.setInterval(1);
    start_ = screen_.Ms();
    double last = Now();
    bool done = false;
    QObject::connect(&timer, &QTimer::timeout, &loop, [&] {
      if (done) return;
      const double now = Now();
      Hold(now - last - 1, "an event between two ticks");
      screen_.Poll();
      const double ms = screen_.Ms() - start_;
      if (!step(ms) || ms > limitMs) done = true, loop.quit();
      last = Now();
    });
    timer.start();
    loop.exec();
  }
  // Calls a handler of the player, timing it.
  void Timed(const char* what, const std::function<void()>& handler) {
    const double t = Now();
    handler();
    Hold(Now() - t, what);
  }
  // Time since the motion began, and when it began on the screen's clock.
  double Ms() const { return screen_.Ms() - start_; }
  double Start() const { return start_; }
  void ResetHold() { longestHold = 0, longestWhat = QString(), holdsOver50 = 0; }

  double longestHold = 0;
  QString longestWhat;
  int holdsOver50 = 0;

 private:
  void Hold(double ms, const char* what) {
    if (ms > 50) ++holdsOver50;
    if (ms > longestHold) longestHold = ms, longestWhat = QString::fromLatin1(what);
  }
  Screen& screen_;
  double start_ = 0;
};

// One measured figure of both players.
struct Row {
  QString figure;
  std::optional<double> orbelle, mpv;
  bool higherIsBetter = false;
  QString unit;        // "ms", "/s", "x"
  QString target;      // as text
  std::function<bool(double)> met;  // whether orbelle's figure meets the target
  QString note;        // orbelle's remarks
  QString mpvNote;
};

QString Number(std::optional<double> v, const QString& unit) {
  if (!v) return QStringLiteral("-");
  const int decimals = std::abs(*v) < 10 ? 2 : 1;
  return QString::number(*v, 'f', decimals) + (unit.isEmpty() ? QString() : " " + unit);
}

QString Table(const std::vector<Row>& rows, bool withMpv) {
  QString t = withMpv ? QStringLiteral("| figure | orbelle | mpv | orbelle better by | target | met |\n|---|---|---|---|---|---|\n")
                      : QStringLiteral("| figure | orbelle | target | met |\n|---|---|---|---|\n");
  for (const Row& r : rows) {
    QString ratio = QStringLiteral("-");
    if (r.orbelle && r.mpv && *r.orbelle > 0 && *r.mpv > 0)
      ratio = QString::number(r.higherIsBetter ? *r.orbelle / *r.mpv : *r.mpv / *r.orbelle, 'f', 2) + "x";
    const QString met = !r.met ? QStringLiteral("") : !r.orbelle ? QStringLiteral("no figure")
                        : r.met(*r.orbelle) ? QStringLiteral("met") : QStringLiteral("missed");
    QString ours = Number(r.orbelle, r.unit) + (r.note.isEmpty() ? QString() : " (" + r.note + ")");
    QString theirs = Number(r.mpv, r.unit) + (r.mpvNote.isEmpty() ? QString() : " (" + r.mpvNote + ")");
    t += withMpv ? QStringLiteral("| %1 | %2 | %3 | %4 | %5 | %6 |\n").arg(r.figure, ours, theirs, ratio, r.target, met)
                 : QStringLiteral("| %1 | %2 | %3 | %4 |\n").arg(r.figure, ours, r.target, met);
  }
  return t;
}

// The places the motions start from and go to, on a movie of `frames` frames.
struct Places {
  int frames = 0;
  double fps = 30;
  int dragFrom = 0, dragTo = 0;
  int dragBackTo = 0;      // the backward drag ends in the middle of a group
  int shuttleFrom = 0;     // frame mode backward crosses the last keyframe
  int dialFrom = 0;        // deep in the last group: 16 frames back need the group decoded
  double windSeconds = 0;  // each wind, shorter on a short movie: 7x must not reach the end
};

Places PlacesFor(int frames, double fps) {
  Places w;
  w.frames = frames;
  w.fps = fps;
  const int lastKey = (frames - 1) / kGroup * kGroup;
  w.dragFrom = 10;
  w.dragTo = frames - 10;
  w.dragBackTo = kGroup / 2;
  w.shuttleFrom = std::min(frames - 20, lastKey + 180);
  w.dialFrom = std::min(frames - 2, lastKey + 250);
  w.windSeconds = std::min(kWindSeconds, 0.9 * frames / (7 * fps));
  return w;
}

// ---- orbelle ----------------------------------------------------------------------------------

// The device has the exact picture of its position on show.
bool Ready() {
  QString answer;
  return mci::mciSendStringA(QStringLiteral("status MovieFile ready"), answer) == 0 && answer == "true";
}

class OrbelleControls {
 public:
  OrbelleControls(LivePlayer& player, dev::VideoView* view, const Places& places)
      : p_(player.p), screen_(view), motion_(screen_), paints_(view), w_(places) {}

  // Seeks there and waits until the exact picture is on show and the device has been quiet.
  bool Settle(int frame) {
    int32_t target = frame;
    SeekTo(p_, target);
    bool shown = false;
    double at = 0;
    motion_.Run([&](double ms) {
      if (!shown && QueryPosition() == frame && (screen_.Frame() == frame || Ready())) shown = true, at = ms;
      return !shown || ms - at < kSettleMs;
    }, kExactLimitMs);
    return shown;
  }

  // The seek bar dragged from `from` to `to` at 60 moves a second, then released.
  void Drag(int from, int to, Row& pictures, Row& hold, Row& rest) {
    if (!Begin(from, pictures)) return;
    const int moves = int(kDragSeconds * kMovesPerSecond);
    int sent = 0, handled = 0;
    double restMs = -1;
    std::optional<double> exactAt;
    motion_.Run([&](double ms) {
      if (sent == 0) {
        motion_.Timed("SeekBarMouseDown", [&] { SeekBarMouseDown(p_, 1, 0, float(from), 0); });
        sent = 1;
        return true;
      }
      if (restMs < 0) {
        // The latest move that is due (moves that came while the thread was held are merged,
        // as the window system merges pointer moves).
        const int due = std::min(moves, int(ms / 1000 * kMovesPerSecond));
        if (due < sent) return true;
        sent = due + 1;
        ++handled;
        const float x = float(from + double(to - from) * due / moves);
        const double moveMs = motion_.Ms();  // the last move is where the pointer comes to rest
        motion_.Timed("SeekBarMouseMove", [&] { SeekBarMouseMove(p_, 1, 0, x, 0); });
        if (due == moves) {
          motion_.Timed("SeekBarMouseUp", [&] { SeekBarMouseUp(p_, 1, 0, x, 0); });
          restMs = moveMs;
        }
        return true;
      }
      exactAt = screen_.FirstAt(to, S(restMs));
      return !exactAt;
    }, kDragSeconds * 1000 + kExactLimitMs);
    int exact = 0;
    const int shown = screen_.Count(S(0), S(restMs), &exact);
    pictures.orbelle = shown / (restMs / 1000);
    pictures.note = QStringLiteral("%1 pictures in %2 s, %3 exact; %4 of %5 moves handled")
                        .arg(shown).arg(restMs / 1000, 0, 'f', 2).arg(exact).arg(handled).arg(moves);
    FillHold(hold);
    if (exactAt) rest.orbelle = *exactAt - S(restMs);
    else Failed(rest, QStringLiteral("frame %1 never showed (position %2)").arg(to).arg(QueryPosition()));
  }

  // The shuttle ring held in frame mode backward at a frame every 10 ms.
  void Shuttle(Row& exactSteps, Row& hold) {
    const int from = w_.shuttleFrom;
    if (!Begin(from, exactSteps)) return;
    // Zone 7 of frame mode: 750 fifteenths of a pixel left of the reference point (550, 200),
    // a left press on a stopped movie (the role swap makes it frame mode).
    const float x = 550 - 750, y = 200;
    double endMs = -1;
    int endPosition = from;
    motion_.Run([&](double ms) {
      if (ms < 1) return true;
      if (!p_.win.form1->TimerJog.Enabled()) {
        motion_.Timed("ShuttleMouseDown", [&] { ShuttleMouseDown(p_, 1, 0, x, y); });
        motion_.Timed("ShuttleMouseMove", [&] { ShuttleMouseMove(p_, 1, 0, x, y); });
        return true;
      }
      if (ms < kShuttleSeconds * 1000) return true;
      endPosition = QueryPosition();
      motion_.Timed("ShuttleMouseUp", [&] { ShuttleMouseUp(p_, 1, 0, x, y); });
      endMs = motion_.Ms();
      return false;
    }, kShuttleSeconds * 1000 + 1000);
    int exact = 0;
    const int shown = screen_.Count(S(0), S(endMs), &exact);
    const double seconds = endMs / 1000;
    exactSteps.orbelle = exact / seconds;
    exactSteps.note = QStringLiteral("%1 steps/s asked (%2 to %3), %4 pictures/s")
                          .arg((from - endPosition) / seconds, 0, 'f', 1).arg(from).arg(endPosition)
                          .arg(shown / seconds, 0, 'f', 1);
    FillHold(hold);
  }

  // A turn of the jog dial by 16 sectors backward (counter-clockwise), a sector every 10 ms.
  void Dial(Row& turn) {
    const int from = w_.dialFrom;
    const double startDegrees = 5 + 360;  // clockwise from the top
    const auto moveTo = [&](double degrees) {
      const double a = (degrees - 90) * std::numbers::pi / 180;
      JogMouseMove(p_, 1, 0, float(20 + 15 * std::cos(a)), float(20 + 15 * std::sin(a)));
    };
    // The first touch counts from the dot's stored place: put the dot at the start first.
    JogMouseDown(p_, 1, 0, 0, 0);
    moveTo(startDegrees);
    motion_.Run([](double ms) { return ms < 20; }, 1000);
    JogMouseUp(p_, 1, 0, 0, 0);
    if (!Begin(from, turn)) return;
    const int last = from - kDialSectors;
    int moved = 0;
    bool released = false;
    double firstMove = 0;
    std::optional<double> exactAt;
    motion_.Run([&](double ms) {
      if (moved == 0) {
        motion_.Timed("JogMouseDown", [&] { JogMouseDown(p_, 1, 0, 0, 0); });
        moved = 1;
        return true;
      }
      if (moved <= kDialSectors) {
        if (ms < moved * kDialSectorMs) return true;
        if (moved == 1) firstMove = motion_.Ms();
        motion_.Timed("JogMouseMove", [&] { moveTo(startDegrees - 22.5 * moved); });
        ++moved;
        return true;
      }
      if (!released && ms >= (kDialSectors + 1) * kDialSectorMs) {
        motion_.Timed("JogMouseUp", [&] { JogMouseUp(p_, 1, 0, 0, 0); });
        released = true;
      }
      exactAt = screen_.FirstAt(last, S(0));
      return !exactAt;
    }, kExactLimitMs);
    const int position = QueryPosition();
    if (exactAt) turn.orbelle = *exactAt - S(firstMove);
    else return Failed(turn, QStringLiteral("frame %1 never showed (position %2)").arg(last).arg(position));
    turn.note = QStringLiteral("%1 to %2, longest hold %3 ms").arg(from).arg(position).arg(motion_.longestHold, 0, 'f', 1);
    if (position != last) turn.note += QStringLiteral(", position %1 instead of %2").arg(position).arg(last);
  }

  // A wind button held: rewind (backward) or fast forward, 7x while the left button is down.
  void Wind(bool backward, Row& rate, Row& pictures) {
    const int from = backward ? w_.frames - 1 : 0;
    if (!Begin(from, rate)) return;
    int firstPosition = -1, lastPosition = -1;
    double firstMs = 0, lastMs = 0;
    bool pressed = false;
    motion_.Run([&](double ms) {
      if (ms < 1) return true;
      if (!pressed) {
        if (backward) motion_.Timed("RewindMouseDown", [&] { RewindMouseDown(p_, 1, 0, 0, 0); });
        else motion_.Timed("ForwardMouseDown", [&] { ForwardMouseDown(p_, 1, 0, 0, 0); });
        pressed = true;
        return true;
      }
      if (firstPosition < 0 && ms >= kWindSettleMs) firstPosition = QueryPosition(), firstMs = motion_.Ms();
      if (ms < w_.windSeconds * 1000) return true;
      lastPosition = QueryPosition();
      lastMs = motion_.Ms();
      if (backward) motion_.Timed("RewindMouseUp", [&] { RewindMouseUp(p_, 1, 0, 0, 0); });
      else motion_.Timed("ForwardMouseUp", [&] { ForwardMouseUp(p_, 1, 0, 0, 0); });
      return false;
    }, w_.windSeconds * 1000 + 1000);
    const double seconds = (lastMs - firstMs) / 1000;
    const double speed = std::abs(lastPosition - firstPosition) / w_.fps / seconds;
    rate.orbelle = speed;
    rate.note = QStringLiteral("%1 to %2 in %3 s").arg(firstPosition).arg(lastPosition).arg(seconds, 0, 'f', 2);
    pictures.orbelle = screen_.Count(S(firstMs), S(lastMs)) / seconds;
    pictures.note = QStringLiteral("longest hold %1 ms; %2").arg(motion_.longestHold, 0, 'f', 1).arg(paints_.Text());
  }

 private:
  double S(double motionMs) const { return motion_.Start() + motionMs; }  // on the screen's clock
  static void Failed(Row& row, const QString& why) {
    row.orbelle.reset();
    row.note = why;
  }
  // A motion's start: settled on `from`, then the screen, the holds and the paints counted afresh.
  bool Begin(int from, Row& row) {
    if (!Settle(from)) return Failed(row, "the start frame never showed"), false;
    screen_.Clear();
    motion_.ResetHold();
    paints_.Reset();
    return true;
  }
  // The longest hold of the motion, with what held and how the paints went.
  void FillHold(Row& hold) const {
    hold.orbelle = motion_.longestHold;
    hold.note = motion_.longestWhat + (motion_.holdsOver50 ? QStringLiteral(", %1 over 50 ms").arg(motion_.holdsOver50) : QString()) +
                "; " + paints_.Text();
  }

  Player& p_;
  Screen screen_;
  Motion motion_;
  PaintTimer paints_;
  Places w_;
};

// ---- mpv --------------------------------------------------------------------------------------

class MpvControls {
 public:
  MpvControls(Mpv& mpv, const Places& places, double start) : mpv_(mpv), w_(places), start_(start) {}

  double TimeOf(int frame) const { return start_ + frame / w_.fps; }

  bool Exact(int frame, QString* error) {
    return mpv_.Command({"seek", TimeOf(frame), "absolute+exact"}, error) &&
           mpv_.WaitEvent("playback-restart", error);
  }

  // Keyframe seeks per move, as mpv's own seek bar does while dragging, then an exact seek at
  // rest; the frame on show is read between the moves.
  void Drag(int from, int to, Row& pictures, Row& hold, Row& rest) {
    QString error;
    if (!Exact(from, &error)) return Failed(pictures, error);
    const int moves = int(kDragSeconds * kMovesPerSecond);
    const double start = Now();
    FrameCounter changes(from);
    double longest = 0;
    for (int k = 1; k <= moves; ++k) {
      const double due = start + k * 1000 / kMovesPerSecond;
      while (Now() < due) {
        changes.Add(mpv_.FrameNumber(&error), Now() - start);
        QThread::usleep(500);
      }
      const double t = Now();
      const double at = TimeOf(int(from + double(to - from) * k / moves));
      if (!mpv_.Command({"seek", at, "absolute+keyframes"}, &error)) return Failed(pictures, error);
      longest = std::max(longest, Now() - t);
    }
    const double restAt = Now();
    pictures.mpv = changes.Frames() / ((restAt - start) / 1000);
    pictures.mpvNote = QStringLiteral("keyframe seeks");
    hold.mpv = longest;
    hold.mpvNote = QStringLiteral("longest IPC reply");
    if (!mpv_.Command({"seek", TimeOf(to), "absolute+exact"}, &error)) return Failed(rest, error);
    int shown = -1;
    if (mpv_.WaitFrame(to, kExactLimitMs / 1000, &shown, &error)) rest.mpv = Now() - restAt;
    else Failed(rest, QStringLiteral("frame %1 never showed (%2)").arg(to).arg(shown));
  }

  // frame-back-step, each waited for, for as long as the shuttle ran.
  void Shuttle(Row& exactSteps) {
    QString error;
    const int from = w_.shuttleFrom;
    if (!Exact(from, &error)) return Failed(exactSteps, error);
    const double start = Now();
    int expected = from, steps = 0, shown = -1;
    while (Now() - start < kShuttleSeconds * 1000) {
      if (!mpv_.Command({"frame-back-step"}, &error)) return Failed(exactSteps, error);
      --expected;
      if (mpv_.WaitFrame(expected, 10, &shown, &error)) ++steps;
      else expected = shown;
    }
    exactSteps.mpv = steps / ((Now() - start) / 1000);
    exactSteps.mpvNote = QStringLiteral("frame-back-step");
  }

  // 16 frame-back-steps, each waited for: the time to the 16th.
  void Dial(Row& turn) {
    QString error;
    const int from = w_.dialFrom;
    if (!Exact(from, &error)) return Failed(turn, error);
    QThread::msleep(int(kSettleMs));
    const double start = Now();
    int shown = -1;
    for (int k = 1; k <= kDialSectors; ++k) {
      if (!mpv_.Command({"frame-back-step"}, &error)) return Failed(turn, error);
      if (!mpv_.WaitFrame(from - k, 10, &shown, &error))
        return Failed(turn, QStringLiteral("frame %1 never showed (%2)").arg(from - k).arg(shown));
    }
    turn.mpv = Now() - start;
    turn.mpvNote = QStringLiteral("16 frame-back-steps");
  }

  // speed 7 forward, or play-dir backward at speed 7.
  void Wind(bool backward, Row& rate, Row& pictures) {
    QString error;
    const int from = backward ? w_.frames - 1 : 0;
    if (!Exact(from, &error) || !mpv_.Command({"set_property", "speed", 7}, &error) ||
        (backward && !mpv_.Command({"set_property", "play-dir", "backward"}, &error)) ||
        !mpv_.Command({"set_property", "pause", false}, &error))
      return Failed(rate, error);
    const double start = Now();
    double firstMs = -1, firstPos = 0, lastPos = 0, lastMs = 0;
    FrameCounter changes(-1);
    while (Now() - start < w_.windSeconds * 1000) {
      const double ms = Now() - start;
      QJsonValue pos;
      if (ms >= kWindSettleMs && mpv_.Command({"get_property", "time-pos"}, &error, &pos)) {
        if (firstMs < 0) firstMs = ms, firstPos = pos.toDouble();
        lastMs = ms, lastPos = pos.toDouble();
        changes.Add(mpv_.FrameNumber(&error), ms);
      }
      QThread::usleep(2000);
    }
    mpv_.Command({"set_property", "pause", true}, &error);
    mpv_.Command({"set_property", "speed", 1}, &error);
    mpv_.Command({"set_property", "play-dir", "forward"}, &error);
    const double seconds = (lastMs - firstMs) / 1000;
    if (seconds <= 0) return Failed(rate, "no positions");
    rate.mpv = std::abs(lastPos - firstPos) / seconds;
    pictures.mpv = changes.Frames() / seconds;
  }

 private:
  static void Failed(Row& row, const QString& why) {
    row.mpv.reset();
    row.mpvNote = why;
  }
  Mpv& mpv_;
  Places w_;
  double start_;
};

}  // namespace

QString MeasureControls(const QString& cacheFolder, bool quick, bool withMpv) {
  std::vector<ReferenceMovie> movies = ReferenceMovies(quick);
  std::erase_if(movies, [](const ReferenceMovie& m) {
    return !(m.spec.codec == "h264" && m.spec.width == 1920 && m.spec.height == 1080 && m.spec.gop == kGroup);
  });
  QString error;
  if (movies.empty() || !MakeReferenceMovies(movies, cacheFolder, &error))
    return "controls: no reference movie: " + error + "\n";
  const ReferenceMovie& movie = movies.front();
  const Places w = PlacesFor(movie.spec.frames, movie.spec.fpsNum);
  const QString loadBefore = LoadAverage();

  Row dragPictures{"seek bar drag forward, 60 moves/s: pictures shown", {}, {}, true, "/s", ">= 20",
                   [](double v) { return v >= 20; }, {}, {}};
  Row dragHold{"seek bar drag forward: longest UI-thread hold", {}, {}, false, "ms", "<= 50",
               [](double v) { return v <= 50; }, {}, {}};
  Row dragRest{"seek bar drag forward: exact frame after the pointer rests", {}, {}, false, "ms", "<= 300",
               [](double v) { return v <= 300; }, {}, {}};
  Row backPictures = dragPictures, backHold = dragHold, backRest = dragRest;
  backPictures.figure = "seek bar drag backward, 60 moves/s: pictures shown";
  backHold.figure = "seek bar drag backward: longest UI-thread hold";
  backRest.figure = "seek bar drag backward: exact frame after the pointer rests";
  Row shuttle{"shuttle frame mode backward, a frame per 10 ms: exact steps", {}, {}, true, "/s", ">= 95",
              [](double v) { return v >= 95; }, {}, {}};
  Row shuttleHold{"shuttle frame mode backward: longest UI-thread hold", {}, {}, false, "ms", "<= 50",
                  [](double v) { return v <= 50; }, {}, {}};
  Row dial{"jog dial, 16 sectors backward in 160 ms: 16th exact picture", {}, {}, false, "ms", "", {}, {}, {}};
  Row windForward{"7x wind forward: speed reached", {}, {}, true, "x", "7 +- 5 %",
                  [](double v) { return std::abs(v - 7) <= 0.35; }, {}, {}};
  Row windForwardPictures{"7x wind forward: pictures shown", {}, {}, true, "/s", ">= 20",
                          [](double v) { return v >= 20; }, {}, {}};
  Row windBack = windForward, windBackPictures = windForwardPictures;
  windBack.figure = "7x wind backward: speed reached";
  windBackPictures.figure = "7x wind backward: pictures shown";

  QString dialogs, windowText;
  {
    std::fprintf(stderr, "controls: orbelle on %s\n", qPrintable(movie.label));
    LivePlayer player;
    dev::VideoView* view = player.Open(movie.spec.path);
    if (!view) return "controls: the player could not open " + movie.spec.path + "\n";
    windowText = QStringLiteral("%1x%2, %3").arg(view->width()).arg(view->height())
                     .arg(view->isVisible() ? "shown" : "hidden");
    OrbelleControls ours(player, view, w);
    ours.Drag(w.dragFrom, w.dragTo, dragPictures, dragHold, dragRest);
    ours.Drag(w.dragTo, w.dragBackTo, backPictures, backHold, backRest);
    ours.Shuttle(shuttle, shuttleHold);
    ours.Dial(dial);
    ours.Wind(false, windForward, windForwardPictures);
    ours.Wind(true, windBack, windBackPictures);
    dialogs = player.Dialogs();
  }
  if (withMpv) {
    std::fprintf(stderr, "controls: mpv on %s\n", qPrintable(movie.label));
    Mpv mpv;
    QString why;
    QJsonValue start;
    if (mpv.Start({}, &why) && mpv.Command({"loadfile", movie.spec.path}, &why) &&
        mpv.WaitEvent("playback-restart", &why)) {
      mpv.Command({"get_property", "time-pos"}, &why, &start);
      MpvControls theirs(mpv, w, start.toDouble());
      theirs.Drag(w.dragFrom, w.dragTo, dragPictures, dragHold, dragRest);
      theirs.Drag(w.dragTo, w.dragBackTo, backPictures, backHold, backRest);
      theirs.Shuttle(shuttle);
      theirs.Dial(dial);
      theirs.Wind(false, windForward, windForwardPictures);
      theirs.Wind(true, windBack, windBackPictures);
    } else {
      dragPictures.mpvNote = "mpv: " + why;
    }
  }
  const std::vector<Row> rows = {dragPictures, dragHold, dragRest, backPictures, backHold, backRest,
                                 shuttle, shuttleHold, dial, windForward, windForwardPictures,
                                 windBack, windBackPictures};
  QString report = QStringLiteral("Controls on %1 (%2 frames), through the panel's handlers with the real device%3.\n\n")
                       .arg(movie.label).arg(w.frames)
                       .arg(withMpv ? QStringLiteral(", against mpv through its IPC") : QString());
  report += Table(rows, withMpv);
  report += QStringLiteral("\nLoad average (1, 5, 15 min) before: %1, after: %2; %3 processors.\n")
                .arg(loadBefore, LoadAverage()).arg(QThread::idealThreadCount());
  report += "The device's video window: " + windowText + ", painted on the UI thread (" +
            QString::fromLatin1(qgetenv("QT_QPA_PLATFORM").isEmpty() ? "X11" : qgetenv("QT_QPA_PLATFORM")) + ").\n";
  if (!dialogs.isEmpty()) report += "Message boxes the player showed: " + dialogs + "\n";
  return report;
}

}  // namespace bench
