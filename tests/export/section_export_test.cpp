// Exporting a section of a movie: the file written holds exactly frames A to B, the copied
// pictures bit for bit, the encoded ones close to the source's, the sound at the same times; a
// cancel or a failure leaves the folder as it was. Checked by decoding with FFmpeg itself.
extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/imgutils.h>
}

#include <sys/mount.h>
#include <unistd.h>

#include <cerrno>
#include <cmath>
#include <cstring>
#include <map>
#include <limits>
#include <thread>
#include <vector>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include "device/media_probe.h"
#include "device/section_export.h"
#include "device/video_decoder.h"
#include "tools/moviegen/moviegen.h"

namespace {

constexpr double kMinPsnr = 45;  // dB, an encoded picture against the source's
constexpr int kFrames = 60, kGop = 12;
constexpr double kFps = 25;       // the test movies' frame rate (moviegen's)
constexpr double kMinSoundSnr = 12;  // dB, the first 10 ms of copied lossy sound against the source's

// A movie decoded from start to end by FFmpeg: each picture's bytes, the sound's extent.
struct Decoded {
  std::vector<QByteArray> pictures;
  double videoStart = 0, videoEnd = 0;  // seconds: the first picture's time, the last one's end
  bool sound = false;
  double soundStart = 0, soundEnd = 0;  // seconds: the first sample's time, the last one's end
  double soundFrame = 0;                // seconds in the longest sound frame
  std::vector<float> left;              // the first channel's samples, from soundStart on
  int sampleRate = 0;
  QString error;
};

// Sample n of a decoded sound frame's first channel, -1..1.
float FirstChannelSample(const AVFrame* f, int n) {
  const auto format = AVSampleFormat(f->format);
  const int step = av_sample_fmt_is_planar(format) ? 1 : f->ch_layout.nb_channels;
  const uint8_t* data = f->extended_data[0];
  switch (av_get_packed_sample_fmt(format)) {
    case AV_SAMPLE_FMT_FLT: return reinterpret_cast<const float*>(data)[n * step];
    case AV_SAMPLE_FMT_DBL: return float(reinterpret_cast<const double*>(data)[n * step]);
    case AV_SAMPLE_FMT_S16: return reinterpret_cast<const int16_t*>(data)[n * step] / 32768.0f;
    case AV_SAMPLE_FMT_S32: return float(reinterpret_cast<const int32_t*>(data)[n * step] / 2147483648.0);
    default: return 0;
  }
}

QByteArray PictureBytes(const AVFrame* f) {
  const int size = av_image_get_buffer_size(AVPixelFormat(f->format), f->width, f->height, 1);
  QByteArray bytes(size, 0);
  av_image_copy_to_buffer(reinterpret_cast<uint8_t*>(bytes.data()), size, f->data, f->linesize,
                          AVPixelFormat(f->format), f->width, f->height, 1);
  return bytes;
}

Decoded DecodeAll(const QString& path) {
  Decoded d;
  AVFormatContext* fmt = nullptr;
  if (avformat_open_input(&fmt, QFile::encodeName(path).constData(), nullptr, nullptr) < 0) {
    d.error = "cannot open";
    return d;
  }
  avformat_find_stream_info(fmt, nullptr);
  const int vi = av_find_best_stream(fmt, AVMEDIA_TYPE_VIDEO, -1, -1, nullptr, 0);
  const int ai = av_find_best_stream(fmt, AVMEDIA_TYPE_AUDIO, -1, -1, nullptr, 0);
  AVCodecContext* codecs[2] = {nullptr, nullptr};
  const int streams[2] = {vi, ai};
  for (int k = 0; k < 2; ++k) {
    if (streams[k] < 0) continue;
    const AVCodecParameters* par = fmt->streams[streams[k]]->codecpar;
    codecs[k] = avcodec_alloc_context3(avcodec_find_decoder(par->codec_id));
    avcodec_parameters_to_context(codecs[k], par);
    codecs[k]->pkt_timebase = fmt->streams[streams[k]]->time_base;
    avcodec_open2(codecs[k], codecs[k]->codec, nullptr);
  }
  AVPacket* p = av_packet_alloc();
  AVFrame* f = av_frame_alloc();
  bool firstVideo = true, firstSound = true;
  auto drain = [&](int k) {
    const AVRational tb = fmt->streams[streams[k]]->time_base;
    while (avcodec_receive_frame(codecs[k], f) == 0) {
      const double t = f->best_effort_timestamp == AV_NOPTS_VALUE ? 0 : f->best_effort_timestamp * av_q2d(tb);
      if (k == 0) {
        d.pictures.push_back(PictureBytes(f));
        if (firstVideo) d.videoStart = t;
        firstVideo = false;
        // The pictures' end from their count at the movie's rate (program streams leave the
        // timestamps of some pictures out).
        const AVRational rate = fmt->streams[vi]->avg_frame_rate.num ? fmt->streams[vi]->avg_frame_rate
                                                                     : fmt->streams[vi]->r_frame_rate;
        d.videoEnd = d.videoStart + double(d.pictures.size()) / av_q2d(rate);
      } else {
        const double length = double(f->nb_samples) / f->sample_rate;
        if (firstSound) d.soundStart = t;
        firstSound = false;
        d.sound = true;
        d.soundEnd = std::max(d.soundEnd, t + length);
        d.soundFrame = std::max(d.soundFrame, length);
        d.sampleRate = f->sample_rate;
        for (int n = 0; n < f->nb_samples; ++n) d.left.push_back(FirstChannelSample(f, n));
      }
      av_frame_unref(f);
    }
  };
  while (av_read_frame(fmt, p) >= 0) {
    for (int k = 0; k < 2; ++k)
      if (codecs[k] && p->stream_index == streams[k]) {
        avcodec_send_packet(codecs[k], p);
        drain(k);
      }
    av_packet_unref(p);
  }
  for (int k = 0; k < 2; ++k)
    if (codecs[k]) {
      avcodec_send_packet(codecs[k], nullptr);
      drain(k);
      avcodec_free_context(&codecs[k]);
    }
  av_frame_free(&f);
  av_packet_free(&p);
  avformat_close_input(&fmt);
  return d;
}

double Psnr(const QByteArray& a, const QByteArray& b) {
  if (a.size() != b.size() || a.isEmpty()) return 0;
  double sum = 0;
  for (int i = 0; i < a.size(); ++i) {
    const double e = double(uint8_t(a[i])) - double(uint8_t(b[i]));
    sum += e * e;
  }
  if (sum == 0) return std::numeric_limits<double>::infinity();
  return 10 * std::log10(255.0 * 255.0 / (sum / a.size()));
}

// The exported pictures against the source's from frame `first` on: those of copied frames
// (`copyFirst`..`copyLast`) bit-identical, the encoded ones within kMinPsnr.
void ExpectSectionPictures(const Decoded& out, const Decoded& original, int first, int copyFirst, int copyLast) {
  for (int i = 0; i < int(out.pictures.size()); ++i) {
    const int frame = first + i;
    const QByteArray& want = original.pictures[size_t(frame)];
    if (frame >= copyFirst && frame <= copyLast)
      EXPECT_EQ(out.pictures[size_t(i)], want) << "copied frame " << frame << " differs";
    else
      EXPECT_GE(Psnr(out.pictures[size_t(i)], want), kMinPsnr) << "encoded frame " << frame;
  }
}

// How closely the first `count` samples of `out`'s sound follow `source`'s from `from` seconds on
// (its own clock): the best signal-to-noise ratio in dB with the two lined up to within `slack`
// seconds either way.
double SoundFollows(const Decoded& out, const Decoded& source, double from, int count, double slack) {
  if (out.sampleRate != source.sampleRate || out.sampleRate == 0 || int(out.left.size()) < count) return 0;
  const int at = int(std::lround((from - source.soundStart) * source.sampleRate));
  const int range = int(std::lround(slack * source.sampleRate));
  double best = -std::numeric_limits<double>::infinity();
  for (int shift = -range; shift <= range; ++shift) {
    if (at + shift < 0 || at + shift + count > int(source.left.size())) continue;
    double signal = 0, noise = 0;
    for (int i = 0; i < count; ++i) {
      const double want = source.left[size_t(at + shift + i)];
      signal += want * want;
      noise += (out.left[size_t(i)] - want) * (out.left[size_t(i)] - want);
    }
    best = std::max(best, noise == 0 ? std::numeric_limits<double>::infinity() : 10 * std::log10(signal / noise));
  }
  return best;
}

// The test movies: made once into the build folder and kept there.
struct SourceMovie {
  const char* name;       // file name
  const char* container;  // moviegen's container
  const char* codec;
  int bframes;
  bool closedGop = false;          // every group decodes on its own
  const char* audioCodec = nullptr;  // the sound's encoder; none: the container's own
};

QString Movie(const SourceMovie& m) {
  const QString folder = QStringLiteral(ORBELLE_EXPORT_MOVIES);
  QDir().mkpath(folder);
  const QString path = folder + "/" + m.name;
  if (QFileInfo::exists(path)) return path;
  moviegen::Spec s;
  s.path = path + QStringLiteral(".new%1").arg(QCoreApplication::applicationPid());  // the test programs run side by side
  s.container = m.container;
  s.codec = m.codec;
  s.frames = kFrames;
  s.gop = kGop;
  s.bframes = m.bframes;
  s.closedGop = m.closedGop;
  if (m.audioCodec) s.audioCodec = QString::fromLatin1(m.audioCodec);
  s.audio = true;
  QString error;
  if (!moviegen::MakeMovie(s, &error)) {
    ADD_FAILURE() << "cannot make " << m.name << ": " << error.toStdString();
    return path;
  }
  if (!QFile::rename(s.path, path)) QFile::remove(s.path);  // another made it first
  return path;
}

const Decoded& SourcePictures(const QString& path) {
  static std::map<QString, Decoded> decoded;
  auto it = decoded.find(path);
  if (it == decoded.end()) it = decoded.emplace(path, DecodeAll(path)).first;
  return it->second;
}

QStringList Entries(const QString& folder) {
  return QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
}

// A section and the frames the export copies as stored (copyLast < copyFirst: none).
struct Section {
  const char* what;
  int first, last;
  int copyFirst, copyLast;
};

// Keyframes every 12 frames (0, 12, 24, 36, 48) in 60 frames.
constexpr Section kGroupedSections[] = {
    {"marks off keyframes", 5, 40, 12, 35},
    {"marks on keyframes", 12, 47, 12, 47},
    {"one frame", 7, 7, 0, -1},
    {"one frame on a keyframe", 24, 24, 0, -1},
    {"a whole group", 24, 35, 24, 35},
    {"a group and a frame more", 24, 36, 24, 35},
    {"to the last frame", 30, 59, 36, 59},
    {"within one group", 13, 22, 0, -1},
    {"the whole movie", 0, 59, 0, 59},
};

// How a movie's section is written.
enum class Join {
  kGroups,  // whole groups copied, the ends encoded again
  kAll,     // every picture is a keyframe: all copied
  kNone,    // groups reach into their neighbours: all encoded again
  kNever,   // a codec whose groups are never joined: all encoded again but the whole movie
};

struct ExportCase {
  SourceMovie movie;
  const char* target;  // the exported file's extension
  Join join;
  bool soundToTheSample = false;  // the sound is cut exactly (to Matroska's millisecond)
};

constexpr ExportCase kCases[] = {
    {{"h264_b.mp4", "mp4", "h264", 2}, "mp4", Join::kGroups},
    {{"h264_b.mkv", "mkv", "h264", 2}, "mkv", Join::kGroups},
    {{"h264_b3.mp4", "mp4", "h264", 3}, "mkv", Join::kGroups},
    {{"h264_b.mkv", "mkv", "h264", 2}, "mp4", Join::kGroups},
    {{"h264_b.mkv", "mkv", "h264", 2}, "mov", Join::kGroups},
    {{"mjpeg.avi", "avi", "mjpeg", 0}, "avi", Join::kAll},
    {{"mjpeg.avi", "avi", "mjpeg", 0}, "mkv", Join::kAll},
    {{"mpeg2_b.mpg", "mpeg", "mpeg2video", 2}, "mpg", Join::kNone},
    {{"mpeg2_b.ts", "ts", "mpeg2video", 2}, "ts", Join::kNone},
    {{"hevc_b.mkv", "mkv", "hevc", 2}, "mkv", Join::kNever},
    // VP9 as Debian's ffmpeg writes WebM: Opus sound (48 kHz, a codec delay) or Vorbis (its
    // first packet only primes the decoder).
    // Opus is cut to the sample: its pre-skip drops what comes before the section, its end
    // padding what comes after.
    {{"vp9_opus.webm", "webm", "vp9", 0, false, "libopus"}, "webm", Join::kGroups, true},
    {{"vp9_vorbis.webm", "webm", "vp9", 0, false, "libvorbis"}, "webm", Join::kGroups},
    {{"vp9_opus.webm", "webm", "vp9", 0, false, "libopus"}, "mkv", Join::kGroups, true},
    // MP4 keeps the pre-skip but stores no end padding: the sound ends within its last frame.
    {{"vp9_opus.webm", "webm", "vp9", 0, false, "libopus"}, "mp4", Join::kGroups},
    // MPEG-2 with closed groups: copied groups joined to encoded ends.
    {{"mpeg2_cgop.mpg", "mpeg", "mpeg2video", 2, true}, "mpg", Join::kGroups},
    {{"mpeg2_cgop_ac3.ts", "ts", "mpeg2video", 2, true, "ac3"}, "ts", Join::kGroups},
    {{"mpeg2_cgop_ac3.mpg", "mpeg", "mpeg2video", 2, true, "ac3"}, "mpg", Join::kGroups},
    {{"mpeg2_cgop.ts", "ts", "mpeg2video", 2, true}, "ts", Join::kGroups},
};

class SectionExportTest : public ::testing::TestWithParam<ExportCase> {
 protected:
  QTemporaryDir dir_;
};

TEST_P(SectionExportTest, WritesExactlyTheSectionCopyingWholeGroups) {
  const ExportCase& c = GetParam();
  const QString source = Movie(c.movie);
  const Decoded& original = SourcePictures(source);
  ASSERT_EQ(int(original.pictures.size()), kFrames) << original.error.toStdString();
  for (const Section& s : kGroupedSections) {
    SCOPED_TRACE(s.what);
    const QString target = dir_.filePath(QStringLiteral("out-%1-%2.%3").arg(s.first).arg(s.last).arg(c.target));
    dev::SectionExport job;
    QString error;
    ASSERT_TRUE(job.Prepare(source, s.first, s.last, target, error)) << error.toStdString();
    const dev::ExportPlan& plan = job.Plan();
    // The whole section is encoded again, and said so, where there is a group to copy but it
    // cannot be joined.
    // (The whole movie is copied as it is stored, whatever its groups.)
    const bool wholeMovie = s.first == 0 && s.last == kFrames - 1;
    const bool reencoded = c.join == Join::kNever ? !wholeMovie
                                                  : c.join == Join::kNone && s.copyLast >= s.copyFirst && !wholeMovie;
    EXPECT_EQ(plan.wholeReencode, reencoded) << plan.reason.toStdString();
    EXPECT_EQ(plan.wholeReencode, !plan.reason.isEmpty());
    const bool some = s.copyLast >= s.copyFirst;
    switch (c.join) {
      case Join::kGroups:
        if (some) {
          EXPECT_EQ(plan.copyFirst, s.copyFirst);
        }
        EXPECT_EQ(plan.CopiedFrames(), some ? s.copyLast - s.copyFirst + 1 : 0);
        break;
      case Join::kAll:
        EXPECT_EQ(plan.copyFirst, s.first);
        EXPECT_EQ(plan.copyLast, s.last);
        break;
      case Join::kNone:
      case Join::kNever: EXPECT_EQ(plan.CopiedFrames(), wholeMovie ? kFrames : 0); break;
    }
    dev::ExportProgress progress;
    ASSERT_TRUE(job.Run(progress, error)) << error.toStdString();
    EXPECT_EQ(progress.done, s.last - s.first + 1);
    EXPECT_EQ(Entries(dir_.path()).filter(".part").size(), 0);

    const Decoded out = DecodeAll(target);
    ASSERT_EQ(int(out.pictures.size()), s.last - s.first + 1) << out.error.toStdString();
    ExpectSectionPictures(out, original, s.first, plan.copyFirst, plan.copyLast);
    // The sound starts and ends with the pictures, within one sound frame.
    ASSERT_TRUE(out.sound);
    EXPECT_NEAR(out.soundStart, out.videoStart, out.soundFrame + 1e-6);
    EXPECT_NEAR(out.soundEnd, out.videoEnd, out.soundFrame + 1e-6);
    if (c.soundToTheSample) {
      EXPECT_NEAR(out.soundStart, out.videoStart, 0.001 + 1e-6);
      EXPECT_NEAR(out.soundEnd, out.videoEnd, 0.001 + 1e-6);
      // From its first sample on it is the source's sound at frame A's time: the decoder was
      // given the packets before it that it needs to settle.
      const double frameA = original.videoStart + double(s.first) / kFps;
      EXPECT_GE(SoundFollows(out, original, frameA + out.soundStart - out.videoStart, out.sampleRate / 100, 0.001),
                kMinSoundSnr);
    }

    // Opened in the player, its frame 0 is the source's frame A and it has B - A + 1 frames.
    dev::MediaInfo info;
    QString reason;
    ASSERT_EQ(dev::ProbeMedia(target, info, reason), 0u) << reason.toStdString();
    EXPECT_EQ(info.frameCount, s.last - s.first + 1);
    dev::VideoDecoder decoder(info);
    dev::DecodedFrame first;
    ASSERT_TRUE(decoder.Open(reason));
    ASSERT_TRUE(decoder.FirstFrame(first));
    EXPECT_EQ(PictureBytes(first.picture->frame), out.pictures.front());
    EXPECT_GE(Psnr(PictureBytes(first.picture->frame), original.pictures[size_t(s.first)]), kMinPsnr);
  }
}

INSTANTIATE_TEST_SUITE_P(Movies, SectionExportTest, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<ExportCase>& info) {
                           QString name = QString::fromLatin1(info.param.movie.name) + "_to_" + info.param.target;
                           return name.replace('.', '_').toStdString();
                         });


