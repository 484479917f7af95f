// Sound through a real sound server: a private PulseAudio with a null sink, recorded from the
// sink's monitor. Play starts with its sound, the position never runs backwards, the picture stays
// with the sound heard at every speed with sound, each channel reaches its own side at its volume,
// and a server that goes away (or was never there) leaves play running silently on the clock.
#include <QElapsedTimer>
#include <algorithm>
#include <chrono>
#include <cmath>
#include <vector>

#include "device/movie_device.h"
#include "mci/errors.h"
#include "mci/mci.h"
#include "tests/device/device_fixture.h"
#include "tests/device/sound_server.h"

namespace devtest {
namespace {

constexpr double kFps = 25;
constexpr double kToneLevel = 0.05;  // a sample above this (full scale 1) is sound, not silence

double SteadyMs() {
  using namespace std::chrono;
  return duration<double, std::milli>(steady_clock::now().time_since_epoch()).count();
}

struct Sample {
  double ms;
  int position;
};

// The clock's line through the samples between two times: frames at a time (positions are
// whole frames, the frame shown last, so half a frame is added back).
struct Line {
  double slope = 0, at = 0;  // frames per ms; frames at time 0 of the steady clock
  double TimeOf(double frame) const { return (frame - at) / slope; }
};
Line Fit(const std::vector<Sample>& samples, double fromMs, double toMs) {
  double n = 0, sx = 0, sy = 0, sxx = 0, sxy = 0;
  const double origin = fromMs;
  for (const Sample& s : samples) {
    if (s.ms < fromMs || s.ms > toMs) continue;
    const double x = s.ms - origin, y = s.position + 0.5;
    n += 1, sx += x, sy += y, sxx += x * x, sxy += x * y;
  }
  Line line;
  if (n < 3) return line;
  line.slope = (n * sxy - sx * sy) / (n * sxx - sx * sx);
  line.at = (sy - line.slope * sx) / n - line.slope * origin;
  return line;
}

// Where the sound starts after each stretch of at least `quietMs` of silence, in steady ms.
std::vector<double> Onsets(const Recording& r, double fromMs, double quietMs) {
  std::vector<double> onsets;
  const int quietFrames = int(quietMs * kSinkRate / 1000);
  int quiet = quietFrames;
  for (int i = std::max(0, r.FrameAt(fromMs)); i < r.Frames(); ++i) {
    const bool loud = std::abs(r.samples[2 * i]) > kToneLevel || std::abs(r.samples[2 * i + 1]) > kToneLevel;
    if (loud && quiet >= quietFrames) onsets.push_back(r.TimeOf(i));
    quiet = loud ? 0 : quiet + 1;
  }
  return onsets;
}

struct ChannelSound {
  double amplitude = 0, hz = 0;
};
// A channel's tone over a stretch of the recording: its amplitude (from its mean power) and its
// pitch (rising zero crossings).
ChannelSound Measure(const Recording& r, int channel, double fromMs, double toMs) {
  const int from = std::max(0, r.FrameAt(fromMs)), to = std::min(r.Frames(), r.FrameAt(toMs));
  double power = 0;
  int crossings = 0;
  for (int i = from; i < to; ++i) {
    const float v = r.samples[2 * i + channel];
    power += v * v;
    if (i > from && r.samples[2 * (i - 1) + channel] < 0 && v >= 0) ++crossings;
  }
  const int frames = std::max(1, to - from);
  return {std::sqrt(2 * power / frames), crossings * double(kSinkRate) / frames};
}

class PulseTest : public DeviceTest {
 protected:
  void SetUp() override {
    if (!server_.Error().isEmpty()) GTEST_SKIP() << server_.Error().toStdString();
    DeviceTest::SetUp();
    dir_ = std::make_unique<QTemporaryDir>();
  }

  QString Make(const char* name, moviegen::Spec spec) {
    spec.path = dir_->filePath(name);
    QString error;
    EXPECT_TRUE(moviegen::MakeMovie(spec, &error)) << error.toStdString();
    return spec.path;
  }
  QString ToneMovie() {  // 6 s of pictures with a steady tone on both channels
    moviegen::Spec s;
    s.frames = 150, s.audio = true, s.width = 64, s.height = 48;
    return Make("tone.avi", s);
  }
  QString BeepMovie() {  // 16 s, a 100 ms beep at the start of every second
    moviegen::Spec s;
    s.frames = 400, s.audio = true, s.width = 64, s.height = 48, s.beepEvery = 1, s.beepLength = 0.1;
    return Make("beeps.avi", s);
  }

