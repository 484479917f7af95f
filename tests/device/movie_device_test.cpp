// The movie device through the command interpreter, on generated movies whose every frame shows
// its number: open and length, exact seeks and steps, pictures by "update" and "capture".
#include <QDir>
#include <QFile>
#include <QImageReader>
#include <random>

#include "tests/device/device_fixture.h"
#include "mci/errors.h"

namespace devtest {
namespace {

// Drives the device with command strings and checks three things against each other: the returned
// code, the position it answers, and the frame number read back from the drawn picture. Tables
// hold pointers to members of Movies, which each loop applies to TestMovies() so that the same
// checks run over several containers. The commands share the alias MovieFile, so a loop closes it
// before the next movie opens. Codes that later checks depend on are asserted, and the rest are
// only expected, so one wrong answer does not hide the others.
struct MovieCase {
  const char* name;
  QString Movies::*path;
  int frames;
};
// The frame count is both the expected "length" and the bound for the seeks below, so it must
// match the generated movie exactly. The shortest, at 60 frames, still leaves room for the chains
// of steps.
const MovieCase kVideoMovies[] = {
    {"MJPEG AVI", &Movies::mjpeg, 60},
    {"H.264 AVI, B-frames, GOP 120", &Movies::h264, 300},
    {"MPEG-4 AVI, B-frames, GOP 100", &Movies::mpeg4, 250},
    {"MPEG-2 program stream, GOP 15", &Movies::mpeg2, 90},
    {"MPEG-2 program stream, 300 frames (counted in two halves)", &Movies::mpeg2Big, 300},
    {"H.264 MP4, B-frames", &Movies::mp4, 120},
    {"MPEG-4 Matroska, B-frames", &Movies::mkv, 100},
};

TEST_F(DeviceTest, OpensEveryKindWithItsExactLengthAndFirstPicture) {
  for (const MovieCase& m : kVideoMovies) {
    SCOPED_TRACE(m.name);
    Open(TestMovies().*m.path);
    EXPECT_EQ(Number("length"), m.frames);
    EXPECT_EQ(Number("position"), 0);
    EXPECT_EQ(Ask("status MovieFile mode"), "stopped");
    // No seek has been sent yet, so the open alone must make frame 0 drawable.
    EXPECT_EQ(Picture(), 0);
    EXPECT_EQ(Send("close MovieFile wait"), 0u);
  }
}

TEST_F(DeviceTest, RandomExactSeeksForwardAndBackwardShowTheirFrame) {
  // The fixed seed repeats the same numbers on each run. One generator serves all the movies in
  // turn, so adding, removing or moving a table row changes the targets of the rows after it.
  std::mt19937 random(7);
  for (const MovieCase& m : kVideoMovies) {
    SCOPED_TRACE(m.name);
    Open(TestMovies().*m.path);
    // Both bounds are inclusive, hence the -1: a 60-frame movie gives 0 to 59.
    std::uniform_int_distribution<int> pick(0, m.frames - 1);
    for (int i = 0; i < 12; ++i) {
      const int n = pick(random);
      ASSERT_EQ(Send(QStringLiteral("seek MovieFile wait to %1").arg(n)), 0u) << n;
      EXPECT_EQ(Number("position"), n);
      EXPECT_EQ(Picture(), n) << "after seek to " << n;
    }
    Send("close MovieFile");
  }
}

TEST_F(DeviceTest, ChainsOfStepsForwardAndBackShowEachFrame) {
  for (const MovieCase& m : kVideoMovies) {
    SCOPED_TRACE(m.name);
    Open(TestMovies().*m.path);
    // Starting just past the middle leaves room for the 20 steps back. The 60-frame movie starts
    // at 33 and gets down to 13; the 90-frame MPEG-2 one goes from 48 to 28, past 45 and 30, where
    // groups of 15 begin.
    const int from = m.frames / 2 + 3;
    ASSERT_EQ(Send(QStringLiteral("seek MovieFile wait to %1").arg(from)), 0u);
    int n = from;
    // Back across a keyframe group's start, forward again, back again.
    for (int step : {-1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1,
                     -1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, -1, -1, -1, -1, -1}) {
      // The expected frame is counted here and not taken from the device, so an error of one frame
      // cannot carry along unnoticed.
      n += step;
      ASSERT_EQ(Send(QStringLiteral("seek MovieFile wait to %1").arg(n)), 0u);
      ASSERT_EQ(Number("position"), n);
      ASSERT_EQ(Picture(), n) << "stepping by " << step;
    }
    Send("close MovieFile");
  }
}

TEST_F(DeviceTest, SeeksToStartAndEnd) {
  Open(TestMovies().h264);
  ASSERT_EQ(Send("seek MovieFile to end"), 0u);
  // The end is the length, 300, one past the last frame, though the picture there is still frame
  // 299.
  EXPECT_EQ(Number("position"), 300);
  ASSERT_EQ(Send("seek MovieFile wait to end"), 0u);
  EXPECT_EQ(Picture(), 299);  // the last frame is on screen
  ASSERT_EQ(Send("seek MovieFile wait to start"), 0u);
  EXPECT_EQ(Number("position"), 0);
  EXPECT_EQ(Picture(), 0);
  // Valid targets run from 0 to 300 inclusive, so 301 and -1 are the nearest values outside. A
  // target left out and a word that is neither a number, "start" nor "end" have codes of their
  // own.
  EXPECT_EQ(Send("seek MovieFile to 301"), uint32_t(mci::kOutOfRange));
  EXPECT_EQ(Send("seek MovieFile to -1"), uint32_t(mci::kOutOfRange));
  EXPECT_EQ(Send("seek MovieFile to"), uint32_t(mci::kMissingParameter));
  EXPECT_EQ(Send("seek MovieFile wait to middle"), uint32_t(mci::kBadInteger));
}

// A seek without wait answers at once; the position is the frame asked for, and "update" and
// "capture" draw that exact frame at once, waiting for its decoding, even in a run of seeks
// faster than a long keyframe group decodes.
TEST_F(DeviceTest, SeeksWithoutWaitAnswerTheFrameAskedForAndDrawItExactly) {
  Open(TestMovies().h264);  // GOP 120: a backward seek decodes a whole group
  ASSERT_EQ(Send("seek MovieFile to 250"), 0u);
  EXPECT_EQ(Number("position"), 250);
  EXPECT_EQ(Picture(), 250);
  // Each pair asks for n and at once for n - 1, so the first seek is overtaken. With groups of
  // 120, 121 then 120 ends on a group's first frame, and 240 then 239 steps back from one group
  // into the one before.
  for (int n : {230, 110, 119, 5, 299, 121, 240}) {
    ASSERT_EQ(Send(QStringLiteral("seek MovieFile to %1").arg(n)), 0u);
    ASSERT_EQ(Send(QStringLiteral("seek MovieFile to %1").arg(n - 1)), 0u);  // stale at once
    EXPECT_EQ(Number("position"), n - 1);
    EXPECT_EQ(Picture(), n - 1);
  }
  const QString file = QDir(TestMovies().folder).filePath("exact.png");
  // No "update" comes between the seek and the capture, so the capture itself has to wait for
  // frame 177.
  ASSERT_EQ(Send("seek MovieFile to 177"), 0u);
  ASSERT_EQ(Send("capture MovieFile as \"" + file + "\""), 0u);
  EXPECT_EQ(moviegen::FrameNumber(QImage(file)), 177);
}

TEST_F(DeviceTest, MillisecondsConvertWithTheFrameRate) {
  Open(TestMovies().mjpeg);  // 25 fps: 40 ms a frame
  ASSERT_EQ(Send("set MovieFile time format milliseconds"), 0u);
  EXPECT_EQ(Ask("status MovieFile time format"), "milliseconds");
  // 60 frames of 40 ms make 2400 ms, and 1000 ms is frame 25.
  EXPECT_EQ(Number("length"), 2400);
  ASSERT_EQ(Send("seek MovieFile wait to 1000"), 0u);
  EXPECT_EQ(Number("position"), 1000);
  // Changing the format changes only the unit of the answers: the same place now reads 25 instead
  // of 1000.
  ASSERT_EQ(Send("set MovieFile time format frames"), 0u);
  EXPECT_EQ(Number("position"), 25);
  EXPECT_EQ(Picture(), 25);
  EXPECT_EQ(Send("set MovieFile time format seconds"), uint32_t(mci::kBadTimeFormat));
  EXPECT_EQ(Send("set MovieFile seek exactly on"), 0u);
}

TEST_F(DeviceTest, CaptureSavesTheCurrentFrameAsPngOrBmp) {
  Open(TestMovies().h264);
  ASSERT_EQ(Send("seek MovieFile wait to 137"), 0u);
  // The upper-case suffix checks that the format is chosen without regard to case.
  for (const char* name : {"frame.png", "frame.BMP"}) {
    const QString file = QDir(TestMovies().folder).filePath(name);
    ASSERT_EQ(Send("capture MovieFile as \"" + file + "\""), 0u) << name;
    QImageReader reader(file);
    // The reader goes by the file's bytes and ignores the suffix, so a successful read does not
    // tell which format was written. The BMP header is therefore looked at separately below.
    reader.setDecideFormatFromContent(true);
    const QImage image = reader.read();
    ASSERT_FALSE(image.isNull()) << name;
    EXPECT_EQ(image.size(), QSize(160, 120));
    EXPECT_EQ(moviegen::FrameNumber(image), 137) << name;
    if (QString(name).endsWith("BMP")) {
      QFile f(file);
      ASSERT_TRUE(f.open(QIODevice::ReadOnly));
      // A BMP has a 14-byte file header, and the bit count lies 14 bytes into the info header
      // after it, at offset 28. Thirty bytes just cover that two-byte field, whose low byte comes
      // first.
      const QByteArray head = f.read(30);
      EXPECT_EQ(head.left(2), "BM");
      EXPECT_EQ(uint8_t(head[28]), 24) << "bits per pixel";
    }
  }
  // An unsupported suffix and a folder that does not exist fail with different codes.
  EXPECT_EQ(Send("capture MovieFile as \"" + TestMovies().folder + "/x.gif\""), uint32_t(mci::kBadParameter));
  EXPECT_EQ(Send("capture MovieFile as \"/no/such/folder/x.png\""), uint32_t(mci::kCannotWriteFile));
}

TEST_F(DeviceTest, UpdateNeedsARegisteredSurface) {
  Open(TestMovies().mjpeg);
  // A well-formed handle that nobody registered is told apart from a handle left out. Neither
  // refusal may stop the following update from drawing.
  EXPECT_EQ(Send("update MovieFile hdc 999999"), uint32_t(mci::kNoSurface));
  EXPECT_EQ(Send("update MovieFile hdc"), uint32_t(mci::kBadParameter));
  EXPECT_EQ(Picture(), 0);
  surface_.size = QSize(400, 300);  // drawn scaled to the surface
  ASSERT_EQ(Send("seek MovieFile wait to 42"), 0u);
  EXPECT_EQ(Picture(), 42);
  EXPECT_EQ(surface_.last.size(), QSize(400, 300));
}

TEST_F(DeviceTest, BadFilesFailTheOpenWithTheirReason) {
  const QString folder = TestMovies().folder;
  // Returns the path of the new file. The QFile closes when the lambda returns, so the bytes are
  // written out before any case is opened.
  const auto write = [&](const QString& name, const QByteArray& bytes) {
    QFile f(folder + "/" + name);
    EXPECT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
    return f.fileName();
  };
  QFile whole(TestMovies().h264);
  ASSERT_TRUE(whole.open(QIODevice::ReadOnly));
  // The start of a real AVI, cut off early: its first bytes look right, yet the open must still
  // refuse it.
  const QByteArray head = whole.read(3000);
  // Three reasons are kept apart: nothing at the path, a path that cannot be read as a file, and a
  // file that holds no playable movie.
  struct Case {
    const char* what;
    QString path;
    uint32_t code;
  } cases[] = {
      {"missing", folder + "/no such movie.avi", mci::kFileNotFound},
      {"empty", write("empty.avi", {}), mci::kUnsupportedFormat},
      {"text", write("notes.avi", QByteArray("these are not the pictures you are looking for\n").repeated(50)),
       mci::kUnsupportedFormat},
      {"truncated", write("cut.avi", head), mci::kUnsupportedFormat},
      {"folder", folder, mci::kCannotReadFile},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Sent directly because the code is what is being tested. The quotes keep a path with spaces,
    // such as "no such movie.avi", in one piece.
    const uint32_t rc = Send("open \"" + c.path + "\" alias MovieFile style overlapped");
    EXPECT_EQ(rc, c.code) << interpreter_.ErrorText(0).toStdString();
    EXPECT_FALSE(interpreter_.ErrorText(0).isEmpty());
    // An open that wrongly succeeds would keep the alias and spoil the cases after it.
    if (rc == 0) Send("close MovieFile");
  }
  Open(TestMovies().mjpeg);  // the device still works
  EXPECT_EQ(Number("length"), 60);
}

// Every movie with pictures answers that it plays backward (the player then gives it the AVI
// functions); sound alone does not. The other standard items answer what the movie has.
TEST_F(DeviceTest, CapabilitiesSayWhatEachMovieCanDo) {
  struct Case {
    const char* name;
    QString Movies::*path;
    bool video, audio;
  } cases[] = {
      {"MJPEG AVI with sound", &Movies::mjpeg, true, true},
      {"H.264 AVI", &Movies::h264, true, false},
      {"MPEG-2 program stream with sound", &Movies::mpeg2, true, true},
      {"H.264 MP4", &Movies::mp4, true, false},
      {"MPEG-4 Matroska", &Movies::mkv, true, false},
      {"WAV sound", &Movies::sound, false, true},
  };
  const auto text = [](bool b) { return QString(b ? "true" : "false"); };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Open(TestMovies().*c.path);
    EXPECT_EQ(Ask("capability MovieFile can reverse"), text(c.video));
    // The mixed case is deliberate: item names match whatever their case.
    EXPECT_EQ(Ask("capability MovieFile Has Video"), text(c.video));
    EXPECT_EQ(Ask("capability MovieFile has audio"), text(c.audio));
    EXPECT_EQ(Ask("capability MovieFile can play"), "true");
    EXPECT_EQ(Ask("capability MovieFile can seek"), "true");
    EXPECT_EQ(Ask("capability MovieFile can record"), "false");
    EXPECT_EQ(Ask("capability MovieFile device type"), "digitalvideo");
    EXPECT_EQ(Ask("capability MovieFile uses files"), "true");
    // An unknown item is a bad parameter and must leave an error text, while no item at all is a
    // missing one.
    EXPECT_EQ(Send("capability MovieFile can fly"), uint32_t(mci::kBadParameter));
    EXPECT_FALSE(interpreter_.ErrorText(0).isEmpty());
    EXPECT_EQ(Send("capability MovieFile"), uint32_t(mci::kMissingParameter));
    ASSERT_EQ(Send("close MovieFile"), 0u);
  }
}

TEST_F(DeviceTest, UnknownFlagsAreBadParameters) {
  Open(TestMovies().mjpeg);
  // Each command starts with a known verb and names an open movie, so the refusal can only come
  // from the words that follow.
  for (const char* command : {"status MovieFile colour", "play MovieFile sideways", "set MovieFile door open",
                              "stop MovieFile now", "where MovieFile garden", "window MovieFile state dance",
                              "setaudio MovieFile left loudness to 5", "realize MovieFile sharp"})
    EXPECT_EQ(Send(command), uint32_t(mci::kBadParameter)) << command;
}

}  // namespace
}  // namespace devtest