// ---- The head encoded in pieces side by side -----------------------------------------------------

// A long head (groups of 100 frames) cut into pieces that are encoded at once on threads of their
// own, each starting a closed group: joined in order before the copied group, exact as ever.
QString LongGroupsMovie() {
  const QString source = QStringLiteral(ORBELLE_EXPORT_MOVIES) + "/long_groups.mp4";
  if (!QFileInfo::exists(source)) {
    QDir().mkpath(QStringLiteral(ORBELLE_EXPORT_MOVIES));
    moviegen::Spec s;
    s.path = source + QStringLiteral(".new%1").arg(QCoreApplication::applicationPid());  // the test programs run side by side
    s.container = "mp4", s.codec = "h264", s.frames = 300, s.gop = 100, s.bframes = 2, s.audio = true;
    EXPECT_TRUE(moviegen::MakeMovie(s));
    if (!QFile::rename(s.path, source)) QFile::remove(s.path);  // another made it first
  }
  return source;
}

TEST(SectionExportPieces, AHeadEncodedInPiecesJoinsExactly) {
  const QString source = LongGroupsMovie();
  const Decoded& original = SourcePictures(source);
  ASSERT_EQ(original.pictures.size(), 300u) << original.error.toStdString();
  constexpr int kFirst = 7, kLast = 250;  // head 7-99, copied 100-199, tail 200-250
  for (const char* kind : {"mp4", "mkv"}) {
    for (const int pieces : {1, 3, 5}) {
      SCOPED_TRACE(std::string(kind) + ", pieces " + std::to_string(pieces));
      QTemporaryDir dir;
      const QString target = dir.filePath(QStringLiteral("out.%1").arg(kind));
      dev::SectionExport job;
      job.SetHeadPieces(pieces);
      QString error;
      ASSERT_TRUE(job.Prepare(source, kFirst, kLast, target, error)) << error.toStdString();
      ASSERT_FALSE(job.Plan().wholeReencode);
      ASSERT_EQ(job.Plan().copyFirst, 100);
      ASSERT_EQ(job.Plan().copyLast, 199);
      dev::ExportProgress progress;
      ASSERT_TRUE(job.Run(progress, error)) << error.toStdString();
      EXPECT_EQ(progress.done, kLast - kFirst + 1);
      EXPECT_EQ(Entries(dir.path()), QStringList{QStringLiteral("out.%1").arg(kind)});
      const Decoded out = DecodeAll(target);
      ASSERT_EQ(int(out.pictures.size()), kLast - kFirst + 1) << out.error.toStdString();
      ExpectSectionPictures(out, original, kFirst, 100, 199);
      ASSERT_TRUE(out.sound);
      EXPECT_NEAR(out.soundStart, out.videoStart, out.soundFrame + 1e-6);
      EXPECT_NEAR(out.soundEnd, out.videoEnd, out.soundFrame + 1e-6);
      dev::MediaInfo info;
      QString reason;
      ASSERT_EQ(dev::ProbeMedia(target, info, reason), 0u) << reason.toStdString();
      EXPECT_EQ(info.frameCount, kLast - kFirst + 1);
    }
  }
}

