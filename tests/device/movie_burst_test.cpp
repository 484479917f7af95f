// Seeks that come faster than exact pictures can be decoded (a seek-bar drag, the shuttle ring's
// frame mode, the jog dial) on a movie with long keyframe groups: the window shows the nearest
// picture there is at once (a cached frame close by, else the keyframe of the target's group),
// the exact frame when it is decoded, and the position is always the frame asked for.
#include <QElapsedTimer>
#include <QTest>

#include "tests/device/device_fixture.h"

namespace devtest {
namespace {

constexpr int kGroup = 300;   // frames from one keyframe to the next
constexpr int kFrames = 600;  // two groups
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
  // A fresh open: nothing but frame 0 decoded.
  void Reopen() {
    Send("close MovieFile");
    Open(LongGroupMovie());
    window_ = TopLevelTitled(QStringLiteral("longgop.avi"));
    ASSERT_NE(window_, nullptr);
  }
  // The frame the device's window shows now (it paints what it was given, shown or not).
  int Shown() { return moviegen::FrameNumber(window_->grab().toImage()); }
  // Runs the event loop until the window shows a frame that `good` accepts; that frame, or the
  // last one seen when none came in time.
  template <typename F>
  int WaitShown(F good) {
    QElapsedTimer t;
    t.start();
    int shown = Shown();
    while (!good(shown) && t.elapsed() < kWaitMs) {
      QCoreApplication::processEvents(QEventLoop::AllEvents, 2);
      shown = Shown();
    }
    return shown;
  }
  QWidget* window_ = nullptr;
};

TEST_F(BurstTest, SeeksFarApartShowTheirGroupAtOnceAndEndOnTheExactFrame) {
  // Each seek lands in the other group, far from every frame decoded so far; the next one comes
  // as soon as the window shows a picture of the target's group, before its exact frame is there.
  const QList<int> targets = {590, 200, 560, 130, 470};
  for (const char* form : {"seek MovieFile to %1", "seek MovieFile wait to %1"}) {
    SCOPED_TRACE(form);
    Reopen();
    ASSERT_EQ(Shown(), 0);
    for (int i = 0; i < targets.size(); ++i) {
      const int target = targets[i];
      ASSERT_EQ(Send(QString::fromLatin1(form).arg(target)), 0u);
      EXPECT_EQ(Number("position"), target) << "the position is the frame asked for at once";
      const int shown = WaitShown([&](int f) { return f >= 0 && f / kGroup == target / kGroup; });
      EXPECT_EQ(shown / kGroup, target / kGroup) << "a picture of frame " << target << "'s group";
      // From frame 0, nothing near 590 is decoded: its group's keyframe stands in first.
      if (i == 0) {
        EXPECT_EQ(shown, kGroup) << "the keyframe shows before the exact frame";
      }
    }
    EXPECT_EQ(WaitShown([&](int f) { return f == targets.last(); }), targets.last())
        << "the window ends on the exact frame once the seeks stop";
    EXPECT_EQ(Number("position"), targets.last());
  }
}

TEST_F(BurstTest, UpdateAndCaptureAfterABurstDrawTheExactFrame) {
  struct Case {
    const char* form;
    QList<int> targets;
  } cases[] = {
      {"seek MovieFile to %1", {450, 100, 599, 250}},            // a drag to and fro, no waiting
      {"seek MovieFile wait to %1", {580, 579, 578, 577, 576}},  // steps back deep in a group
      {"seek MovieFile wait to %1", {299, 301, 298, 302}},       // to and fro over a keyframe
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
    ASSERT_EQ(Send(QStringLiteral("seek MovieFile to %1").arg(last - 150)), 0u);
    ASSERT_EQ(Send(QStringLiteral("seek MovieFile to %1").arg(last)), 0u);
    ASSERT_EQ(Send("capture MovieFile as " + file), 0u);
    EXPECT_EQ(moviegen::FrameNumber(QImage(file)), last) << "capture waits for the exact frame";
  }
}

}  // namespace
}  // namespace devtest
