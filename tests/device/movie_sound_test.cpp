// Sound through the movie device, seen by the sound tap: each channel's volume, silence in
// reverse and outside the tempo range, the pitch kept at other speeds, and the volume that belongs
// to the device rather than to one movie.
#include <QElapsedTimer>
#include <cmath>
#include <mutex>
#include <vector>

#include "device/audio_output.h"
#include "tests/device/device_fixture.h"

namespace devtest {
namespace {

// Collects what goes to the sound device.
class Tap {
 public:
  Tap() {
    dev::SetAudioTap([this](const float* s, int frames, int rate) {
      std::lock_guard lock(mutex_);
      samples_.insert(samples_.end(), s, s + 2 * frames);
      rate_ = rate;
    });
  }
  ~Tap() { dev::SetAudioTap(nullptr); }
  void Clear() {
    std::lock_guard lock(mutex_);
    samples_.clear();
  }
  std::vector<float> Take() {
    std::lock_guard lock(mutex_);
    return std::move(samples_);
  }
  int Rate() {
    std::lock_guard lock(mutex_);
    return rate_;
  }

 private:
  std::mutex mutex_;
  std::vector<float> samples_;
  int rate_ = 0;
};

struct Channels {
  double leftPeak = 0, rightPeak = 0;
  int leftCrossings = 0;  // rising zero crossings of the left channel
  int frames = 0;
  int soundingFrames = 0;  // frames outside silent gaps (a loaded machine may starve the device)
};

// A run of this many silent frames is a gap in the sound, not a tone passing through zero.
constexpr int kGapFrames = 64;

Channels Measure(const std::vector<float>& s) {
  Channels c;
  c.frames = int(s.size() / 2);
  int quietRun = 0;
  int gapFrames = 0;
  for (int i = 0; i < c.frames; ++i) {
    c.leftPeak = std::max(c.leftPeak, double(std::abs(s[2 * i])));
    c.rightPeak = std::max(c.rightPeak, double(std::abs(s[2 * i + 1])));
    if (i && s[2 * i - 2] < 0 && s[2 * i] >= 0) ++c.leftCrossings;
    const bool quiet = std::abs(s[2 * i]) < 1e-4f && std::abs(s[2 * i + 1]) < 1e-4f;
    quietRun = quiet ? quietRun + 1 : 0;
    if (quietRun == kGapFrames) gapFrames += kGapFrames;
    else if (quietRun > kGapFrames) ++gapFrames;
  }
  c.soundingFrames = c.frames - gapFrames;
  return c;
}

class SoundTest : public DeviceTest {
 protected:
  // Plays the sound file from 200 ms for `ms` and returns what reached the device meanwhile.
  Channels PlayAndListen(const QString& command, int ms) {
    EXPECT_EQ(Send(command), 0u) << command.toStdString();
    // The play clock waits for the sound: once the position moves the sound runs (or play went on
    // without it, which the measure then shows). A loaded machine may take a while.
    const int start = Number("position");
    QElapsedTimer waited;
    waited.start();
    while (Number("position") == start && waited.elapsed() < 10000) Pump(10);
    Pump(60);
    tap_.Clear();
    Pump(ms);
    const Channels c = Measure(tap_.Take());
    Send("stop MovieFile");
    return c;
  }
  Tap tap_;
};

TEST_F(SoundTest, EachChannelsVolumeReachesTheOutput) {
  Open(TestMovies().sound);  // left 300 Hz at 0.8, right 900 Hz at 0.4
  for (const Volumes& c : kVolumeCases) {
    SCOPED_TRACE(QStringLiteral("%1 %2").arg(c.left).arg(c.right).toStdString());
    SetVolumes(c);
    EXPECT_EQ(Number("left volume"), c.left);
    EXPECT_EQ(Number("right volume"), c.right);
    const Channels heard = PlayAndListen("play MovieFile from 200", 300);
    ASSERT_GT(heard.frames, 4000) << "the sound device took nothing";
    EXPECT_NEAR(heard.leftPeak, 0.8 * c.left / 1000, 0.05);
    EXPECT_NEAR(heard.rightPeak, 0.4 * c.right / 1000, 0.05);
  }
}

TEST_F(SoundTest, SilentInReverseAndOutsideTheTempoRange) {
  Open(TestMovies().sound);
  EXPECT_LT(PlayAndListen("play MovieFile reverse from 1900", 300).leftPeak, 0.001);
  ASSERT_EQ(Send("set MovieFile speed 3000"), 0u);
  EXPECT_LT(PlayAndListen("play MovieFile from 0", 200).leftPeak, 0.001);
  ASSERT_EQ(Send("set MovieFile speed 400"), 0u);
  EXPECT_LT(PlayAndListen("play MovieFile from 0", 200).leftPeak, 0.001);
}

TEST_F(SoundTest, OtherSpeedsKeepThePitch) {
  Open(TestMovies().sound);
  for (int speed : {1000, 1500, 700}) {
    SCOPED_TRACE(speed);
    ASSERT_EQ(Send(QStringLiteral("set MovieFile speed %1").arg(speed)), 0u);
    const Channels heard = PlayAndListen("play MovieFile from 100", 400);
    ASSERT_GT(heard.frames, 4000);
    EXPECT_GT(heard.leftPeak, 0.6);
    ASSERT_GT(heard.soundingFrames, 4000);
    const double hz = heard.leftCrossings * double(tap_.Rate()) / heard.soundingFrames;
    EXPECT_NEAR(hz, 300, 300 * 0.05) << "the tone's pitch";
  }
}

TEST_F(SoundTest, MoviesPlayTheirSoundTrack) {
  for (QString Movies::*movie : {&Movies::mjpeg, &Movies::mpeg2}) {
    Open(TestMovies().*movie);
    const Channels heard = PlayAndListen("play MovieFile from 10", 300);
    EXPECT_GT(heard.leftPeak, 0.3) << (TestMovies().*movie).toStdString();
    EXPECT_GT(heard.rightPeak, 0.3);
    Send("close MovieFile");
  }
}

TEST_F(SoundTest, TheVolumeBelongsToTheDeviceNotToOneMovie) {
  Open(TestMovies().sound);
  EXPECT_EQ(Number("left volume"), 1000);
  ASSERT_EQ(Send("setaudio MovieFile left volume to 250 wait "), 0u);
  ASSERT_EQ(Send("setaudio MovieFile right volume to 600 wait "), 0u);
  ASSERT_EQ(Send("close MovieFile wait"), 0u);
  Open(TestMovies().mjpeg);
  EXPECT_EQ(Number("left volume"), 250);
  EXPECT_EQ(Number("right volume"), 600);
  EXPECT_EQ(Send("setaudio MovieFile left volume to 1001"), 267u);
}

}  // namespace
}  // namespace devtest