// Runs the job, cancelled from another thread as soon as its first frame is done, as the
// progress window's Cancel does. The run is held after that frame, so the cancel surely meets it
// running however fast the rest would be written.
bool RunCancelledOnceStarted(dev::SectionExport& job, QString& error) {
  dev::ExportProgress progress;
  progress.hold = true;
  std::thread canceller([&] {
    while (progress.done == 0) std::this_thread::yield();
    progress.cancel = true;
  });
  const bool ok = job.Run(progress, error);
  progress.done = 1;  // the canceller ends also when the run ended before its first frame
  canceller.join();
  return ok;
}

// Cancelled while the head's pieces are encoded: no file, the threads stopped.
TEST(SectionExportPieces, CancelWhileThePiecesAreEncodedLeavesNoFile) {
  const QString source = LongGroupsMovie();
  QTemporaryDir dir;
  dev::SectionExport job;
  job.SetHeadPieces(3);
  QString error;
  ASSERT_TRUE(job.Prepare(source, 7, 250, dir.filePath("out.mp4"), error)) << error.toStdString();
  EXPECT_FALSE(RunCancelledOnceStarted(job, error));
  EXPECT_EQ(Entries(dir.path()), QStringList());
}

// ---- Cancel and failure leave the folder as it was ------------------------------------------------

