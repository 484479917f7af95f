// A player over the real command interpreter and movie device with a generated movie open: every
// frame carries its number in its picture, so a capture can be read back.
#pragma once

#include <gtest/gtest.h>
#include <QCoreApplication>
#include <QTemporaryDir>

#include "engine/engine.h"
#include "engine/player.h"
#include "device/movie_device.h"
#include "mci/interpreter.h"
#include "platform/scripted_dialogs.h"
#include "platform/screen.h"
#include "shell/form1.h"
#include "shell/form2.h"
#include "tests/startup/startup_fixture.h"
#include "tools/moviegen/moviegen.h"
#include "video/form_picture.h"
#include "video/video.h"

namespace orb::testing {

class CaptureFixture : public ::testing::Test {
 protected:
  static constexpr int kFrames = 60;

  void SetUp() override {
    if (qEnvironmentVariableIsEmpty("SDL_AUDIODRIVER")) qputenv("SDL_AUDIODRIVER", "dummy");
    ui::OverrideTwipsPerPixel(15, 15);
    ASSERT_TRUE(dir.isValid());
    dev::RegisterMovieDevice(interpreter);
    previous = mci::SetBackend(&interpreter);
    moviePath = dir.filePath(QStringLiteral("capture me.avi"));
    moviegen::Spec spec;
    spec.path = moviePath;
    spec.frames = kFrames;
    spec.width = 320;
    spec.height = 240;
    QString error;
    ASSERT_TRUE(moviegen::MakeMovie(spec, &error)) << error.toStdString();
    p.win.form1 = &f;
    p.win.form2 = &f2;
    p.st.Stopped = 1;
    p.st.Speed = 1000;
  }
  void TearDown() override {
    UnloadCaptureWindow(p);
    if (p.st.FileOpen == 1) CloseMovie(p);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    interpreter.CloseAll();
    mci::SetBackend(previous);
    ui::OverrideTwipsPerPixel(0, 0);
  }
  void Open() {
    p.st.MovieFileName = moviePath;
    ASSERT_EQ(OpenMovie(p, p.st.MovieFileName), 1);
    QueryLength(p);
    ShowMovieWindow(p);
  }
  void Seek(int32_t frame) { SeekTo(p, frame); }
  // The picture now in the capture window's box, as copied and saved.
  QImage Captured() const {
    return p.win.formPicture ? p.win.formPicture->PictureCapture.Snapshot() : QImage();
  }
  // The picture's size in the video window: the window less its frame.
  QSize PictureSize() {
    QString answer;
    mci::mciSendStringA(QStringLiteral("where MovieFile window "), answer);
    WhereRect r;
    EXPECT_TRUE(ReadWhere(answer, r)) << answer.toStdString();
    return {r.w - p.st.FrameExtraX, r.h - p.st.FrameExtraY};
  }

  TemporaryConfig config;
  QTemporaryDir dir;
  QString moviePath;
  mci::Interpreter interpreter;
  mci::Backend* previous = nullptr;
  ui::ScriptedDialogs dialogs;
  ui::ScopedDialogs useDialogs{dialogs};
  Form1 f;
  Form2 f2;
  Player p;
};

}  // namespace orb::testing
