// FFmpeg's messages through the player's log: hidden by default, also from a damaged stream that
// makes FFmpeg complain on every packet; ORBELLE_FFMPEG_LOG=LEVEL shows those of that level and
// graver on the standard error, marked as FFmpeg's; a level it does not know is said once.
#include <QFile>
#include <QTemporaryFile>
#include <cstdio>
#include <random>
#include <unistd.h>

#include "tests/support/standard_error.h"
#include "device/ff_log.h"
#include "tests/device/device_fixture.h"

extern "C" {
#include <libavutil/log.h>
}

namespace devtest {
namespace {

using orb::testing::StandardErrorOf;

// Sets the variable (unsets it for null) and routes the log again.
void Route(const char* level) {
  if (level) qputenv("ORBELLE_FFMPEG_LOG", level); else qunsetenv("ORBELLE_FFMPEG_LOG");
  dev::RouteFFmpegLog();
}

// One message of each level, from a context as FFmpeg's codecs give them.
void SayAll() {
  av_log(nullptr, AV_LOG_PANIC, "said at panic\n");
  av_log(nullptr, AV_LOG_FATAL, "said at fatal\n");
  av_log(nullptr, AV_LOG_ERROR, "said at error\n");
  av_log(nullptr, AV_LOG_WARNING, "said at warning\n");
  av_log(nullptr, AV_LOG_INFO, "said at info\n");
  av_log(nullptr, AV_LOG_VERBOSE, "said at verbose\n");
  av_log(nullptr, AV_LOG_DEBUG, "said at debug\n");
  av_log(nullptr, AV_LOG_TRACE, "said at trace\n");
}

class FFmpegLog : public ::testing::Test {
 protected:
  ~FFmpegLog() override { Route(nullptr); }
};

TEST_F(FFmpegLog, EachLevelShowsItselfAndWhatIsGraver) {
  const char* levels[] = {"panic", "fatal", "error", "warning", "info", "verbose", "debug", "trace"};
  struct Case {
    const char* setting;
    int shown;  // how many of `levels`, from the gravest, are shown
  };
  const Case cases[] = {
      {nullptr, 0}, {"", 0}, {"quiet", 0}, {"panic", 1}, {"fatal", 2}, {"error", 3}, {"warning", 4},
      {"info", 5}, {"verbose", 6}, {"debug", 7}, {"trace", 8}, {"16", 3}, {"24", 4}, {"-8", 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.setting ? c.setting : "unset");
    const QString err = StandardErrorOf([&] {
      Route(c.setting);
      SayAll();
    });
    for (int i = 0; i < 8; ++i) {
      const QString line = QStringLiteral("orbelle: ffmpeg: said at %1\n").arg(QLatin1String(levels[i]));
      EXPECT_EQ(err.count(line), i < c.shown ? 1 : 0) << levels[i] << " in: " << err.toStdString();
    }
    EXPECT_EQ(err.count(QLatin1Char('\n')), c.shown) << err.toStdString();
  }
}

TEST_F(FFmpegLog, AMessageInPiecesIsOneLineWithItsContext) {
  const QString err = StandardErrorOf([&] {
    Route("error");
    AVClass cls{};
    cls.class_name = "mp2";
    cls.item_name = av_default_item_name;
    cls.version = LIBAVUTIL_VERSION_INT;
    const AVClass* context = &cls;
    av_log(&context, AV_LOG_ERROR, "Header ");
    av_log(&context, AV_LOG_ERROR, "missing\n");
  });
  EXPECT_TRUE(err.startsWith(QLatin1String("orbelle: ffmpeg: [mp2 @ "))) << err.toStdString();
  EXPECT_TRUE(err.endsWith(QLatin1String("] Header missing\n"))) << err.toStdString();
  EXPECT_EQ(err.count(QLatin1Char('\n')), 1) << err.toStdString();
}

TEST_F(FFmpegLog, AnUnknownLevelIsSaidAndHidesTheMessages) {
  for (const char* wrong : {"loud", "Warning", "99", "3x", "-9"}) {
    SCOPED_TRACE(wrong);
    const QString err = StandardErrorOf([&] {
      Route(wrong);
      SayAll();
    });
    EXPECT_EQ(err.count(QLatin1Char('\n')), 1) << err.toStdString();
    EXPECT_TRUE(err.contains(QStringLiteral("ORBELLE_FFMPEG_LOG=%1").arg(QLatin1String(wrong)))) << err.toStdString();
    EXPECT_FALSE(err.contains(QLatin1String("said at"))) << err.toStdString();
  }
}

// A damaged MPEG program stream with sound played and stepped through: FFmpeg complains about it,
// and none of it reaches the terminal unless asked for.
class DamagedStream : public DeviceTest {
 protected:
  void TearDown() override {
    DeviceTest::TearDown();
    Route(nullptr);
  }
  QString Damaged() {
    QFile in(TestMovies().mpeg2);
    EXPECT_TRUE(in.open(QIODevice::ReadOnly));
    QByteArray bytes = in.readAll();
    std::mt19937 random(3);
    for (qsizetype at = bytes.size() / 4; at < bytes.size(); at += 2048)  // a burst every 2 KB
      for (int i = 0; i < 64 && at + i < bytes.size(); ++i) bytes[at + i] = char(random());
    const QString path = dir_.filePath("damaged.mpg");
    QFile out(path);
    EXPECT_TRUE(out.open(QIODevice::WriteOnly));
    out.write(bytes);
    return path;
  }
  void PlayThrough(const QString& path) {
    Open(path);
    Send("play MovieFile");
    PumpUntilStopped(8000);
    const int length = Number("length");
    for (int n = length - 1; n >= 0; n -= 7) Send(QStringLiteral("seek MovieFile wait to %1").arg(n)), Picture();
    Send("close MovieFile");
  }
  QTemporaryDir dir_;
};

TEST_F(DamagedStream, FFmpegsComplaintsStayOffTheTerminalUnlessAskedFor) {
  const QString path = Damaged();
  const QString quiet = StandardErrorOf([&] {
    Route(nullptr);
    PlayThrough(path);
  });
  EXPECT_TRUE(quiet.isEmpty()) << quiet.left(2000).toStdString();
  const QString shown = StandardErrorOf([&] {
    Route("warning");
    PlayThrough(path);
  });
  EXPECT_TRUE(shown.contains(QLatin1String("orbelle: ffmpeg: ["))) << "the damage made FFmpeg say nothing";
  for (const QString& line : shown.split(QLatin1Char('\n'), Qt::SkipEmptyParts))
    EXPECT_TRUE(line.startsWith(QLatin1String("orbelle: ffmpeg: "))) << line.toStdString();
}

}  // namespace
}  // namespace devtest