const SourceMovie kMp4{"h264_b.mp4", "mp4", "h264", 2};

TEST(SectionExportFailure, CancelLeavesTheFolderAsItWas) {
  QTemporaryDir dir;
  QFile old(dir.filePath("kept.mp4"));
  ASSERT_TRUE(old.open(QIODevice::WriteOnly));
  old.write("the file that was there");
  old.close();
  const QStringList before = Entries(dir.path());
  for (const char* target : {"new.mp4", "kept.mp4"}) {
    SCOPED_TRACE(target);
    dev::SectionExport job;
    QString error;
    ASSERT_TRUE(job.Prepare(Movie(kMp4), 5, 40, dir.filePath(target), error)) << error.toStdString();
    dev::ExportProgress progress;
    progress.cancel = true;
    EXPECT_FALSE(job.Run(progress, error));
    EXPECT_FALSE(error.isEmpty());
    EXPECT_EQ(Entries(dir.path()), before);
  }
  ASSERT_TRUE(old.open(QIODevice::ReadOnly));
  EXPECT_EQ(old.readAll(), QByteArray("the file that was there"));
}

// Cancelled from another thread while it runs, as the progress window does: a long section
// within one group, every picture encoded again, so that the export is still running.
TEST(SectionExportFailure, CancelWhileRunningLeavesNoFile) {
  QTemporaryDir dir;
  const QString source = QStringLiteral(ORBELLE_EXPORT_MOVIES) + "/long_group.mp4";
  if (!QFileInfo::exists(source)) {
    moviegen::Spec s;
    s.path = source + QStringLiteral(".new%1").arg(QCoreApplication::applicationPid());  // the test programs run side by side
    s.container = "mp4", s.codec = "h264", s.frames = 700, s.gop = 1000, s.bframes = 2, s.audio = true;
    ASSERT_TRUE(moviegen::MakeMovie(s));
    if (!QFile::rename(s.path, source)) QFile::remove(s.path);  // another made it first
  }
  dev::SectionExport job;
  QString error;
  ASSERT_TRUE(job.Prepare(source, 50, 690, dir.filePath("out.mkv"), error));
  ASSERT_EQ(job.Plan().CopiedFrames(), 0);
  EXPECT_FALSE(RunCancelledOnceStarted(job, error));
  EXPECT_EQ(Entries(dir.path()), QStringList());
}

