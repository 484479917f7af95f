// Files whose names or contents are hostile: a name is a local file and nothing else, a header
// that would overflow or a picture too big for memory is refused with a clear error, and the
// properties box shows names as they are.
#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QByteArray>
#include <QCoreApplication>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QProcess>
#include <QTemporaryDir>
#include <QtEndian>

#include "mci/errors.h"
#include "tests/device/device_fixture.h"

namespace devtest {
namespace {

// Runs in a folder of its own, so that relative names are looked up there.
class UntrustedFiles : public DeviceTest {
 protected:
  void SetUp() override {
    DeviceTest::SetUp();
    ASSERT_TRUE(dir_.isValid());
    home_ = QDir::currentPath();
    ASSERT_TRUE(QDir::setCurrent(dir_.path()));
  }
  void TearDown() override {
    Send(QStringLiteral("close all"));
    QDir::setCurrent(home_);
    DeviceTest::TearDown();
  }
  // A copy of `movie` under `name` in the folder.
  void CopyAs(const QString& movie, const QString& name) {
    QFile::remove(dir_.filePath(name));
    ASSERT_TRUE(QFile::copy(movie, dir_.filePath(name))) << name.toStdString();
  }
  QString LastError() { return interpreter_.ErrorText(0); }

  QTemporaryDir dir_;
  QString home_;
};

// A name that reads as a URL is a file in the current folder: the server it names hears nothing,
// and the movie played is the file's own.
// A listening socket on the loopback address that counts the connections made to it.
class LoopbackServer {
 public:
  LoopbackServer() {
    fd_ = ::socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    sockaddr_in at = {};
    at.sin_family = AF_INET;
    at.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t size = sizeof at;
    if (fd_ < 0 || ::bind(fd_, reinterpret_cast<sockaddr*>(&at), sizeof at) != 0 || ::listen(fd_, 16) != 0 ||
        ::getsockname(fd_, reinterpret_cast<sockaddr*>(&at), &size) != 0)
      return;
    port_ = ntohs(at.sin_port);
  }
  ~LoopbackServer() {
    if (fd_ >= 0) ::close(fd_);
  }
  int Port() const { return port_; }
  // The connections waiting to be taken (each taken and closed).
  int Connections() {
    int n = 0;
    for (int c; (c = ::accept4(fd_, nullptr, nullptr, SOCK_CLOEXEC)) >= 0; ++n) ::close(c);
    return n;
  }

