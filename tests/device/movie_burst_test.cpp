// Seeks that come faster than exact pictures can be decoded (a seek-bar drag, the shuttle ring's
// frame mode, the jog dial) on a movie with long keyframe groups: the window shows the nearest
// picture there is at once (a cached frame close by, else the keyframe of the target's group),
// the exact frame when it is decoded, and the position is always the frame asked for.
#include <QTest>

#include "device/frame_image.h"
#include "device/video_window.h"
#include "tests/device/device_fixture.h"

namespace devtest {
namespace {

constexpr int kGroup = 450;   // frames from one keyframe to the next
constexpr int kFrames = 900;  // two groups
constexpr int kWaitMs = 30000;

// Decoding up to a frame deep in one of its groups takes far longer than a keyframe alone.
const QString& LongGroupMovie() {
  static QTemporaryDir dir;
  static const QString path = [] {
    moviegen::Spec s;
    s.path = dir.filePath(QStringLiteral("longgop.avi"));
    s.codec = "h264", s.width = 640, s.height = 480, s.frames = kFrames, s.gop = kGroup;
    QString error;
    if (!moviegen::MakeMovie(s, &error)) ADD_FAILURE() << error.toStdString();
    return s.path;
  }();
  return path;
}

class BurstTest : public DeviceTest {
 protected:
  void SetUp() override {
    DeviceTest::SetUp();
    Reopen();
  }
  // A fresh open: nothing but frame 0 decoded. Every picture the window is given from then on
  // is noted.
  void Reopen() {
    Send("close MovieFile");
    Open(LongGroupMovie());
    window_ = TopLevelTitled(QStringLiteral("longgop.avi"));
    auto* view = dynamic_cast<dev::VideoView*>(window_);
    ASSERT_NE(view, nullptr);
    given_.clear();
    converter_.SetShape(QSize(160, 120), 0);
    view->SetOnFrame([this](const dev::FramePtr& f) {
      given_ << moviegen::FrameNumber(converter_.ToImage(*f, QSize(160, 120)));
    });
  }
  // The frame the device's window shows now (it paints what it was given, shown or not).
  int Shown() { return moviegen::FrameNumber(window_->grab().toImage()); }
  // Runs the event loop until the window is given a picture that `good` accepts (after the
  // first `since` pictures); that picture's frame, or -1 when none came in time.
  template <typename F>
  int WaitGiven(qsizetype since, F good) {
    int found = -1;
    const bool came = QTest::qWaitFor([&] {
      for (qsizetype i = since; i < given_.size() && found < 0; ++i)
        if (good(given_[i])) found = given_[i];
      return found >= 0;
    }, kWaitMs);
    return came ? found : -1;
  }
  QList<int> given_;  // the frames of the pictures given to the window, in order
  dev::FrameConverter converter_;
  QWidget* window_ = nullptr;
};

TEST_F(BurstTest, SeeksFarApartShowTheirGroupAtOnceAndEndOnTheExactFrame) {
  // Each seek lands in the other group, far from every frame decoded so far; the next one comes
  // as soon as the window shows a picture of the target's group, before its exact frame is there.
  const QList<int> targets = {890, 300, 860, 200, 700};
  for (const char* form : {"seek MovieFile to %1", "seek MovieFile wait to %1"}) {
    SCOPED_TRACE(form);
    Reopen();
    ASSERT_EQ(Shown(), 0);
    for (int i = 0; i < targets.size(); ++i) {
      const int target = targets[i];
      const qsizetype since = given_.size();
      ASSERT_EQ(Send(QString::fromLatin1(form).arg(target)), 0u);
      EXPECT_EQ(Number("position"), target) << "the position is the frame asked for at once";
      const int shown = WaitGiven(since, [&](int f) { return f >= 0 && f / kGroup == target / kGroup; });
      EXPECT_EQ(shown / kGroup, target / kGroup) << "a picture of frame " << target << "'s group";
      // From frame 0, nothing near 890 is decoded: its group's keyframe stands in first, and
      // the device is not ready until the exact frame shows.
      if (i == 0) {
        EXPECT_EQ(shown, kGroup) << "the keyframe shows before the exact frame";
        EXPECT_EQ(Ask("status MovieFile ready"), "false");
      }
    }
    EXPECT_EQ(WaitGiven(0, [&](int f) { return f == targets.last(); }), targets.last())
        << "the window ends on the exact frame once the seeks stop";
    EXPECT_EQ(Shown(), targets.last());
    EXPECT_EQ(Number("position"), targets.last());
    EXPECT_TRUE(QTest::qWaitFor([&] { return Ask("status MovieFile ready") == "true"; }, kWaitMs));
  }
}

TEST_F(BurstTest, UpdateAndCaptureAfterABurstDrawTheExactFrame) {
  struct Case {
    const char* form;
    QList<int> targets;
  } cases[] = {
      {"seek MovieFile to %1", {650, 100, 899, 300}},            // a drag to and fro, no waiting
      {"seek MovieFile wait to %1", {880, 879, 878, 877, 876}},  // steps back deep in a group
      {"seek MovieFile wait to %1", {449, 451, 448, 452}},       // to and fro over a keyframe
  };
  QTemporaryDir dir;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.form);
    ASSERT_EQ(Send("seek MovieFile wait to 10"), 0u);
    for (int target : c.targets) {
      ASSERT_EQ(Send(QString::fromLatin1(c.form).arg(target)), 0u);
      EXPECT_EQ(Number("position"), target);
    }
    const int last = c.targets.last();
    EXPECT_EQ(Picture(), last) << "update waits for the exact frame";
    EXPECT_EQ(Shown(), last) << "and the window shows what update drew";
    const QString file = dir.filePath(QStringLiteral("burst%1.png").arg(last));
    ASSERT_EQ(Send(QStringLiteral("seek MovieFile to %1").arg(last - 200)), 0u);
    ASSERT_EQ(Send(QStringLiteral("seek MovieFile to %1").arg(last)), 0u);
    ASSERT_EQ(Send("capture MovieFile as " + file), 0u);
    EXPECT_EQ(moviegen::FrameNumber(QImage(file)), last) << "capture waits for the exact frame";
  }
}

}  // namespace
}  // namespace devtest