  // Plays from a frame at a speed (the sound of any play before gone); when "play" was sent.
  double PlayAt(int speed, int frame) {
    EXPECT_EQ(Send(QStringLiteral("set MovieFile speed %1").arg(speed)), 0u);
    EXPECT_EQ(Send(QStringLiteral("seek MovieFile wait to %1").arg(frame)), 0u);
    Pump(300);
    const double played = SteadyMs();
    EXPECT_EQ(Send("play MovieFile"), 0u);
    return played;
  }

  // The position every few milliseconds for a while (the device playing meanwhile), every
  // answer checked.
  std::vector<Sample> Watch(int ms, std::vector<Sample> into = {}) {
    QElapsedTimer t;
    t.start();
    while (t.elapsed() < ms) {
      QString answer;
      EXPECT_EQ(Send("status MovieFile position", &answer), 0u);
      into.push_back({SteadyMs(), answer.toInt()});
      Pump(3);
    }
    return into;
  }
  static void ExpectNeverBackwards(const std::vector<Sample>& s) {
    for (size_t i = 1; i < s.size(); ++i)
      ASSERT_GE(s[i].position, s[i - 1].position) << "at " << s[i].ms - s.front().ms << " ms";
  }
  // Frames a second between the first sample past `from` and the last one.
  static double Rate(const std::vector<Sample>& s, int from) {
    auto moved = std::find_if(s.begin(), s.end(), [&](const Sample& x) { return x.position > from; });
    if (moved == s.end() || s.back().ms <= moved->ms) return 0;
    return (s.back().position - moved->position) * 1000.0 / (s.back().ms - moved->ms);
  }

