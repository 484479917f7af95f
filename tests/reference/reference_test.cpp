// Every frame of every movie of a matrix of codecs and containers, as the device shows it, against
// FFmpeg's decoding of the whole file in order: the same count, and for every frame number the
// same picture (hashed in the decoder's own pixel format), reached by exact seeks in a seeded
// random order, by steps forward and back across keyframes, and by seeks again after a second open
// from the index cache. The movies are made with the ffmpeg command on first use and kept in the
// build folder.
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <algorithm>
#include <chrono>
#include <gtest/gtest.h>
#include <thread>

#include "device/movie_device.h"
#include "mci/interpreter.h"
#include "tools/orbelle-verify/verify.h"

namespace {

// One movie of the matrix: how it is made, from ffmpeg's test pictures and tones.
struct Case {
  const char* name;  // the file name, with the container's extension
  // ffmpeg runs in order; "{in}" is the file the previous run made, "{out}" this run's output
  // (the last run's is the movie). A run given as "cut:N" keeps the bytes from N% of the previous
  // file on; "join" writes the previous file twice, end to end.
  std::vector<QStringList> runs;
};

void PrintTo(const Case& c, std::ostream* out) { *out << c.name; }

QStringList Args(const char* text) { return QString::fromLatin1(text).split(' ', Qt::SkipEmptyParts); }

const QStringList kPictures = Args("-f lavfi -i testsrc2=size=160x120:rate=25");
const QStringList kPictures320 = Args("-f lavfi -i testsrc2=size=320x240:rate=25");

QStringList Make(const QStringList& input, const char* seconds, const char* rest) {
  return input + QStringList{"-t", seconds} + Args(rest) + QStringList{"{out}"};
}

std::vector<Case> Matrix() {
  return {
      // H.264: B-frames (Matroska, MP4, AVI, transport stream), open groups, intra refresh.
      {"h264_bframes.mkv", {Make(kPictures, "3", "-c:v libx264 -preset veryfast -bf 3 -g 30 -pix_fmt yuv420p")}},
      {"h264_bframes.mp4", {Make(kPictures, "3", "-c:v libx264 -preset veryfast -bf 3 -g 30 -pix_fmt yuv420p")}},
      {"h264_bframes.avi", {Make(kPictures, "3", "-c:v libx264 -preset veryfast -bf 2 -g 30 -pix_fmt yuv420p")}},
      {"h264_open_gop.mkv",
       {Make(kPictures, "3", "-c:v libx264 -preset veryfast -bf 3 -x264-params keyint=30:open-gop=1 -pix_fmt yuv420p")}},
      {"h264_intra_refresh.mkv",
       {Make(kPictures, "3", "-c:v libx264 -preset veryfast -x264-params keyint=30:intra-refresh=1 -pix_fmt yuv420p")}},
      // HEVC with libx265's defaults (B-frames, open groups with CRA pictures).
      {"hevc_defaults.mkv", {Make(kPictures, "4", "-c:v libx265 -x265-params log-level=error -pix_fmt yuv420p")}},
      {"hevc_cra.mp4", {Make(kPictures, "3", "-c:v libx265 -x265-params log-level=error:keyint=30:open-gop=1 -pix_fmt yuv420p")}},
      // MPEG-2 with open groups, in a program stream whole and cut in the middle, and a transport
      // stream: whole, two joined end to end, and timestamps wrapping at 2^33.
      {"mpeg2_open_gop.mpg", {Make(kPictures, "3", "-c:v mpeg2video -bf 2 -g 15 -f mpeg")}},
      {"mpeg2_cut.mpg", {Make(kPictures320, "4", "-c:v mpeg2video -bf 2 -g 15 -b:v 2M -f mpeg"), {"cut:45"}}},
      {"mpeg2_sound_cut.mpg",
       {kPictures320 + Args("-f lavfi -i sine=frequency=440 -t 4 -c:v mpeg2video -bf 2 -g 15 -b:v 2M -c:a mp2 -f vob {out}"),
        {"cut:37"}}},
      {"h264.ts", {Make(kPictures, "3", "-c:v libx264 -preset veryfast -bf 2 -g 25 -pix_fmt yuv420p -f mpegts")}},
      {"h264_joined.ts", {Make(kPictures, "2", "-c:v libx264 -preset veryfast -bf 2 -g 25 -pix_fmt yuv420p -f mpegts"), {"join"}}},
      {"mpeg2_wrapping.ts",
       {Make(kPictures, "3", "-c:v mpeg2video -bf 2 -g 15 -output_ts_offset 95442.5 -f mpegts")}},
      // MPEG-4 Part 2 with B-frames in AVI.
      {"mpeg4_bframes.avi", {Make(kPictures, "3", "-c:v mpeg4 -bf 2 -g 30 -q:v 4")}},
      // VP9 with hidden alternate reference frames, VP8, AV1, Theora.
      {"vp9_altref.webm", {Make(kPictures, "3", "-c:v libvpx-vp9 -auto-alt-ref 1 -lag-in-frames 16 -g 60 -deadline realtime -cpu-used 8 -b:v 300k")}},
      {"vp8.webm", {Make(kPictures, "3", "-c:v libvpx -auto-alt-ref 1 -lag-in-frames 16 -g 60 -deadline realtime -cpu-used 8 -b:v 300k")}},
      {"av1.mkv", {Make(kPictures, "2", "-c:v libaom-av1 -cpu-used 8 -g 30 -b:v 200k")}},
      {"theora.ogg", {Make(kPictures, "3", "-c:v libtheora -g 30 -q:v 6")}},
      // Intra-only codecs.
      {"mjpeg.avi", {Make(kPictures, "2", "-c:v mjpeg -q:v 5")}},
      {"prores.mov", {Make(kPictures, "2", "-c:v prores_ks -profile:v 0")}},
      {"ffv1.mkv", {Make(kPictures, "2", "-c:v ffv1")}},
      {"dv.avi", {Make(Args("-f lavfi -i testsrc2=size=720x576:rate=25"), "1", "-c:v dvvideo -pix_fmt yuv420p")}},
      // MP4 and MOV whose edit lists skip their first pictures (a cut without re-encoding).
      {"h264_edit_list.mp4",
       {Make(kPictures, "4", "-c:v libx264 -preset veryfast -bf 3 -g 50 -pix_fmt yuv420p -f mp4"),
        Args("-ss 0.72 -i {in} -c copy {out}")}},
      {"h264_edit_list.mov",
       {Make(kPictures, "4", "-c:v libx264 -preset veryfast -bf 3 -g 50 -pix_fmt yuv420p -f mov"),
        Args("-ss 1.2 -i {in} -c copy {out}")}},
      // A variable frame rate: 25 frames a second, then 12.5, its decoding timestamps evenly
      // spaced throughout (the composition offsets grow).
      {"h264_vfr.mp4",
       {Make(kPictures, "4", "-c:v libx264 -preset veryfast -bf 3 -g 30 -pix_fmt yuv420p -f mp4"),
        Args("-i {in} -c copy -bsf:v setts=pts=if(lt(PTS\\,20480)\\,PTS\\,20480+(PTS-20480)*2):dts=DTS {out}")}},
      // Sound much longer than the pictures, and pictures longer than the sound.
      {"sound_longer.mkv",
       {kPictures + Args("-f lavfi -i sine=frequency=440:duration=8 -t 8 -filter:v trim=duration=2 "
                         "-c:v libx264 -preset veryfast -bf 2 -g 25 -pix_fmt yuv420p -c:a aac {out}")}},
      {"pictures_longer.mp4",
       {kPictures + Args("-f lavfi -i sine=frequency=440:duration=1 -t 3 -c:v libx264 -preset veryfast -bf 2 "
                         "-g 25 -pix_fmt yuv420p -c:a aac {out}")}},
  };
}

QString RunsFailure(const QStringList& args, QProcess& p) {
  return "ffmpeg " + args.join(' ') + ": " + QString::fromLocal8Bit(p.readAll());
}

// The movie of a case, made when the build folder has none yet.
QString MovieOf(const Case& c, QString* error) {
  const QDir folder(QStringLiteral(ORBELLE_REFERENCE_MOVIES));
  folder.mkpath(".");
  const QString path = folder.filePath(c.name);
  if (QFileInfo::exists(path)) return path;
  QTemporaryDir work(folder.filePath("making-XXXXXX"));
  QString previous;
  for (size_t i = 0; i < c.runs.size(); ++i) {
    const QString out = work.filePath(QStringLiteral("%1.%2").arg(i).arg(QFileInfo(c.name).suffix()));
    const QStringList& run = c.runs[i];
    if (run.size() == 1 && (run[0].startsWith("cut:") || run[0] == "join")) {
      QFile in(previous);
      if (!in.open(QIODevice::ReadOnly)) return *error = "cannot read " + previous, QString();
      QByteArray bytes = in.readAll();
      if (run[0] == "join") bytes += bytes;
      else bytes = bytes.mid(bytes.size() * run[0].mid(4).toInt() / 100);
      QFile o(out);
      if (!o.open(QIODevice::WriteOnly) || o.write(bytes) != bytes.size()) return *error = "cannot write " + out, QString();
    } else {
      QStringList args{"-v", "error", "-y", "-nostdin"};
      for (QString a : run) args << a.replace("{in}", previous).replace("{out}", out);
      QProcess p;
      p.setProcessChannelMode(QProcess::MergedChannels);
      p.start("ffmpeg", args);
      if (!p.waitForFinished(300000) || p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0)
        return *error = RunsFailure(args, p), QString();
    }
    previous = out;
  }
  if (!QFile::rename(previous, path) && !QFileInfo::exists(path)) return *error = "cannot keep " + path, QString();
  return path;
}

uint64_t Seed() {
  const QByteArray given = qgetenv("ORBELLE_REFERENCE_SEED");
  if (!given.isEmpty()) return given.toULongLong();
  return uint64_t(std::chrono::steady_clock::now().time_since_epoch().count());
}

class ReferenceCheck : public ::testing::TestWithParam<Case> {
 protected:
  void SetUp() override {
    // An index cache of the test's own: the second open reads what the first one wrote.
    previousCache_ = qgetenv("XDG_CACHE_HOME");
    qputenv("XDG_CACHE_HOME", cache_.filePath("cache").toUtf8());
    dev::RegisterMovieDevice(interpreter_);
    previous_ = mci::SetBackend(&interpreter_);
  }
  void TearDown() override {
    interpreter_.CloseAll();
    mci::SetBackend(previous_);
    qputenv("XDG_CACHE_HOME", previousCache_);
  }
  QTemporaryDir cache_;
  QByteArray previousCache_;
  mci::Interpreter interpreter_;
  mci::Backend* previous_ = nullptr;
};

TEST_P(ReferenceCheck, EveryFrameAsFfmpegDecodesIt) {
  QString error;
  const QString path = MovieOf(GetParam(), &error);
  ASSERT_FALSE(path.isEmpty()) << error.toStdString();
  const verify::Reference reference = verify::ReferenceOf(path);
  ASSERT_TRUE(reference.error.isEmpty()) << reference.error.toStdString();
  verify::Options options;
  options.seed = Seed();
  const verify::Result result = verify::CheckFile(interpreter_, path, reference, options);
  EXPECT_TRUE(result.error.isEmpty()) << result.error.toStdString();
  EXPECT_TRUE(result.deviceSure) << "a small file's count is final at open";
  EXPECT_EQ(result.deviceFrames, result.referenceFrames);
  EXPECT_TRUE(result.Exact()) << "seed " << options.seed << " (ORBELLE_REFERENCE_SEED=" << options.seed
                              << " repeats the history)\n"
                              << verify::Describe(path, result).join('\n').toStdString();
}

INSTANTIATE_TEST_SUITE_P(Movies, ReferenceCheck, ::testing::ValuesIn(Matrix()),
                         [](const ::testing::TestParamInfo<Case>& info) {
                           return QString::fromLatin1(info.param.name).replace('.', '_').toStdString();
                         });

// A file too big to be read through at open (its frame count first comes from its ends, the rest is
// read in the background): 600.000 s at 30 frames a second in Matroska, whose timestamps are whole
// milliseconds. Its start is big pictures (noise), so that few frames give the frame's length;
// the rest is one grey picture.
const Case kLongMatroska{
    "long_30fps.mkv",
    {Args("-f lavfi -i nullsrc=s=320x240:r=30,geq=lum=random(1)*255:cb=128:cr=128,trim=end_frame=110 "
          "-f lavfi -i color=c=gray:s=320x240:r=30,trim=end_frame=17890 -filter_complex [0][1]concat=n=2:v=1,format=yuv420p "
          "-c:v libx264 -preset ultrafast -qp 0 -g 300 {out}")}};

class LongFile : public ReferenceCheck {
 protected:
  QString Ask(const QString& command) {
    QString answer;
    const uint32_t rc = interpreter_.Send(command, answer);
    return rc == 0 ? answer : QStringLiteral("error %1").arg(rc);
  }
  // Runs the event loop until the device's length is final; false after `ms`.
  bool WaitForFinalLength(int ms) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
    while (Ask("status m final length") == QLatin1String("unknown")) {
      if (std::chrono::steady_clock::now() > end) return false;
      QCoreApplication::processEvents();
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return true;
  }
};

TEST_F(LongFile, AConstantRateMatroskaFileAnswersItsTrueLengthAtItsFirstOpen) {
  QString error;
  const QString path = MovieOf(kLongMatroska, &error);
  ASSERT_FALSE(path.isEmpty()) << error.toStdString();
  ASSERT_GT(QFileInfo(path).size(), 16ll << 20) << "big enough to be read in the background";
  ASSERT_EQ(Ask("open \"" + path + "\" alias m"), QString());
  EXPECT_EQ(Ask("status m length"), "18000") << "600,000 ms at the declared 30 frames a second";
  EXPECT_EQ(Ask("status m final length"), "unknown") << "the rest is still being read";
  ASSERT_TRUE(WaitForFinalLength(60000));
  EXPECT_EQ(Ask("status m final length"), "18000");
  EXPECT_EQ(Ask("status m length"), "18000");
  EXPECT_EQ(Ask("seek m to 18000 wait"), QString());
  EXPECT_EQ(Ask("seek m to 18001 wait"), "error 267") << "no seek beyond the end";
  EXPECT_EQ(Ask("set m time format milliseconds"), QString());
  EXPECT_EQ(Ask("status m final length"), "600000");
  EXPECT_EQ(Ask("close m"), QString());
  // The second open reads the index cache: the same count, final at once.
  ASSERT_EQ(Ask("open \"" + path + "\" alias m"), QString());
  EXPECT_EQ(Ask("status m length"), "18000");
  EXPECT_EQ(Ask("status m final length"), "18000");
}

// The check finds a difference: a reference with two neighbours' pictures swapped is reported at
// both frames, by every way they are reached, with both hashes and the frame whose picture was
// shown; the command exits 0 on the file as it is and 1 on a file it cannot check.
TEST_F(ReferenceCheck, ADifferenceIsReportedAtItsFrameWithBothHashes) {
  QString error;
  const std::vector<Case> matrix = Matrix();
  const auto intraOnly = std::find_if(matrix.begin(), matrix.end(),
                                      [](const Case& c) { return QLatin1String(c.name) == QLatin1String("mjpeg.avi"); });
  ASSERT_NE(intraOnly, matrix.end());
  const QString path = MovieOf(*intraOnly, &error);
  ASSERT_FALSE(path.isEmpty()) << error.toStdString();
  verify::Reference reference = verify::ReferenceOf(path);
  ASSERT_GT(reference.hashes.size(), 20u);
  const QString h17 = reference.hashes[17], h18 = reference.hashes[18];
  ASSERT_NE(h17, h18);
  std::swap(reference.hashes[17], reference.hashes[18]);
  const verify::Result result = verify::CheckFile(interpreter_, path, reference, verify::Options{});
  EXPECT_FALSE(result.Exact());
  QStringList found;
  for (const verify::Mismatch& m : result.mismatches) {
    ASSERT_TRUE(m.frame == 17 || m.frame == 18) << m.frame;
    EXPECT_EQ(m.expected, m.frame == 17 ? h18 : h17);
    EXPECT_EQ(m.got, m.frame == 17 ? h17 : h18);
    EXPECT_EQ(m.gotFrame, m.frame == 17 ? 18 : 17);
    found << QStringLiteral("%1 %2").arg(m.how).arg(m.frame);
  }
  std::sort(found.begin(), found.end());
  EXPECT_EQ(found, (QStringList{"reopen seek 17", "reopen seek 18", "seek 17", "seek 18", "step back 17",
                                "step back 18", "step forward 17", "step forward 18"}));
  const QStringList lines = verify::Describe(path, result);
  EXPECT_TRUE(lines.contains("  frame 17 by step forward: " + h18 + " expected, " + h17 +
                             " given (the picture of frame 18)"))
      << lines.join('\n').toStdString();

  QProcess tool;
  tool.start(QStringLiteral(ORBELLE_VERIFY_TOOL), {"--quick", path});
  ASSERT_TRUE(tool.waitForFinished(120000));
  EXPECT_EQ(tool.exitCode(), 0) << tool.readAllStandardError().toStdString();
  EXPECT_EQ(QString::fromUtf8(tool.readAllStandardOutput()),
            path + QStringLiteral(": %1 frames, every frame exact\n").arg(reference.hashes.size()));
  QFile broken(cache_.filePath("not-a-movie.avi"));
  ASSERT_TRUE(broken.open(QIODevice::WriteOnly));
  broken.write("RIFF, but nothing more");
  broken.close();
  tool.start(QStringLiteral(ORBELLE_VERIFY_TOOL), {broken.fileName()});
  ASSERT_TRUE(tool.waitForFinished(120000));
  EXPECT_EQ(tool.exitCode(), 1) << "a file that cannot be checked is no success";
}

}  // namespace