 private:
  int fd_ = -1;
  int port_ = 0;
};

// A name that reads as a URL is a file in the current folder: the server it names hears nothing,
// and the movie played is the file's own.
TEST_F(UntrustedFiles, ANameThatLooksLikeAUrlOpensTheLocalFileAndNoServerIsAsked) {
  LoopbackServer server;
  ASSERT_GT(server.Port(), 0);
  const QString name = QStringLiteral("http:127.0.0.1:%1").arg(server.Port());
  CopyAs(TestMovies().mjpeg, name);
  EXPECT_EQ(Send("open \"" + name + "\" alias MovieFile"), 0u) << LastError().toStdString();
  EXPECT_EQ(Number(QStringLiteral("length")), 60);
  Pump(300);
  EXPECT_EQ(server.Connections(), 0);
  // The same name with no file behind it is a missing file, not a stream.
  Send(QStringLiteral("close MovieFile"));
  ASSERT_TRUE(QFile::remove(dir_.filePath(name)));
  EXPECT_EQ(Send("open \"" + name + "\" alias MovieFile"), uint32_t(mci::kFileNotFound));
  Pump(300);
  EXPECT_EQ(server.Connections(), 0);
}

// "concat:a|b", "subfile:", "pipe:" and "file:" names are files too: a.avi has 60 frames, the
// file named after the two of them holds the 90-frame MPEG movie.
TEST_F(UntrustedFiles, NamesOfOtherProtocolsOpenTheFileOfThatName) {
  CopyAs(TestMovies().mjpeg, QStringLiteral("a.avi"));
  const struct {
    const char* name;
    const QString* movie;
    int frames;
  } cases[] = {
      {"concat:a.avi|a.avi", &TestMovies().mpeg2, 90},
      {"file:a.avi", &TestMovies().mpeg2, 90},
      {"subfile,,start,0,end,0,,:a.avi", &TestMovies().mpeg2, 90},
      {"async:a.avi", &TestMovies().mpeg2, 90},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    CopyAs(*c.movie, QString::fromLatin1(c.name));
    ASSERT_EQ(Send("open \"" + QString::fromLatin1(c.name) + "\" alias MovieFile"), 0u) << LastError().toStdString();
    EXPECT_EQ(Number(QStringLiteral("length")), c.frames);
    Send(QStringLiteral("close MovieFile"));
  }
  // And a.avi itself, given with its absolute path, is still the 60-frame movie.
  ASSERT_EQ(Send("open \"" + dir_.filePath(QStringLiteral("a.avi")) + "\" alias MovieFile"), 0u);
  EXPECT_EQ(Number(QStringLiteral("length")), 60);
}

// A file named "null" (relative, quoted as the player sends every name) is that file, not the
// built-in null device.
TEST_F(UntrustedFiles, AFileNamedNullIsAFile) {
  CopyAs(TestMovies().mjpeg, QStringLiteral("null"));
  ASSERT_EQ(Send(QStringLiteral("open \"null\" alias MovieFile style overlapped")), 0u) << LastError().toStdString();
  EXPECT_EQ(Number(QStringLiteral("length")), 60);
}

// The stream header's rate of an AVI file (dwScale, dwRate of its first "strh" chunk) set to
// `rate` frames per `scale` seconds.
QByteArray WithAviRate(const QString& movie, quint32 scale, quint32 rate) {
  QFile f(movie);
  if (!f.open(QIODevice::ReadOnly)) return {};
  QByteArray bytes = f.readAll();
  const qsizetype strh = bytes.indexOf("strh");
  if (strh < 0) return {};
  qToLittleEndian<quint32>(scale, bytes.data() + strh + 8 + 20);
  qToLittleEndian<quint32>(rate, bytes.data() + strh + 8 + 24);
  return bytes;
}

// A rate of 2^31-1 frames a second (or one frame in 2^31-1 seconds) is a damaged header: refused,
// never sized into the frame cache. A rate of 50 in the same place opens, at 50.
TEST_F(UntrustedFiles, AnAviHeaderWithAnImpossibleFrameRateIsRefusedAsDamaged) {
  const struct {
    quint32 scale, rate;
    bool opens;
  } cases[] = {{1, 0x7fffffff, false}, {0x7fffffff, 1, false}, {1, 50, true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.rate << "/" << c.scale);
    const QByteArray bytes = WithAviRate(TestMovies().mjpeg, c.scale, c.rate);
    ASSERT_FALSE(bytes.isEmpty());
    const QString path = dir_.filePath(QStringLiteral("rate.avi"));
    QFile out(path);
    ASSERT_TRUE(out.open(QIODevice::WriteOnly | QIODevice::Truncate));
    out.write(bytes);
    out.close();
    const uint32_t rc = Send("open \"" + path + "\" alias MovieFile");
    if (c.opens) {
      EXPECT_EQ(rc, 0u) << LastError().toStdString();
      EXPECT_EQ(Ask(QStringLiteral("status MovieFile frame rate")), QStringLiteral("50000"));
    } else {
      EXPECT_EQ(rc, uint32_t(mci::kUnsupportedFormat));
      EXPECT_TRUE(LastError().contains(QLatin1String("damaged"))) << LastError().toStdString();
    }
    Send(QStringLiteral("close MovieFile"));
  }
}

// One 16000 x 16000 MJPEG frame (a small file, a picture of 256 million pixels) is refused before
// it is decoded, and the error says why. Made by ffmpeg once, kept in the build folder.
TEST_F(UntrustedFiles, APictureAboveTheBoundIsRefusedWithAClearError) {
  const QString folder = QCoreApplication::applicationDirPath() + QStringLiteral("/untrusted-movies");
  QDir().mkpath(folder);
  const QString big = folder + QStringLiteral("/16000x16000.avi");
  if (!QFile::exists(big)) {
    QProcess ffmpeg;
    ffmpeg.start(QStringLiteral("ffmpeg"),
                 {QStringLiteral("-nostdin"), QStringLiteral("-loglevel"), QStringLiteral("error"), QStringLiteral("-y"),
                  QStringLiteral("-f"), QStringLiteral("lavfi"), QStringLiteral("-i"),
                  QStringLiteral("color=c=red:s=16000x16000:r=1"), QStringLiteral("-frames:v"), QStringLiteral("1"),
                  QStringLiteral("-c:v"), QStringLiteral("mjpeg"), QStringLiteral("-pix_fmt"), QStringLiteral("yuvj420p"),
                  QStringLiteral("-q:v"), QStringLiteral("31"), big + QStringLiteral(".part.avi")});
    ASSERT_TRUE(ffmpeg.waitForFinished(120000));
    ASSERT_EQ(ffmpeg.exitCode(), 0) << ffmpeg.readAllStandardError().toStdString();
    ASSERT_TRUE(QFile::rename(big + QStringLiteral(".part.avi"), big));
  }
  EXPECT_EQ(Send("open \"" + big + "\" alias MovieFile"), uint32_t(mci::kUnsupportedFormat));
  const QString error = LastError();
  EXPECT_TRUE(error.contains(QLatin1String("16000 x 16000"))) << error.toStdString();
  EXPECT_TRUE(error.contains(QLatin1String("8192 x 8192"))) << error.toStdString();
}

// The properties box shows the file's name as it is: markup in it is text, never a heading, a
// picture or a link.
TEST_F(UntrustedFiles, ThePropertiesBoxShowsAnHtmlNameAsPlainText) {
  const QString name = QStringLiteral("<h1>big<img src=x.png><a href=https:example.invalid>link.avi");
  CopyAs(TestMovies().mjpeg, name);
  const QString path = dir_.filePath(name);
  ASSERT_EQ(Send("open \"" + path + "\" alias MovieFile"), 0u) << LastError().toStdString();
  ASSERT_EQ(Send(QStringLiteral("configure MovieFile")), 0u);
  QDialog* box = nullptr;
  for (QWidget* w : QApplication::topLevelWidgets())
    if (w->objectName() == QLatin1String("MoviePropertiesDialog")) box = qobject_cast<QDialog*>(w);
  ASSERT_NE(box, nullptr);
  bool nameShown = false;
  for (QLabel* label : box->findChildren<QLabel*>()) {
    if (label->text() == path) nameShown = true;
    if (label->text().contains(u'<')) {
      EXPECT_EQ(label->textFormat(), Qt::PlainText) << label->text().toStdString();
    }
  }
  EXPECT_TRUE(nameShown);
  box->close();
}

}  // namespace
}  // namespace devtest