// A small file system of its own (tmpfs), too small for the section.
TEST(SectionExportFailure, FullDiskNamesTheFileAndLeavesNothing) {
  QTemporaryDir dir;
  if (::mount("tmpfs", QFile::encodeName(dir.path()).constData(), "tmpfs", 0, "size=16k") != 0)
    GTEST_SKIP() << "cannot mount a tmpfs here: " << std::strerror(errno);
  QFile small(dir.filePath("small.txt"));
  ASSERT_TRUE(small.open(QIODevice::WriteOnly));
  small.write("x");
  small.close();
  const QStringList before = Entries(dir.path());
  dev::SectionExport job;
  QString error;
  const QString target = dir.filePath("out.mp4");
  const bool prepared = job.Prepare(Movie(kMp4), 0, kFrames - 1, target, error);
  dev::ExportProgress progress;
  const bool ok = prepared && job.Run(progress, error);
  const QStringList after = Entries(dir.path());
  ::umount(QFile::encodeName(dir.path()).constData());
  ASSERT_TRUE(prepared) << error.toStdString();
  EXPECT_FALSE(ok);
  EXPECT_TRUE(error.contains(target)) << error.toStdString();
  EXPECT_TRUE(error.contains(QString::fromLocal8Bit(std::strerror(ENOSPC)))) << error.toStdString();
  EXPECT_EQ(after, before);
}

