// The frame facts the study view shows on the picture, against ffprobe's list of the frames:
// picture type, keyframe, presentation time and the distance to the keyframe before.
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>

#include "mci/errors.h"
#include "tests/device/device_fixture.h"

namespace devtest {
namespace {

// Compares the device's "frame facts" text with what ffprobe reports for the same movie, and
// checks when those facts are drawn into captures. ProbeFrames turns ffprobe's JSON into a list
// whose index serves as the frame number. The comparison then seeks to each frame, waits for its
// picture and takes the text apart with a regular expression. The fixture skips its tests where
// ffprobe is not installed.
struct ProbedFrame {
  QString type;
  bool key = false;
  double seconds = 0;
};

// Gives an empty list when ffprobe cannot start, takes over 30 seconds or prints no usable JSON,
// so callers must check the size before indexing. The path is passed as an argument of its own,
// with no shell to split it at spaces.
QList<ProbedFrame> ProbeFrames(const QString& path) {
  QProcess ffprobe;
  ffprobe.start(QStringLiteral("ffprobe"), {"-v", "error", "-select_streams", "v:0", "-show_entries",
                                            "frame=pict_type,key_frame,pts_time,best_effort_timestamp_time",
                                            "-of", "json", path});
  if (!ffprobe.waitForFinished(30000)) return {};
  QList<ProbedFrame> frames;
  for (const QJsonValue v : QJsonDocument::fromJson(ffprobe.readAllStandardOutput()).object().value("frames").toArray()) {
    const QJsonObject o = v.toObject();
    ProbedFrame f;
    f.type = o.value("pict_type").toString();
    f.key = o.value("key_frame").toInt() == 1;
    const QString t = o.contains("pts_time") ? o.value("pts_time").toString() : o.value("best_effort_timestamp_time").toString();
    f.seconds = t.toDouble();
    frames << f;
  }
  return frames;
}

class FactsTest : public DeviceTest {
 protected:
  void SetUp() override {
    DeviceTest::SetUp();
    if (QStandardPaths::findExecutable(QStringLiteral("ffprobe")).isEmpty()) GTEST_SKIP() << "no ffprobe";
  }
};

TEST_F(FactsTest, EachPictureTypesFactsAreFfprobes) {
  for (const QString& path : {TestMovies().mp4, TestMovies().mpeg2, TestMovies().mkv}) {
    SCOPED_TRACE(path.toStdString());
    const QList<ProbedFrame> probed = ProbeFrames(path);
    // Stops on a failed probe, and guarantees that indexes 0 to 59 exist in the lists read below.
    ASSERT_GT(probed.size(), 60);
    Open(path);
    ASSERT_EQ(Send("window MovieFile facts on"), 0u);
    QSet<QString> types;
    int lastKey = -1;
    QList<int> sinceKey;
    // Before the append, the size of sinceKey is the current frame's index. With keyframes at 0
    // and 15, frame 14 gets 14, frame 15 gets 0 and frame 16 gets 1; frames before the first
    // keyframe get -1.
    for (const ProbedFrame& f : probed) {
      if (f.key) lastKey = int(sinceKey.size());
      sinceKey << (lastKey >= 0 ? int(sinceKey.size()) - lastKey : -1);
    }
    for (int n = 0; n < 60; ++n) {
      ASSERT_EQ(Send(QStringLiteral("seek MovieFile wait to %1").arg(n)), 0u);
      ASSERT_EQ(Picture(), n);  // the picture of the frame is there
      const QString facts = Ask("status MovieFile frame facts");
      // Captures the frame number, type, optional key mark, seconds and distance. The hyphen
      // before the distance is outside the group, so "key -3" yields 3.
      static const QRegularExpression form(
          QStringLiteral("^#(\\d+)  \\S+  ([IPB?])( \\(key\\))?  ([0-9.]+) s  key -(\\d+|\\?)$"));
      const QRegularExpressionMatch m = form.match(facts);
      ASSERT_TRUE(m.hasMatch()) << facts.toStdString();
      EXPECT_EQ(m.captured(1).toInt(), n);
      EXPECT_EQ(m.captured(2), probed[n].type) << "frame " << n;
      EXPECT_EQ(!m.captured(3).isEmpty(), probed[n].key) << "frame " << n;
      // Half a millisecond allows for a time rounded to three decimals.
      EXPECT_NEAR(m.captured(4).toDouble(), probed[n].seconds, 0.0005) << "frame " << n;
      EXPECT_EQ(m.captured(5).toInt(), sinceKey[n]) << "frame " << n;
      types << m.captured(2);
    }
    // Makes sure the 60 frames really included all three types, so that none went uncompared.
    EXPECT_EQ(types, (QSet<QString>{"I", "P", "B"}));
    ASSERT_EQ(Send("close MovieFile"), 0u);
  }
}

// On the screen only, unless asked for in captures too; "off" takes them away.
TEST_F(FactsTest, CapturesCarryTheFactsOnlyWhenAsked) {
  Open(TestMovies().mjpeg);
  ASSERT_EQ(Send("seek MovieFile wait to 5"), 0u);
  const QString plain = TestMovies().folder + "/facts_plain.png";
  const QString screen = TestMovies().folder + "/facts_screen.png";
  const QString all = TestMovies().folder + "/facts_all.png";
  // The reference has to be taken before the facts are switched on; all three captures are of
  // frame 5.
  ASSERT_EQ(Send("capture MovieFile as " + plain), 0u);
  ASSERT_EQ(Send("window MovieFile facts on"), 0u);
  ASSERT_EQ(Send("capture MovieFile as " + screen), 0u);
  EXPECT_EQ(QImage(screen), QImage(plain)) << "the screen's facts stay off the capture";
  ASSERT_EQ(Send("window MovieFile facts everywhere"), 0u);
  ASSERT_EQ(Send("capture MovieFile as " + all), 0u);
  // Images in different pixel formats compare as unequal, so both are converted first and only a
  // difference in the pixels counts.
  EXPECT_NE(QImage(all).convertToFormat(QImage::Format_RGB32), QImage(plain).convertToFormat(QImage::Format_RGB32));
  EXPECT_EQ(QImage(all).size(), QImage(plain).size());
  EXPECT_EQ(Send("window MovieFile facts sometimes"), uint32_t(mci::kBadParameter));
}

}  // namespace
}  // namespace devtest
