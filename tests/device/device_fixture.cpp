/*
 * Generates the test movies and drives the movie device by the same text commands a player would
 * send. SetUp puts the fixture's interpreter in place as the MCI backend and registers the drawing
 * surface, whose handle Picture later names in its command. The other helpers build on Send, and
 * the waiting ones run Qt's event loop between looks at the device. TearDown closes the devices
 * before the surface and the backend go.
 */
#include "tests/device/device_fixture.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QThread>

#include "device/movie_device.h"
#include "mci/mci.h"

namespace devtest {
namespace {

// The spec is a copy, so the path set here never reaches the caller's. A failure is recorded
// without stopping, and the path is returned even so.
QString Make(const QTemporaryDir& dir, const QString& name, moviegen::Spec spec) {
  spec.path = dir.filePath(name);
  QString error;
  if (!moviegen::MakeMovie(spec, &error)) ADD_FAILURE() << "cannot make " << name.toStdString() << ": " << error.toStdString();
  return spec.path;
}

Movies MakeAll() {
  // Static, because the directory deletes its files when destroyed; a local one would take the
  // movies with it on return.
  static QTemporaryDir dir;
  Movies m;
  m.folder = dir.path();
  moviegen::Spec s;
  s.frames = 60;
  s.audio = true;
  m.mjpeg = Make(dir, "mjpeg.avi", s);
  s = {};
  s.codec = "h264", s.frames = 300, s.gop = 120, s.bframes = 3;
  m.h264 = Make(dir, "h264.avi", s);
  s = {};
  s.codec = "mpeg4", s.frames = 250, s.gop = 100, s.bframes = 2;
  m.mpeg4 = Make(dir, "mpeg4.avi", s);
  s = {};
  s.container = "mpeg", s.codec = "mpeg2video", s.frames = 90, s.gop = 15, s.bframes = 2, s.audio = true;
  s.width = 176, s.height = 144;
  m.mpeg2 = Make(dir, "mpeg2.mpg", s);
  // No reset before this one: container, codec, GOP, B-frames and sound carry over from the
  // smaller movie.
  s.width = 352, s.height = 288, s.frames = 300;
  m.mpeg2Big = Make(dir, "mpeg2big.mpg", s);
  s = {};
  s.container = "mp4", s.codec = "h264", s.frames = 120, s.gop = 50, s.bframes = 2;
  m.mp4 = Make(dir, "h264.mp4", s);
  s = {};
  s.container = "mkv", s.codec = "mpeg4", s.frames = 100, s.gop = 40, s.bframes = 2;
  m.mkv = Make(dir, "mpeg4.mkv", s);
  s = {};
  s.fpsNum = 250, s.frames = 1000, s.width = 64, s.height = 48;
  m.fast = Make(dir, "fast.avi", s);
  s = {};
  s.container = "wav", s.video = false, s.audio = true, s.audioSeconds = 2, s.leftHz = 300, s.rightHz = 900;
  s.leftAmplitude = 0.8, s.rightAmplitude = 0.4;
  m.sound = Make(dir, "sound.wav", s);
  return m;
}

}  // namespace

const Movies& TestMovies() {
  static const Movies movies = MakeAll();
  return movies;
}

void DeviceTest::SetUp() {
  // Tests never use the machine's own sound device.
  if (qEnvironmentVariableIsEmpty("SDL_AUDIODRIVER")) qputenv("SDL_AUDIODRIVER", "dummy");
  dev::RegisterMovieDevice(interpreter_);
  previous_ = mci::SetBackend(&interpreter_);
  hdc_ = ui::RegisterSurface(&surface_);
}

void DeviceTest::TearDown() {
  interpreter_.CloseAll();
  ui::UnregisterSurface(hdc_);
  mci::SetBackend(previous_);
}

uint32_t DeviceTest::Send(const QString& command, QString* answer) {
  QString text;
  const uint32_t rc = interpreter_.Send(command, text);
  if (answer) *answer = text;
  return rc;
}

QString DeviceTest::Ask(const QString& command) {
  QString answer;
  const uint32_t rc = Send(command, &answer);
  EXPECT_EQ(rc, 0u) << command.toStdString() << ": " << interpreter_.ErrorText(rc).toStdString();
  return answer;
}

int DeviceTest::Number(const QString& item) { return Ask("status MovieFile " + item).toInt(); }

void DeviceTest::Open(const QString& path) {
  const uint32_t rc = Send("open \"" + path + "\" alias MovieFile style overlapped");
  ASSERT_EQ(rc, 0u) << path.toStdString() << ": " << interpreter_.ErrorText(0).toStdString();
}

void DeviceTest::SetVolumes(const Volumes& v) {
  EXPECT_EQ(Send(QStringLiteral("setaudio MovieFile left volume to %1 wait ").arg(v.left)), 0u);
  EXPECT_EQ(Send(QStringLiteral("setaudio MovieFile right volume to %1 wait ").arg(v.right)), 0u);
}

int DeviceTest::Picture() {
  // Cleared first, so a picture left from an earlier call cannot pass for a new one.
  surface_.last = QImage();
  if (Send(QStringLiteral("update MovieFile hdc %1").arg(hdc_)) != 0 || surface_.last.isNull()) return -2;
  return moviegen::FrameNumber(surface_.last);
}

void DeviceTest::Pump(int ms) {
  QElapsedTimer t;
  t.start();
  while (t.elapsed() < ms) {
    QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    QThread::msleep(1);
  }
}

// The mode is asked before pumping, so a device already stopped returns at once.
bool DeviceTest::PumpUntilStopped(int ms) {
  QElapsedTimer t;
  t.start();
  while (t.elapsed() < ms) {
    QString mode;
    Send("status MovieFile mode", &mode);
    if (mode != "playing") return true;
    Pump(5);
  }
  return false;
}

}  // namespace devtest