TEST(SectionExportFailure, SectionsOutsideTheMovieAreRefused) {
  struct Bad {
    int first, last;
  };
  for (const Bad b : {Bad{-1, 3}, Bad{5, 4}, Bad{0, kFrames}, Bad{kFrames, kFrames}}) {
    dev::SectionExport job;
    QString error;
    EXPECT_FALSE(job.Prepare(Movie(kMp4), b.first, b.last, "/tmp/never.mp4", error)) << b.first << " " << b.last;
    EXPECT_FALSE(error.isEmpty());
  }
  dev::SectionExport job;
  QString error;
  EXPECT_FALSE(job.Prepare(Movie(kMp4), 0, 1, "/tmp/never.unknownext", error));
  EXPECT_FALSE(job.Prepare("/nonexistent/movie.mp4", 0, 1, "/tmp/never.mp4", error));
  EXPECT_TRUE(error.contains("/nonexistent/movie.mp4")) << error.toStdString();
}

// ---- The command line ----------------------------------------------------------------------------

struct ToolRun {
  int status;
  QString out, err;
};

ToolRun Tool(const QStringList& args) {
  QProcess p;
  p.start(QStringLiteral(ORBELLE_EXPORT_TOOL), args);
  p.waitForFinished(120000);
  return {p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1, QString::fromUtf8(p.readAllStandardOutput()),
          QString::fromUtf8(p.readAllStandardError())};
}

