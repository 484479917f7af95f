// What a play presented, as "status MovieFile presentation" tells it: the pictures shown (each one
// the window was given), the frames the clock passed without their picture (dropped), the late
// ones, and the picture's offset from the sound heard; and the counts' own arithmetic.
#include <QFileInfo>
#include <QStringList>
#include <map>

#include "device/presenter.h"
#include "device/video_window.h"
#include "tests/device/device_fixture.h"

namespace devtest {
namespace {

// The answer's words as name -> number ("shown 50 dropped 0 late 1 ...").
std::map<QString, int> Counts(const QString& answer) {
  std::map<QString, int> counts;
  const QStringList w = answer.split(' ', Qt::SkipEmptyParts);
  for (int i = 0; i + 1 < w.size(); i += 2) counts[w[i]] = w[i + 1].toInt();
  return counts;
}

class PresentationTest : public DeviceTest {
 protected:
  // Opens the movie and follows the pictures its window is given.
  void OpenFollowed(const QString& path) {
    Open(path);
    auto* view = dynamic_cast<dev::VideoView*>(TopLevelTitled(QFileInfo(path).fileName()));
    ASSERT_NE(view, nullptr);
    view->SetOnFrame([this](const dev::FramePtr&) { ++given_; });
  }
  std::map<QString, int> PlayAndCount(const QString& play) {
    EXPECT_EQ(Send(play), 0u) << play.toStdString();
    return Counts(Ask("status MovieFile presentation"));
  }
  int given_ = 0;
};

TEST_F(PresentationTest, EveryFramePassedIsShownOrDroppedAndEveryShownOneReachedTheWindow) {
  OpenFollowed(TestMovies().mjpeg);  // 25 fps
  struct Case {
    const char* play;
    int from, to;
  } cases[] = {
      {"play MovieFile from 0 to 50 wait", 0, 50},
      {"play MovieFile reverse from 40 to 10 wait", 40, 10},
      {"play MovieFile from 20 to 25 wait", 20, 25},  // the counts start again with each play
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.play);
    ASSERT_EQ(Send(QStringLiteral("seek MovieFile wait to %1").arg(c.from)), 0u);
    given_ = 0;
    const std::map<QString, int> n = PlayAndCount(c.play);
    const int passed = std::abs(c.to - c.from);  // frames from..to, the last one's time cut short
    EXPECT_GE(n.at("shown"), 2);
    EXPECT_LE(n.at("shown") + n.at("dropped"), passed);
    EXPECT_GE(n.at("shown") + n.at("dropped"), passed - 1) << "only the last frame may go uncounted";
    // Each picture shown went to the window, except the one play started on (already there);
    // the end's picture, which the window is given as play stops, makes up for it.
    EXPECT_EQ(n.at("shown"), given_);
    EXPECT_LT(n.at("late"), n.at("shown") / 2) << "pictures of a small movie come on time";
  }
}

TEST_F(PresentationTest, FramesFasterThanThePresenterTicksAreCountedDropped) {
  OpenFollowed(TestMovies().fast);  // 250 fps, 1000 frames
  ASSERT_EQ(Send("set MovieFile speed 4000"), 0u);  // 1000 frames a second, a tick every 4 ms
  ASSERT_EQ(Send("seek MovieFile wait to 0"), 0u);
  given_ = 0;
  const std::map<QString, int> n = PlayAndCount("play MovieFile from 0 to 900 wait");
  EXPECT_GT(n.at("dropped"), n.at("shown"));
  // The frames after the last tick go uncounted: a few ticks' worth on a busy machine.
  EXPECT_GE(n.at("shown") + n.at("dropped"), 850);
  EXPECT_LE(n.at("shown") + n.at("dropped"), 900);
  EXPECT_EQ(n.at("shown"), given_);
}

TEST_F(PresentationTest, TheOffsetFromTheSoundIsToldOnlyWhenSoundWasHeard) {
  Open(TestMovies().mjpeg);  // with sound
  const std::map<QString, int> heard = PlayAndCount("play MovieFile from 0 to 50 wait");
  ASSERT_EQ(heard.count("offset"), 1u) << "forward play at normal speed has its sound";
  ASSERT_EQ(heard.count("largest"), 1u);
  // The tests' sound goes to SDL's dummy output, whose blocks are timed by a sleeping thread: on a
  // loaded machine they come up to a frame late, so the bound is two frames (25 fps). A picture
  // timed by the wrong clock, or the offset's sign lost, is off by far more.
  EXPECT_LE(std::abs(heard.at("offset")), 80) << "the typical picture within two frames of its sound";
  EXPECT_GE(std::abs(heard.at("largest")), std::abs(heard.at("offset")));
  EXPECT_EQ(PlayAndCount("play MovieFile reverse from 40 to 20 wait").count("offset"), 0u) << "reverse play is silent";
  ASSERT_EQ(Send("close MovieFile"), 0u);
  Open(TestMovies().h264);  // no sound
  EXPECT_EQ(PlayAndCount("play MovieFile from 0 to 20 wait").count("offset"), 0u);
}

TEST_F(PresentationTest, BeforeAnyPlayNothingWasPresented) {
  Open(TestMovies().mjpeg);
  EXPECT_EQ(Ask("status MovieFile presentation"), "shown 0 dropped 0 late 0");
}

TEST(PresentCountsTest, CountsMedianAndLargestOffset) {
  dev::PresentCounts c;
  c.Shown(false), c.Shown(true), c.Shown(false);
  c.Dropped(4);
  EXPECT_EQ(c.Text(), "shown 3 dropped 4 late 1") << "no offset before sound";
  for (double ms : {3.4, -12.6, 7.0, 1.0, -2.0}) c.Offset(ms);
  EXPECT_EQ(c.MedianOffset(), 1);
  EXPECT_EQ(c.LargestOffset(), -13) << "the largest in size keeps its sign";
  EXPECT_EQ(c.Text(), "shown 3 dropped 4 late 1 offset 1 largest -13");
  c.Offset(5000);  // held at the histogram's end
  c.Offset(4);
  EXPECT_EQ(c.LargestOffset(), dev::PresentCounts::kOffsetSpan);
  EXPECT_EQ(c.MedianOffset(), 3);
  c.Reset();
  EXPECT_EQ(c.Text(), "shown 0 dropped 0 late 0");
}

}  // namespace
}  // namespace devtest
