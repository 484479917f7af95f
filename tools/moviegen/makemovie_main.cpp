// orbelle-makemovie: writes an identifiable test movie, or checks one (--verify).
#include "tools/moviegen/moviegen.h"

#include <QBuffer>
#include <QPainter>
#include <QStringList>

extern "C" {
#include <libavutil/log.h>
}

#include <chrono>
#include <cstdio>
#include <functional>

namespace {

// Runs one of several jobs picked from the command line: writing a movie, decoding one to check
// its frame numbers, testing the frame picture against scaling and JPEG, or reading a single
// picture. main settles help, the self-check and the single picture first, since they need neither
// --out nor --verify. The rest goes through ParseArguments, which fills one Options object from
// the kValueOptions table and a few bare flags, and then to Make or Verify, whose result is the
// exit status. The usage text stands apart from the table, so a new option has to be added to
// both.
constexpr const char* kUsage =
    "usage: orbelle-makemovie --out FILE [options]\n"
    "       orbelle-makemovie --verify FILE [--frames N]\n"
    "  --container avi|mpeg|mp4|mkv|wav|ts|webm   (default avi)\n"
    "  --codec mjpeg|mpeg4|h264|hevc|mpeg2video|mpeg1video|rawvideo|vp9   (default mjpeg)\n"
    "  --size WxH          picture size (default 160x120)\n"
    "  --fps N[/D]         frame rate (default 25)\n"
    "  --frames N          video frames (default 50)\n"
    "  --gop N             keyframe interval (default 12)\n"
    "  --bframes N         B-frames between references (default 0)\n"
    "  --closed-gop        every group decodes without the one before it\n"
    "  --aspect N:D        pixel aspect written in the stream (default 1:1)\n"
    "  --turn DEG          display rotation a player applies: 0, 90, 180 or 270 (default 0)\n"
    "  --audio             add a stereo sound track\n"
    "  --audio-codec NAME  the sound's encoder (default: the container's own)\n"
    "  --no-video          sound only\n"
    "  --seconds S         sound length of a sound-only file\n"
    "  --rate HZ           sample rate (default 44100)\n"
    "  --left-hz F --right-hz F        the channels' tones (default 440, 660)\n"
    "  --left-amp A --right-amp A      their amplitudes 0..1 (default 0.5)\n"
    "  --verify FILE       decode FILE and check every frame's number reads back in order\n"
    "  --self-check        check that pictures read back after scaling and lossy coding\n"
    "  --read-picture IMG  print the frame number shown in an image file (-1: none)\n";

// A non-empty `verify` makes the run a check, even if --out was given as well. While
// `expectFrames` is negative, Verify accepts whatever number of frames it finds.
struct Options {
  moviegen::Spec spec;
  QString verify;
  int expectFrames = -1;  // --frames given with --verify
};

// Both halves must be whole numbers: "320x240" passes, while "320" and "320x" fail. The spec may
// already be half changed on failure, so the caller has to stop there.
bool ParseSize(const QString& v, moviegen::Spec& s) {
  const QStringList p = v.split('x');
  bool a = false, b = false;
  if (p.size() == 2) s.width = p[0].toInt(&a), s.height = p[1].toInt(&b);
  return a && b;
}

// A plain "25" becomes 25/1, which is why `b` starts out true; "30000/1001" keeps both parts
// exact, and "25/1/2" is refused. Zero or negative rates pass here and are turned down by
// Writer::OpenVideo.
bool ParseFps(const QString& v, moviegen::Spec& s) {
  const QStringList p = v.split('/');
  bool a = false, b = true;
  s.fpsNum = p[0].toInt(&a);
  s.fpsDen = p.size() > 1 ? p[1].toInt(&b) : 1;
  return a && b && p.size() <= 2;
}

// Options taking a value: name and how the value is stored (false: the value is bad).
using Setter = std::function<bool(const QString&, Options&)>;
struct ValueOption {
  const char* name;
  Setter set;
};

// `out` is overwritten with 0 when the text is not a number, so its old value is lost and the
// result must be checked.
bool ToInt(const QString& v, int& out) {
  bool ok = false;
  out = v.toInt(&ok);
  return ok;
}
bool ToDouble(const QString& v, double& out) {
  bool ok = false;
  out = v.toDouble(&ok);
  return ok;
}

// ParseArguments looks names up here and hands the next argument to the setter. Setters check the
// form of a value; whether a codec or container exists is found out later, when the movie is made.
const ValueOption kValueOptions[] = {
    {"--out", [](const QString& v, Options& o) { o.spec.path = v; return true; }},
    {"--verify", [](const QString& v, Options& o) { o.verify = v; return true; }},
    {"--container", [](const QString& v, Options& o) { o.spec.container = v; return true; }},
    {"--codec", [](const QString& v, Options& o) { o.spec.codec = v; return true; }},
    {"--audio-codec", [](const QString& v, Options& o) { o.spec.audioCodec = v; return true; }},
    {"--size", [](const QString& v, Options& o) { return ParseSize(v, o.spec); }},
    {"--fps", [](const QString& v, Options& o) { return ParseFps(v, o.spec); }},
    {"--frames",
     [](const QString& v, Options& o) {
       // One option serves both jobs: the length of the movie to write, and the count Verify
       // insists on.
       return ToInt(v, o.spec.frames) && ToInt(v, o.expectFrames);
     }},
    {"--gop", [](const QString& v, Options& o) { return ToInt(v, o.spec.gop); }},
    {"--bframes", [](const QString& v, Options& o) { return ToInt(v, o.spec.bframes); }},
    {"--aspect",
     [](const QString& v, Options& o) {
       const QStringList p = v.split(':');
       return p.size() == 2 && ToInt(p[0], o.spec.aspectNum) && ToInt(p[1], o.spec.aspectDen);
     }},
    {"--turn", [](const QString& v, Options& o) { return ToInt(v, o.spec.turn); }},
    {"--rate", [](const QString& v, Options& o) { return ToInt(v, o.spec.sampleRate); }},
    {"--seconds", [](const QString& v, Options& o) { return ToDouble(v, o.spec.audioSeconds); }},
    {"--left-hz", [](const QString& v, Options& o) { return ToDouble(v, o.spec.leftHz); }},
    {"--right-hz", [](const QString& v, Options& o) { return ToDouble(v, o.spec.rightHz); }},
    {"--left-amp", [](const QString& v, Options& o) { return ToDouble(v, o.spec.leftAmplitude); }},
    {"--right-amp",
     [](const QString& v, Options& o) { return ToDouble(v, o.spec.rightAmplitude); }},
};

// Fills `o` from the arguments; false with the reason in `error`.
bool ParseArguments(const QStringList& args, Options& o, QString& error) {
  // Starts at 1 because args[0] is the program's name. A repeated option simply overwrites the
  // earlier value.
  for (int i = 1; i < args.size(); ++i) {
    const QString& a = args[i];
    if (a == "--audio") { o.spec.audio = true; continue; }
    if (a == "--no-video") { o.spec.video = false; continue; }
    if (a == "--closed-gop") { o.spec.closedGop = true; continue; }
    const ValueOption* option = nullptr;
    for (const auto& v : kValueOptions)
      if (a == QLatin1String(v.name)) option = &v;
    // The comma operator sets the message and still returns false.
    if (!option) return error = QStringLiteral("unknown option %1").arg(a), false;
    if (i + 1 >= args.size()) return error = QStringLiteral("%1 needs a value").arg(a), false;
    // The increment consumes the value, so the loop goes on after it. Whatever follows the name is
    // taken, even text that starts with dashes: "--out --audio" names a file "--audio".
    if (!option->set(args[++i], o))
      return error = QStringLiteral("bad value for %1: %2").arg(a, args[i]), false;
  }
  if (o.spec.path.isEmpty() && o.verify.isEmpty()) return error = "--out or --verify is needed", false;
  return true;
}

// Checks that frame i shows number i for every frame; prints the result. Exit status.
int Verify(const Options& o) {
  const moviegen::Probe p = moviegen::ProbeMovie(o.verify);
  if (!p.error.isEmpty()) return std::fprintf(stderr, "error: %s\n", qPrintable(p.error)), 1;
  if (p.audioChannels > 0)
    std::printf("sound: %d channels, %lld samples at %d Hz, left %.0f Hz (peak %.2f), "
                "right %.0f Hz (peak %.2f)\n",
                p.audioChannels, p.audioSamples, p.audioSampleRate, p.leftHz, p.leftPeak,
                p.rightHz, p.rightPeak);
  // Numbers must start at 0 and rise by one. A dropped or repeated frame shows up at the first
  // position that differs: 0, 1, 3 stops with "frame 2 reads 3".
  for (int i = 0; i < p.frameNumbers.size(); ++i) {
    if (p.frameNumbers[i] != i) {
      std::printf("frame %d reads %d\n", i, p.frameNumbers[i]);
      return 1;
    }
  }
  // The loop above cannot notice frames missing from the end, since 0..47 is in perfect order;
  // only the expected count tells that 50 were wanted.
  if (o.expectFrames >= 0 && p.frameNumbers.size() != o.expectFrames) {
    std::printf("%lld frames, expected %d\n", qlonglong(p.frameNumbers.size()), o.expectFrames);
    return 1;
  }
  if (p.frameNumbers.isEmpty()) std::printf("no video\n");
  else std::printf("%lld frames ok (%dx%d)\n", qlonglong(p.frameNumbers.size()), p.width, p.height);
  return 0;
}

// The picture survives scaling, letterboxing and JPEG at low quality; a blank picture reads -1.
int SelfCheck() {
  // Every source size is shown at every target size with six numbers, 4 x 4 x 6 = 96 pictures.
  // Some targets change the aspect, which the code grid bears because its cells are placed by
  // fractions of the picture.
  const QSize sources[] = {{64, 48}, {160, 120}, {720, 480}, {1920, 1080}};
  const QSize shown[] = {{64, 48}, {100, 60}, {320, 240}, {1280, 1024}};
  int failures = 0;
  for (const QSize source : sources)
    for (const QSize target : shown)
      for (int n : {0, 1, 2, 255, 4097, 65535}) {
        const QImage picture = moviegen::FramePicture(n, source.width(), source.height());
        QImage shownPicture = picture.scaled(target, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
        // Leaves black bars of 20 pixels left and right and 10 above and below, so FrameNumber has
        // to trim them before it can find the grid.
        QImage boxed(target.width() + 40, target.height() + 20, QImage::Format_RGB32);
        boxed.fill(Qt::black);
        // The painter is a temporary and ends with this statement, so the drawing is finished
        // before `boxed` is saved.
        QPainter(&boxed).drawImage(20, 10, shownPicture);
        QByteArray jpeg;
        QBuffer buffer(&jpeg);
        boxed.save(&buffer, "JPG", 30);
        const int read = moviegen::FrameNumber(QImage::fromData(jpeg, "JPG"));
        if (read != n) {
          std::printf("frame %d at %dx%d shown %dx%d reads %d\n", n, source.width(),
                      source.height(), target.width(), target.height(), read);
          ++failures;
        }
      }
  QImage blank(320, 240, QImage::Format_RGB32);
  // Black is trimmed down to a single row and fails the size test. White reads as 24 zero bits,
  // but data 0 calls for check byte 0x5A, so the check byte turns it down.
  for (QColor c : {QColor(Qt::black), QColor(Qt::white), QColor(Qt::gray)}) {
    blank.fill(c);
    if (moviegen::FrameNumber(blank) != -1) std::printf("a blank picture reads a number\n"), ++failures;
  }
  if (!failures) std::printf("self-check ok\n");
  return failures ? 1 : 0;
}

int Make(const Options& o) {
  const auto start = std::chrono::steady_clock::now();
  QString error;
  if (!moviegen::MakeMovie(o.spec, &error))
    return std::fprintf(stderr, "error: %s\n", qPrintable(error)), 1;
  const std::chrono::duration<double> took = std::chrono::steady_clock::now() - start;
  std::printf("wrote %s in %.2f s\n", qPrintable(o.spec.path), took.count());
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  av_log_set_level(AV_LOG_ERROR);  // the encoders' statistics are not wanted here
  QStringList args;
  for (int i = 0; i < argc; ++i) args << QString::fromLocal8Bit(argv[i]);
  if (args.contains("--help") || args.contains("-h")) return std::fputs(kUsage, stdout), 0;
  if (args.contains("--self-check")) return SelfCheck();
  // Taken only when these are the sole arguments. An image that cannot be loaded is null, for
  // which FrameNumber gives -1, so it prints -1 and exits with 1 just like a picture without a
  // number.
  if (args.size() == 3 && args[1] == "--read-picture") {
    const int n = moviegen::FrameNumber(QImage(args[2]));
    std::printf("%d\n", n);
    return n < 0 ? 1 : 0;
  }
  Options o;
  QString error;
  if (!ParseArguments(args, o, error)) {
    std::fprintf(stderr, "error: %s\n%s", qPrintable(error), kUsage);
    return 1;
  }
  return o.verify.isEmpty() ? Make(o) : Verify(o);
}