TEST(ExportTool, WritesTheSectionAndExitsZero) {
  QTemporaryDir dir;
  const QString target = dir.filePath("clip.mkv");
  const ToolRun r = Tool({Movie(kMp4), "5", "40", target});
  ASSERT_EQ(r.status, 0) << r.err.toStdString();
  const Decoded out = DecodeAll(target);
  ASSERT_EQ(out.pictures.size(), 36u);
  const Decoded& original = SourcePictures(Movie(kMp4));
  EXPECT_EQ(out.pictures[7], original.pictures[12]);  // the first copied frame
  EXPECT_GE(Psnr(out.pictures[0], original.pictures[5]), kMinPsnr);
  EXPECT_EQ(Entries(dir.path()), QStringList{"clip.mkv"});
}

TEST(ExportTool, RefusesBadArgumentsWithAMessage) {
  QTemporaryDir dir;
  const QString target = dir.filePath("clip.mp4");
  struct Case {
    QStringList args;
    int status;
    const char* says;  // part of the message
  };
  const Case cases[] = {
      {{}, 2, "usage"},
      {{Movie(kMp4), "5", target}, 2, "usage"},
      {{Movie(kMp4), "x", "40", target}, 2, "usage"},
      {{Movie(kMp4), "-3", "40", target}, 2, "usage"},
      {{Movie(kMp4), "40", "5", target}, 2, "40"},
      {{Movie(kMp4), "5", "600", target}, 1, "600"},
      {{dir.filePath("missing.mp4"), "5", "40", target}, 1, "missing.mp4"},
      {{Movie(kMp4), "5", "40", Movie(kMp4)}, 2, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.args.join(' ').toStdString());
    const ToolRun r = Tool(c.args);
    EXPECT_EQ(r.status, c.status) << r.err.toStdString();
    EXPECT_TRUE(r.err.contains(QLatin1String(c.says))) << r.err.toStdString();
    EXPECT_EQ(Entries(dir.path()), QStringList());
  }
}

TEST(ExportTool, ReplacesAnExistingFileOnlyWhenTold) {
  QTemporaryDir dir;
  const QString target = dir.filePath("clip.mp4");
  QFile f(target);
  ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  f.write("keep me");
  f.close();
  ToolRun r = Tool({Movie(kMp4), "5", "40", target});
  EXPECT_EQ(r.status, 1);
  EXPECT_TRUE(r.err.contains(target)) << r.err.toStdString();
  ASSERT_TRUE(f.open(QIODevice::ReadOnly));
  EXPECT_EQ(f.readAll(), QByteArray("keep me"));
  f.close();
  r = Tool({"-y", Movie(kMp4), "5", "40", target});
  EXPECT_EQ(r.status, 0) << r.err.toStdString();
  EXPECT_EQ(DecodeAll(target).pictures.size(), 36u);
}

}  // namespace
