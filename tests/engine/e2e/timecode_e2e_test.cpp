// The timecode form over the real movie device, on movies ffmpeg makes with its timecode option,
// checked against what ffprobe reads from them: the start timecode of the file's timecode track
// and the timecode of every picture (in the MPEG-2 pictures' GOP headers), and the start a
// program stream carries in its first GOP header alone.
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include "device/movie_device.h"
#include "engine/engine.h"
#include "mci/interpreter.h"
#include "mci/recorder.h"
#include "platform/scripted_dialogs.h"
#include "shell/form1.h"
#include "shell/form2.h"

namespace orb {
namespace {

constexpr int kFrames = 8;

bool RunTool(const QString& program, const QStringList& args, QByteArray* out = nullptr) {
  QProcess process;
  process.start(program, args);
  if (!process.waitForFinished(30000) || process.exitCode() != 0) {
    ADD_FAILURE() << program.toStdString() << ": " << process.readAllStandardError().toStdString();
    return false;
  }
  if (out) *out = process.readAllStandardOutput();
  return true;
}

struct Probe {
  QString start;          // the timecode track's
  QStringList pictures;   // each picture's, in presentation order
};

Probe ProbeTimecodes(const QString& path) {
  Probe probe;
  QByteArray json;
  if (!RunTool(QStringLiteral("ffprobe"), {"-v", "error", "-show_entries", "stream_tags=timecode:frame_side_data=timecode",
                                       "-of", "json", path}, &json))
    return probe;
  const QJsonObject root = QJsonDocument::fromJson(json).object();
  for (const QJsonValue s : root.value("streams").toArray()) {
    const QString tc = s.toObject().value("tags").toObject().value("timecode").toString();
    if (!tc.isEmpty() && probe.start.isEmpty()) probe.start = tc;
  }
  for (const QJsonValue fr : root.value("frames").toArray()) {
    QString tc;
    for (const QJsonValue sd : fr.toObject().value("side_data_list").toArray())
      if (sd.toObject().contains("timecode")) tc = sd.toObject().value("timecode").toString();
    probe.pictures << tc;
  }
  return probe;
}

class TimecodeE2E : public ::testing::Test {
 protected:
  void SetUp() override {
    if (QStandardPaths::findExecutable(QStringLiteral("ffmpeg")).isEmpty()) GTEST_SKIP() << "no ffmpeg";
    if (qEnvironmentVariableIsEmpty("SDL_AUDIODRIVER")) qputenv("SDL_AUDIODRIVER", "dummy");
    ASSERT_TRUE(dir.isValid());
    dev::RegisterMovieDevice(interpreter);
    p.win.form1 = &f;
    p.win.form2 = &f2;
    p.st.Stopped = 1;
    p.st.Speed = 1000;
    p.study.DeviceTimecode = true;
  }
  void TearDown() override {
    if (p.st.FileOpen == 1) CloseMovie(p);
    interpreter.CloseAll();
  }
  // An MPEG-2 movie in a MOV file with the timecode option: a timecode track, and a GOP header
  // (with its timecode) before every picture.
  QString Make(const QString& name, const QString& rate, const QString& start) {
    const QString path = dir.filePath(name);
    RunTool(QStringLiteral("ffmpeg"), {"-v", "error", "-y", "-f", "lavfi", "-i", "testsrc=s=64x48:r=" + rate,
                                   "-frames:v", QString::number(kFrames), "-c:v", "mpeg2video", "-g", "1",
                                   "-timecode", start, path});
    return path;
  }

