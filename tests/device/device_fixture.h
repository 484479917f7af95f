// The movie device under test: an interpreter with the device registered, a drawing surface that
// keeps what it is given, and the generated movies (made once per test program).
#pragma once

#include <QApplication>
#include <QImage>
#include <QWidget>
#include <QString>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include "mci/interpreter.h"
#include "platform/surfaces.h"
#include "tools/moviegen/moviegen.h"

namespace devtest {

// The device's top-level window with this title (the movie's file name), or null.
inline QWidget* TopLevelTitled(const QString& title) {
  for (QWidget* w : QApplication::topLevelWidgets())
    if (w->windowTitle() == title) return w;
  return nullptr;
}

// The borderless full-screen window while it is shown, or null.
inline QWidget* VisibleFullScreen() {
  for (QWidget* w : QApplication::topLevelWidgets())
    if (w->isVisible() && (w->windowFlags() & Qt::FramelessWindowHint)) return w;
  return nullptr;
}

struct Movies {
  QString mjpeg;      // 160x120 25 fps MJPEG AVI, 60 frames, stereo sound
  QString h264;       // H.264 AVI, B-frames, GOP 120, 300 frames
  QString mpeg4;      // MPEG-4 Part 2 AVI, B-frames, GOP 100, 250 frames
  QString mpeg2;      // MPEG-2 program stream, GOP 15, B-frames, 90 frames, sound
  QString mpeg2Big;   // the same at 352x288, 300 frames: big enough to be counted in two halves
  QString mp4;        // H.264 MP4, B-frames, GOP 50, 120 frames
  QString mkv;        // MPEG-4 Part 2 Matroska, B-frames, GOP 40, 100 frames
  QString fast;       // 250 fps MJPEG AVI, 1000 frames (fine-grained positions for speed checks)
  QString sound;      // sound only (WAV), 2 s, channels differ
  QString folder;
};
const Movies& TestMovies();  // made on first use

// Channel volumes for the sound tests: both, each alone, and two levels at once.
struct Volumes {
  int left, right;
};
constexpr Volumes kVolumeCases[] = {{1000, 1000}, {1000, 0}, {0, 1000}, {500, 250}};

class KeepingSurface : public ui::DrawSurface {
 public:
  QSize SurfaceSize() const override { return size; }
  void DrawFrame(const QImage& frame) override { last = frame.scaled(size); }
  QSize size{160, 120};
  QImage last;
};

class DeviceTest : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;
  uint32_t Send(const QString& command, QString* answer = nullptr);
  QString Ask(const QString& command);  // the answer; fails the test on an error
  int Number(const QString& item);      // "status MovieFile <item>" as a number
  void Open(const QString& path);
  void SetVolumes(const Volumes& v);    // both "setaudio" commands, each checked
  int Picture();                        // the frame number drawn by "update hdc"
  void Pump(int ms);                    // runs the event loop for a while
  // Runs the event loop until "status mode" is no longer "playing"; false after `ms`.
  bool PumpUntilStopped(int ms);

  mci::Interpreter interpreter_;
  mci::Backend* previous_ = nullptr;
  KeepingSurface surface_;
  int hdc_ = 0;
};

}  // namespace devtest