  SoundServer server_;
  std::unique_ptr<QTemporaryDir> dir_;
};

TEST_F(PulseTest, PlayStartsWithItsSoundAndRunsAtItsRate) {
  Open(ToneMovie());
  for (int speed : {1000, 700, 1500}) {
    SCOPED_TRACE(speed);
    const double frameMs = 1000 / (kFps * speed / 1000);  // one frame at this speed
    const double played = PlayAt(speed, 25);
    const std::vector<Sample> s = Watch(3000);
    ASSERT_EQ(Send("stop MovieFile"), 0u);
    ExpectNeverBackwards(s);
    EXPECT_NEAR(Rate(s, 25), kFps * speed / 1000, kFps * speed / 1000 * 0.05);
    // The first picture's time begins where the clock's line leaves frame 25; the tone heard
    // starts then too.
    const Line line = Fit(s, played, played + 1500);
    ASSERT_GT(line.slope, 0);
    const double firstPicture = line.TimeOf(25);
    const std::vector<double> onsets = Onsets(server_.Take(), played - 100, 50);
    ASSERT_FALSE(onsets.empty()) << "no sound reached the sink; " << server_.SinkLatency().toStdString();
    EXPECT_NEAR(onsets.front(), firstPicture, frameMs)
        << "play to sound " << onsets.front() - played << " ms; " << server_.SinkLatency().toStdString();
  }
}

// A play right after a stop finds the sound server's stream still running; one after a rest finds
// it run dry; one from elsewhere has no sound decoded yet. In each the beep ahead is heard with
// its picture. Every play here stops in the silence between beeps.
TEST_F(PulseTest, PlayAfterAStopKeepsItsSoundWithThePictureWhateverTheRest) {
  struct Case {
    int restMs;
    bool elsewhere;  // "play from" the next beep, not on from where play stopped
  };
  const Case cases[] = {{0, false}, {15, false}, {400, false}, {0, true}, {400, true}};
  Open(BeepMovie());
  int second = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(QStringLiteral("rest %1 ms%2").arg(c.restMs).arg(c.elsewhere ? ", from elsewhere" : "").toStdString());
    const int first = int(kFps) * second;
    ASSERT_EQ(Send(QStringLiteral("play MovieFile from %1 to %2").arg(first).arg(first + 20)), 0u);
    QElapsedTimer t;
    t.start();
    while (Ask("status MovieFile mode") == "playing" && t.elapsed() < 10000) Pump(1);
    ASSERT_EQ(Ask("status MovieFile position"), QString::number(first + 20));
    if (c.restMs) Pump(c.restMs);
    const int beep = first + int(kFps) * (c.elsewhere ? 2 : 1);
    const double played = SteadyMs();
    ASSERT_EQ(Send(c.elsewhere ? QStringLiteral("play MovieFile from %1").arg(beep) : QStringLiteral("play MovieFile")), 0u);
    const std::vector<Sample> s = Watch(700);
    ASSERT_EQ(Send("stop MovieFile"), 0u);
    ExpectNeverBackwards(s);
    const Line line = Fit(s, played, played + 700);
    ASSERT_GT(line.slope, 0);
    const std::vector<double> onsets = Onsets(server_.Take(), played - 100, 500);
    ASSERT_FALSE(onsets.empty()) << "no beep; " << server_.SinkLatency().toStdString();
    EXPECT_NEAR(onsets.front(), line.TimeOf(beep), 1000 / kFps)
        << "play to sound " << onsets.front() - played << " ms; " << server_.SinkLatency().toStdString();
    second += 3;
  }
}

TEST_F(PulseTest, ThePictureStaysWithTheSoundHeardForTenSeconds) {
  Open(BeepMovie());
  // At half speed a frame is 80 ms: the typical beep is held closer there, since a time stretcher
  // that smears a beep's onset ahead of its place (atempo: 38 to 56 ms) would pass a frame's bound.
  const struct {
    int speed;
    double typicalMs;  // 0: within a frame
  } rows[] = {{1000, 0}, {700, 0}, {1500, 0}, {500, 30}};
  for (const auto& [speed, typicalMs] : rows) {
    SCOPED_TRACE(speed);
    const double frameMs = 1000 / (kFps * speed / 1000);
    const double played = PlayAt(speed, 0);
    const std::vector<Sample> s = Watch(10000);
    ASSERT_EQ(Send("stop MovieFile"), 0u);
    ExpectNeverBackwards(s);
    // Every beep is heard when the picture reaches the frame it belongs to: the typical beep
    // within a frame, none more than five off (a machine loaded to the hilt may starve the
    // sound thread for a block or two, which the next check lines up again).
    const std::vector<double> onsets = Onsets(server_.Take(), played - 100, 500);
    EXPECT_GE(int(onsets.size()), int(10 * speed / 1000) - 1);
    std::vector<double> offsets;
    for (double heard : onsets) {
      if (heard > s.back().ms - 600) break;
      const Line line = Fit(s, heard - 600, heard + 600);
      const double frame = std::round((heard - line.TimeOf(0)) * line.slope / kFps) * kFps;  // 25 k
      offsets.push_back(heard - line.TimeOf(frame));
      EXPECT_NEAR(offsets.back(), 0, 5 * frameMs) << "the beep of frame " << frame;
    }
    ASSERT_FALSE(offsets.empty());
    std::sort(offsets.begin(), offsets.end());
    EXPECT_NEAR(offsets[offsets.size() / 2], 0, typicalMs > 0 ? typicalMs : frameMs) << "the typical beep";
  }
}

TEST_F(PulseTest, EachChannelReachesItsOwnSideAtItsVolume) {
  Open(TestMovies().sound);  // left 300 Hz at 0.8, right 900 Hz at 0.4
  for (const Volumes& c : kVolumeCases) {
    SCOPED_TRACE(QStringLiteral("%1 %2").arg(c.left).arg(c.right).toStdString());
    SetVolumes(c);
    const double played = SteadyMs();
    ASSERT_EQ(Send("play MovieFile from 200"), 0u);
    Watch(1000);  // the window measured below ends 500 ms after the onset, which a loaded server delays
    ASSERT_EQ(Send("stop MovieFile"), 0u);
    const Recording r = server_.Take();
    const std::vector<double> onsets = Onsets(r, played - 100, 50);
    ASSERT_FALSE(onsets.empty()) << "no sound reached the sink";
    const double from = onsets.front() + 100, to = onsets.front() + 500;
    const ChannelSound left = Measure(r, 0, from, to), right = Measure(r, 1, from, to);
    EXPECT_NEAR(left.amplitude, 0.8 * c.left / 1000, 0.04);
    EXPECT_NEAR(right.amplitude, 0.4 * c.right / 1000, 0.04);
    if (c.left) {
      EXPECT_NEAR(left.hz, 300, 15) << "the left tone on the left";
    }
    if (c.right) {
      EXPECT_NEAR(right.hz, 900, 45) << "the right tone on the right";
    }
    Pump(200);
  }
}

TEST_F(PulseTest, PlayGoesOnSilentlyWhenTheServerGoesAway) {
  Open(ToneMovie());
  ASSERT_EQ(Send("play MovieFile from 0"), 0u);
  std::vector<Sample> s = Watch(1000);
  const size_t before = s.size();
  server_.Kill();
  s = Watch(2000, s);
  ExpectNeverBackwards(s);
  const std::vector<Sample> after(s.begin() + before, s.end());
  EXPECT_NEAR(Rate(after, after.front().position), kFps, kFps * 0.05) << "play on the system clock";
  EXPECT_EQ(Ask("status MovieFile mode"), "playing");
  ASSERT_EQ(Send("stop MovieFile"), 0u);
  // The next play starts at once, silently.
  ASSERT_EQ(Send("play MovieFile from 10"), 0u);
  const std::vector<Sample> again = Watch(600);
  ExpectNeverBackwards(again);
  EXPECT_NEAR(Rate(again, 10), kFps, kFps * 0.1);
  ASSERT_EQ(Send("close MovieFile"), 0u);
}

// The server killed while a movie plays, then started again: play goes on on the system clock,
// nothing hangs, and the next play is heard again, its tone at its level.
TEST_F(PulseTest, SoundComesBackOnTheNextPlayOnceTheServerIsBack) {
  Open(ToneMovie());
  ASSERT_EQ(Send("play MovieFile from 0"), 0u);
  std::vector<Sample> s = Watch(800);
  const size_t before = s.size();
  server_.Kill();
  s = Watch(1200, s);
  ExpectNeverBackwards(s);
  const std::vector<Sample> after(s.begin() + before, s.end());
  EXPECT_NEAR(Rate(after, after.front().position), kFps, kFps * 0.05) << "play on the system clock";
  ASSERT_EQ(Send("stop MovieFile"), 0u);

  ASSERT_TRUE(server_.Restart()) << server_.Error().toStdString();
  Pump(2500);  // the new null sink's first wake-up
  const double played = PlayAt(1000, 10);
  const std::vector<Sample> again = Watch(2500);
  ASSERT_EQ(Send("stop MovieFile"), 0u);
  ExpectNeverBackwards(again);
  EXPECT_NEAR(Rate(again, 10), kFps, kFps * 0.1);
  const Recording r = server_.Take();
  const std::vector<double> onsets = Onsets(r, played - 100, 50);
  ASSERT_FALSE(onsets.empty()) << "no sound on the play after the server came back";
  const ChannelSound left = Measure(r, 0, onsets.front() + 200, onsets.front() + 1200);
  EXPECT_NEAR(left.amplitude, 0.5, 0.1);
  EXPECT_NEAR(left.hz, 440, 20);
  ASSERT_EQ(Send("close MovieFile"), 0u);
}

// No sound server at all: the sound library's connection attempt fails at once, and play starts
// at once on the system clock.
TEST_F(DeviceTest, WithoutASoundServerPlayStartsAtOnce) {
  QTemporaryDir dir;
  const QByteArray savedServer = qgetenv("PULSE_SERVER"), savedDriver = qgetenv("SDL_AUDIODRIVER");
  qputenv("PULSE_SERVER", ("unix:" + dir.filePath("nobody")).toLocal8Bit());
  qputenv("SDL_AUDIODRIVER", "pulseaudio");
  {
    mci::Interpreter interpreter;  // a device type of its own, started without a server
    dev::RegisterMovieDevice(interpreter);
    mci::Backend* previous = mci::SetBackend(&interpreter);
    QString answer;
    ASSERT_EQ(interpreter.Send("open \"" + TestMovies().mjpeg + "\" alias m", answer), 0u);
    const double played = SteadyMs();
    ASSERT_EQ(interpreter.Send("play m from 5", answer), 0u);
    double moved = 0;
    int last = 5;
    while (SteadyMs() - played < 3000) {
      ASSERT_EQ(interpreter.Send("status m position", answer), 0u);
      ASSERT_GE(answer.toInt(), last);
      last = answer.toInt();
      if (last > 5 && !moved) moved = SteadyMs();
      if (last >= 20) break;
      Pump(2);
    }
    ASSERT_GT(moved, 0) << "play never moved";
    // One frame (40 ms) plus what a loaded machine may add: far below a wait for a sound device.
    EXPECT_LT(moved - played, 40 + 300);
    interpreter.CloseAll();
    mci::SetBackend(previous);
  }
  qputenv("PULSE_SERVER", savedServer);
  qputenv("SDL_AUDIODRIVER", savedDriver);
}

}  // namespace
}  // namespace devtest