  QTemporaryDir dir;
  mci::Interpreter interpreter;
  mci::ScopedBackend use{&interpreter};
  ui::ScriptedDialogs dialogs;
  ui::ScopedDialogs useDialogs{dialogs};
  Form1 f;
  Form2 f2;
  Player p;
};

TEST_F(TimecodeE2E, EveryFramesTimecodeIsFfprobes) {
  const struct Case {
    const char* name;
    const char* rate;
    const char* start;
    const char* length;  // 8 frames as a duration
  } cases[] = {
      {"tc24.mov", "24", "00:00:59:20", "00:00:00:08"},
      {"tc25.mov", "25", "00:59:59:22", "00:00:00:08"},
      {"tc2997.mov", "30000/1001", "00:00:59;27", "00:00:00;08"},  // into the minute that drops 2
      {"tc50.mov", "50", "00:00:59:47", "00:00:00:08"},
      {"tc5994.mov", "60000/1001", "00:09:59;57", "00:00:00;08"},  // the tenth minute drops none
      {"tc5994m.mov", "60000/1001", "00:00:59;57", "00:00:00;08"},  // this one drops 4
      {"tc10h.mov", "25", "10:00:00:00", "00:00:00:08"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const QString path = Make(QString::fromUtf8(c.name), QString::fromUtf8(c.rate), QString::fromUtf8(c.start));
    const Probe probe = ProbeTimecodes(path);
    ASSERT_EQ(probe.start, QString::fromUtf8(c.start));
    ASSERT_EQ(probe.pictures.size(), kFrames);
    // FFmpeg's MPEG-2 encoder may stamp each picture's GOP with the next picture's count; the
    // pictures' timecodes then run one ahead of the track's, which is the first frame's.
    const int ahead = probe.pictures.value(0) == probe.start ? 0 : 1;
    if (p.st.FileOpen == 1) CloseMovie(p);
    p.st.MovieFileName = path;
    ASSERT_EQ(OpenMovie(p, p.st.MovieFileName), 1);
    QueryLength(p);
    ShowMovieWindow(p);  // shows the length: the new movie's facts are read
    QString answer;
    ASSERT_EQ(interpreter.Send(QStringLiteral("status MovieFile start timecode"), answer), 0u);
    EXPECT_EQ(answer, probe.start);
    if (!p.study.ShowTimecode) {
      ClickFrameTime(p);  // Time
      ClickFrameTime(p);  // TC
    }
    ASSERT_EQ(f.Label6.Caption(), QStringLiteral("TC"));
    EXPECT_EQ(f.Text2.Text().toStdString(), c.length);
    for (int32_t n = 0; n < kFrames; ++n) {
      int32_t target = n;
      SeekTo(p, target);
      const QString expected = n == 0 ? probe.start : probe.pictures.value(n - ahead);
      EXPECT_EQ(f.Text1.Text().toStdString(), expected.toStdString()) << "frame " << n;
    }
  }
  EXPECT_TRUE(dialogs.shown.empty());
}

// What ffprobe reads from an MPEG-2 stream without a container: any timecode tag of the file or
// its streams, and the timecode of each GOP header with the frame its group starts at (groups
// without B pictures start at their I picture).
struct GopProbe {
  QString tag;
  QStringList timecodes;
  QList<int> firstFrames;
};

GopProbe ProbeGops(const QString& path) {
  GopProbe probe;
  QByteArray json;
  if (!RunTool(QStringLiteral("ffprobe"),
               {"-v", "error", "-show_entries",
                "format_tags=timecode:stream_tags=timecode:frame=pict_type:frame_side_data=timecode", "-of", "json",
                path},
               &json))
    return probe;
  const QJsonObject root = QJsonDocument::fromJson(json).object();
  probe.tag = root.value("format").toObject().value("tags").toObject().value("timecode").toString();
  for (const QJsonValue s : root.value("streams").toArray())
    if (probe.tag.isEmpty()) probe.tag = s.toObject().value("tags").toObject().value("timecode").toString();
  const QJsonArray frames = root.value("frames").toArray();
  for (int i = 0; i < frames.size(); ++i) {
    const QJsonObject fr = frames[i].toObject();
    if (fr.value("pict_type").toString() == "I") probe.firstFrames << i;
    for (const QJsonValue sd : fr.value("side_data_list").toArray())
      if (sd.toObject().contains("timecode")) probe.timecodes << sd.toObject().value("timecode").toString();
  }
  return probe;
}

// An MPEG-2 program stream (or an elementary stream) carries its timecode only in the GOP headers
// of its video stream: the first one is the movie's start, and a later group shows its own
// header's timecode.
TEST_F(TimecodeE2E, AProgramStreamsStartIsItsFirstGopHeaders) {
  const struct Case {
    const char* name;
    const char* rate;
    const char* start;
    const char* later;  // frame 12 (the second group's first), as the encoder counts
  } cases[] = {
      {"gop10h.mpg", "25", "10:00:00:00", "10:00:00:12"},
      {"gop2997.mpg", "30000/1001", "00:00:59;28", "00:01:00;12"},  // past the two dropped numbers
      {"gop1h.m2v", "25", "01:02:03:04", "01:02:03:16"},  // an elementary stream: no container at all
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const QString path = dir.filePath(QString::fromUtf8(c.name));
    ASSERT_TRUE(RunTool(QStringLiteral("ffmpeg"), {"-v", "error", "-y", "-f", "lavfi", "-i",
                                               QStringLiteral("testsrc=s=64x48:r=") + c.rate, "-frames:v", "30",
                                               "-c:v", "mpeg2video", "-g", "12", "-bf", "0", "-timecode",
                                               c.start, path}));
    const GopProbe probe = ProbeGops(path);
    EXPECT_TRUE(probe.tag.isEmpty()) << probe.tag.toStdString();  // no container timecode
    ASSERT_GE(probe.timecodes.size(), 2);
    ASSERT_GE(probe.firstFrames.size(), 2);
    ASSERT_EQ(probe.timecodes[0], QString::fromUtf8(c.start));
    ASSERT_EQ(probe.firstFrames[1], 12);
    ASSERT_EQ(probe.timecodes[1], QString::fromUtf8(c.later));
    if (p.st.FileOpen == 1) CloseMovie(p);
    p.st.MovieFileName = path;
    ASSERT_EQ(OpenMovie(p, p.st.MovieFileName), 1);
    QueryLength(p);
    ShowMovieWindow(p);
    QString answer;
    ASSERT_EQ(interpreter.Send(QStringLiteral("status MovieFile start timecode"), answer), 0u);
    EXPECT_EQ(answer.toStdString(), probe.timecodes[0].toStdString());
    if (!p.study.ShowTimecode) {
      ClickFrameTime(p);  // Time
      ClickFrameTime(p);  // TC
    }
    ASSERT_EQ(f.Label6.Caption(), QStringLiteral("TC"));
    int32_t target = 0;
    SeekTo(p, target);
    EXPECT_EQ(f.Text1.Text().toStdString(), probe.timecodes[0].toStdString());
    target = probe.firstFrames[1];
    SeekTo(p, target);
    EXPECT_EQ(f.Text1.Text().toStdString(), probe.timecodes[1].toStdString());
  }
  EXPECT_TRUE(dialogs.shown.empty());
}

// A movie without a timecode counts from 00:00:00:00 at its own rate.
TEST_F(TimecodeE2E, AMovieWithoutATimecodeCountsFromZero) {
  const QString path = dir.filePath(QStringLiteral("plain.mov"));
  ASSERT_TRUE(RunTool(QStringLiteral("ffmpeg"), {"-v", "error", "-y", "-f", "lavfi", "-i", "testsrc=s=64x48:r=30000/1001",
                                             "-frames:v", "40", "-c:v", "mpeg2video", path}));
  EXPECT_TRUE(ProbeTimecodes(path).start.isEmpty());
  p.st.MovieFileName = path;
  ASSERT_EQ(OpenMovie(p, p.st.MovieFileName), 1);
  QueryLength(p);
  ClickFrameTime(p);
  ClickFrameTime(p);
  int32_t target = 31;
  SeekTo(p, target);
  EXPECT_EQ(f.Text1.Text(), QStringLiteral("00:00:01;01"));
  EXPECT_EQ(f.Text2.Text(), QStringLiteral("00:00:01;10"));
}

}  // namespace
}  // namespace orb
