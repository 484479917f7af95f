// Pictures as the stream means them: colours through the stream's own matrix and range (or the
// usual guess), 10- and 12-bit pictures, HDR tone-mapped; non-square pixels at the display
// aspect and phone movies turned upright, in "where source", "update" and "capture". Colour
// movies are made with the ffmpeg command from a picture of known patches.
#include <QDir>
#include <QPainter>
#include <QProcess>
#include <cmath>

#include "device/frame_image.h"
#include "device/video_window.h"
#include "tests/device/device_fixture.h"

extern "C" {
#include <libavutil/frame.h>
}

namespace devtest {
namespace {

// The patches: large flat squares, so that chroma subsampling touches only their edges.
const QRgb kPatches[] = {0x20C040, 0xC03020, 0x3050D0, 0x808080, 0xF0E0D0, 0x101010};
constexpr int kColumns = 3, kRows = 2;

QImage PatchPicture(QSize size) {
  QImage image(size, QImage::Format_RGB32);
  QPainter p(&image);
  const int w = size.width() / kColumns, h = size.height() / kRows;
  for (int i = 0; i < kColumns * kRows; ++i)
    p.fillRect(i % kColumns * w, i / kColumns * h, w, h, QColor(kPatches[i]));
  return image;
}

QRgb PatchCentre(const QImage& image, int i) {
  const int w = image.width() / kColumns, h = image.height() / kRows;
  return image.pixel(i % kColumns * w + w / 2, i / kColumns * h + h / 2);
}

int LevelDistance(QRgb a, QRgb b) {
  return std::max({std::abs(qRed(a) - qRed(b)), std::abs(qGreen(a) - qGreen(b)),
                   std::abs(qBlue(a) - qBlue(b))});
}

// Runs the ffmpeg command on the patch picture at `size`; the made movie's path.
QString Ffmpeg(const QString& name, QSize size, const QStringList& output) {
  const QString folder = TestMovies().folder;
  const QString source = QDir(folder).filePath(name + ".png");
  PatchPicture(size).save(source);
  const QString path = QDir(folder).filePath(name);
  QProcess ffmpeg;
  ffmpeg.start("ffmpeg", QStringList{"-hide_banner", "-loglevel", "error", "-y", "-loop", "1",
                                     "-i", source, "-frames:v", "3"} +
                             output + QStringList{path});
  if (!ffmpeg.waitForFinished(120000) || ffmpeg.exitCode() != 0)
    ADD_FAILURE() << "ffmpeg could not make " << name.toStdString() << ": "
                  << ffmpeg.readAllStandardError().toStdString();
  return path;
}

// A scale to a colour matrix and range, the stream tagged with them (or left untagged).
QStringList Coded(const char* matrix, const char* range, const char* format, bool tagged,
                  QStringList codec = {"-c:v", "libx264", "-qp", "0"}) {
  QStringList args{"-vf", QStringLiteral("scale=out_color_matrix=%1:out_range=%2,format=%3")
                              .arg(matrix, range, format)};
  if (tagged)
    args << "-colorspace"
         << (QString(matrix) == "bt601" ? "smpte170m" : QString(matrix) == "bt2020" ? "bt2020nc" : matrix)
         << "-color_range"
         << (QString(range) == "pc" ? "pc" : "tv");
  return args + codec;
}

// A 30-frame movie with B-frames of that shape.
moviegen::Spec Shaped(const char* container, const char* codec, int width, int height, int aspectNum,
                      int aspectDen, int turn = 0) {
  moviegen::Spec s;
  s.container = container, s.codec = codec, s.width = width, s.height = height;
  s.aspectNum = aspectNum, s.aspectDen = aspectDen, s.turn = turn;
  s.frames = 30, s.gop = 10, s.bframes = 2;
  return s;
}

class PictureTest : public DeviceTest {
 protected:
  QImage Captured() {
    const QString file = QDir(TestMovies().folder).filePath("captured.png");
    QFile::remove(file);
    if (Send("capture MovieFile as " + file) != 0) return {};
    return QImage(file);
  }
};

TEST_F(PictureTest, ColoursFollowTheStreamsMatrixRangeAndDepth) {
  const struct {
    const char* name;
    QSize size;
    QStringList args;
  } cases[] = {
      {"bt709.mp4", {1280, 720}, Coded("bt709", "tv", "yuv420p", true)},
      {"bt601.mp4", {640, 480}, Coded("bt601", "tv", "yuv420p", true)},
      // Its own matrix wins over the guess by size.
      {"bt601-hd.mp4", {1280, 720}, Coded("bt601", "tv", "yuv420p", true)},
      {"bt709-sd.mp4", {640, 480}, Coded("bt709", "tv", "yuv420p", true)},
      // Untagged: BT.709 from 720 lines up, BT.601 below.
      {"untagged-hd.mp4", {1280, 720}, Coded("bt709", "tv", "yuv420p", false)},
      {"untagged-sd.mp4", {640, 480}, Coded("bt601", "tv", "yuv420p", false)},
      {"smpte240m.mp4", {640, 480}, Coded("smpte240m", "tv", "yuv420p", true)},
      {"fcc.mp4", {640, 480}, Coded("fcc", "tv", "yuv420p", true)},
      {"bt2020.mkv", {640, 480}, Coded("bt2020", "tv", "yuv420p10le", true, {"-c:v", "ffv1"})},
      {"full-range.mp4", {1280, 720}, Coded("bt709", "pc", "yuv420p", true)},
      {"full-range-jpeg.avi", {640, 480}, Coded("bt601", "pc", "yuvj420p", false, {"-c:v", "mjpeg", "-q:v", "1"})},
      {"10-bit.mp4", {1280, 720}, Coded("bt709", "tv", "yuv420p10le", true)},
      {"12-bit.mkv", {640, 480}, Coded("bt601", "tv", "yuv420p12le", true, {"-c:v", "ffv1"})},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Open(Ffmpeg(c.name, c.size, c.args));
    const QImage image = Captured();
    ASSERT_EQ(image.size(), c.size);
    for (int i = 0; i < kColumns * kRows; ++i)
      EXPECT_LE(LevelDistance(PatchCentre(image, i), kPatches[i]), 4)
          << "patch " << i << ": " << std::hex << (PatchCentre(image, i) & 0xFFFFFF) << " for "
          << kPatches[i];
    Send("close MovieFile");
  }
}

// HDR pictures show near the colours they were graded from (all within SDR's range), not
// washed out as the PQ or HLG signal read as SDR would be.
TEST_F(PictureTest, HdrPicturesAreToneMappedToTheScreen) {
  const QString toHdr =
      "format=gbrpf32le,zscale=tin=bt709:pin=bt709:min=gbr:rin=full:t=linear:npl=100:p=bt709:"
      "m=gbr:r=full,zscale=pin=bt709:tin=linear:min=gbr:rin=full:p=bt2020:t=%1:m=bt2020nc:r=tv:"
      "npl=100,format=yuv420p10le";
  for (const char* transfer : {"smpte2084", "arib-std-b67"}) {
    SCOPED_TRACE(transfer);
    const QString name = QStringLiteral("hdr-%1.mkv").arg(transfer);
    Open(Ffmpeg(name, {640, 360},
                {"-vf", toHdr.arg(transfer), "-c:v", "ffv1", "-color_primaries", "bt2020",
                 "-color_trc", transfer, "-colorspace", "bt2020nc", "-color_range", "tv"}));
    const QImage image = Captured();
    ASSERT_EQ(image.size(), QSize(640, 360));
    for (int i = 0; i < kColumns * kRows; ++i) {
      const QRgb shown = PatchCentre(image, i);
      EXPECT_LE(LevelDistance(shown, kPatches[i]), 40)
          << "patch " << i << ": " << std::hex << (shown & 0xFFFFFF) << " for " << kPatches[i];
    }
    // The green patch keeps its saturation: red and blue stay far below green.
    const QRgb green = PatchCentre(image, 0);
    EXPECT_GT(qGreen(green) - std::max(qRed(green), qBlue(green)), 100);
    Send("close MovieFile");
  }
}

TEST_F(PictureTest, NonSquarePixelsAndTurnedMoviesShowAtTheirDisplaySize) {
  const struct {
    const char* name;
    moviegen::Spec spec;
    const char* source;
  } cases[] = {
      {"dvd-16x9.mpg", Shaped("mpeg", "mpeg2video", 720, 576, 64, 45), "0 0 1024 576"},
      {"dvd-4x3.mpg", Shaped("mpeg", "mpeg2video", 720, 576, 16, 15), "0 0 768 576"},
      {"anamorphic.mp4", Shaped("mp4", "h264", 480, 360, 4, 3), "0 0 640 360"},
      // Narrow pixels make the picture taller, never narrower.
      {"ntsc-4x3.mkv", Shaped("mkv", "h264", 720, 480, 8, 9), "0 0 720 540"},
      {"phone-90.mp4", Shaped("mp4", "h264", 320, 180, 1, 1, 90), "0 0 180 320"},
      {"phone-270.mp4", Shaped("mp4", "h264", 320, 180, 1, 1, 270), "0 0 180 320"},
      {"upside-down.mp4", Shaped("mp4", "h264", 320, 180, 1, 1, 180), "0 0 320 180"},
  };
  for (auto c : cases) {
    SCOPED_TRACE(c.name);
    c.spec.path = QDir(TestMovies().folder).filePath(c.name);
    QString error;
    ASSERT_TRUE(moviegen::MakeMovie(c.spec, &error)) << error.toStdString();
    Open(c.spec.path);
    EXPECT_EQ(Ask("where MovieFile source max "), c.source);
    EXPECT_EQ(Ask("where MovieFile source "), c.source);
    // The window's inside starts at the display size.
    EXPECT_EQ(Ask("where MovieFile destination "), c.source);
    const QStringList size = QString(c.source).split(' ');
    for (int n : {17, 3}) {
      ASSERT_EQ(Send(QStringLiteral("seek MovieFile wait to %1").arg(n)), 0u);
      const QImage image = Captured();
      EXPECT_EQ(image.size(), QSize(size[2].toInt(), size[3].toInt()));
      EXPECT_EQ(moviegen::FrameNumber(image), n) << "upright in the capture";
      surface_.size = image.size();
      EXPECT_EQ(Picture(), n) << "upright in the drawing surface";
    }
    Send("close MovieFile");
  }
}

TEST(PictureShape, DisplaySizeWidensOrHeightensAndTurns) {
  const struct {
    QSize coded;
    int num, den, turn;
    QSize display;
  } cases[] = {
      {{720, 576}, 64, 45, 0, {1024, 576}}, {{720, 576}, 16, 15, 0, {768, 576}},
      {{720, 480}, 32, 27, 0, {853, 480}},  {{720, 480}, 8, 9, 0, {720, 540}},
      {{1440, 1080}, 4, 3, 0, {1920, 1080}}, {{640, 480}, 0, 1, 0, {640, 480}},
      {{640, 480}, 1, 1, 90, {480, 640}},   {{1920, 1080}, 1, 1, 270, {1080, 1920}},
      {{1440, 1080}, 4, 3, 90, {1080, 1920}}, {{640, 480}, 1, 1, 180, {640, 480}},
  };
  for (const auto& c : cases)
    EXPECT_EQ(dev::DisplaySize(c.coded, c.num, c.den, c.turn), c.display)
        << c.coded.width() << "x" << c.coded.height() << " " << c.num << ":" << c.den << " " << c.turn;
  // FFmpeg gives a display matrix's rotation counter-clockwise; phones turn by quarters.
  const struct {
    double ccw;
    int turn;
  } turns[] = {{0, 0}, {-90, 90}, {90, 270}, {180, 180}, {-180, 180}, {-89.9, 90}, {270, 90}, {NAN, 0}};
  for (const auto& t : turns) EXPECT_EQ(dev::QuarterTurn(t.ccw), t.turn) << t.ccw;
}

// A window larger than a picture can be converted for (a "put" of 100000 x 100000) gets a null
// image, which the window then scales itself, rather than a conversion into nothing.
TEST(PictureShape, AConversionTooLargeToHoldGivesANullImage) {
  AVFrame* f = av_frame_alloc();
  f->format = AV_PIX_FMT_YUV420P, f->width = 64, f->height = 48;
  ASSERT_EQ(av_frame_get_buffer(f, 0), 0);
  for (int plane = 0; plane < 3; ++plane)
    memset(f->data[plane], 128, size_t(f->linesize[plane]) * (plane ? 24 : 48));
  const dev::VideoFrame picture(f);
  dev::FrameConverter converter;
  converter.SetShape({64, 48}, 0);
  for (QSize huge : {QSize(100000, 100000), QSize(32767, 32767), QSize(2000000000, 2)})
    EXPECT_TRUE(converter.ToImage(picture, huge).isNull()) << huge.width() << " x " << huge.height();
  const QImage image = converter.ToImage(picture, {640, 480});
  ASSERT_EQ(image.size(), QSize(640, 480));
  EXPECT_LE(LevelDistance(image.pixel(320, 240), 0x808080), 2);
  EXPECT_EQ(converter.ToImage(picture).size(), QSize(64, 48));
}

TEST(PictureShape, FitInsideCentresAtThePicturesShape) {
  const struct {
    QSize area, picture;
    QRect fitted;
  } cases[] = {
      {{1024, 768}, {1920, 1080}, {0, 96, 1024, 576}},   // 16:9 on 4:3: bars above and below
      {{1280, 720}, {640, 480}, {160, 0, 960, 720}},     // 4:3 on 16:9: bars at the sides
      {{1280, 720}, {180, 320}, {437, 0, 405, 720}},     // portrait
      {{640, 360}, {1280, 720}, {0, 0, 640, 360}},       // the same shape fills
      {{0, 0}, {640, 480}, {0, 0, 0, 0}},
  };
  for (const auto& c : cases) EXPECT_EQ(dev::FitInside(c.area, c.picture), c.fitted);
}

TEST(PictureShape, ColourMatrixGuessedBySizeOnlyWhenTheStreamSaysNothing) {
  constexpr int kUnspecified = 2, kBt709 = 1, kBt601 = 6, kFcc = 4, kBt2020 = 9, kSmpte240 = 7;
  const struct {
    int tagged, width, height, matrix;
  } cases[] = {
      {kUnspecified, 1280, 720, kBt709}, {kUnspecified, 1920, 1080, kBt709},
      {kUnspecified, 720, 576, kBt601},  {kUnspecified, 1280, 544, kBt709},
      {kUnspecified, 640, 480, kBt601},  {kBt601, 1920, 1080, kBt601},
      {kBt709, 640, 480, kBt709},        {kFcc, 640, 480, kFcc},
      {kBt2020, 3840, 2160, kBt2020},    {kSmpte240, 1920, 1035, kSmpte240},
  };
  for (const auto& c : cases)
    EXPECT_EQ(dev::ColourMatrix(c.tagged, c.width, c.height), c.matrix)
        << c.tagged << " " << c.width << "x" << c.height;
}

TEST(PictureShape, FullScreenGoesToTheScreenHoldingTheWindow) {
  const QList<QRect> screens = {{1280, 0, 1920, 1080}, {0, 0, 1280, 1024}, {3200, 0, 1024, 768}};
  const int primary = 0;
  const struct {
    QRect window;
    int screen;
  } cases[] = {
      {{100, 100, 640, 480}, 1},     // wholly on the left screen
      {{1500, 200, 400, 300}, 0},    // on the primary
      {{3300, 100, 200, 100}, 2},
      {{1100, 100, 600, 400}, 0},    // across two: the one holding its centre
      {{1200, 900, 100, 200}, 1},    // centre on no screen: the one it overlaps most
      {{-5000, -5000, 200, 100}, 0},  // on none: the primary
      {{}, 0},                       // no window
  };
  for (const auto& c : cases) EXPECT_EQ(dev::ScreenHolding(c.window, screens, primary), c.screen) << c.window.x();
}

}  // namespace
}  // namespace devtest
