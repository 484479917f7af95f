// The panel over the real command interpreter and movie device: the main window wired as the
// program wires it, laid out in mode 0, a generated movie open and stopped, every command sent
// kept, and a drawing surface that reads back the frame number the device draws.
#pragma once

#include <gtest/gtest.h>
#include <QCoreApplication>
#include <QPointer>
#include <QTemporaryDir>
#include <QTest>

#include "engine/engine.h"
#include "device/movie_device.h"
#include "mci/interpreter.h"
#include "platform/scripted_dialogs.h"
#include "platform/surfaces.h"
#include "shell/form1.h"
#include "shell/form2.h"
#include "shell/shell.h"
#include "startup/startup.h"
#include "tests/startup/startup_fixture.h"
#include "tests/support/tap_backend.h"
#include "tools/moviegen/moviegen.h"

namespace orb::testing {

class KeepingSurface : public ui::DrawSurface {
 public:
  QSize SurfaceSize() const override { return {160, 120}; }
  void DrawFrame(const QImage& frame) override { last = frame.scaled(SurfaceSize()); }
  QImage last;
};

class LivePanel : public ::testing::Test {
 protected:
  static constexpr int kFrames = 250;  // ten seconds at 25 frames a second

  void SetUp() override {
    ASSERT_TRUE(dir.isValid());
    dev::RegisterMovieDevice(interpreter);
    hdc = ui::RegisterSurface(&surface);
    form1 = new Form1();
    form2 = new Form2();
    p.win.form1 = form1;
    p.win.form2 = form2;
    WireWindows(p);
    form1->EnsureLoaded();
    InitialLayout(p);
    InitDefaults(p);
    p.st.Stopped = 1;
    p.st.Speed = 1000;
    p.st.DialAngle = float(std::atan(1.0));
    moviegen::Spec spec;
    spec.path = dir.filePath(QStringLiteral("clip.avi"));
    spec.frames = kFrames;
    QString error;
    ASSERT_TRUE(moviegen::MakeMovie(spec, &error)) << error.toStdString();
    p.st.MovieFileName = spec.path;
    ASSERT_EQ(OpenMovie(p, p.st.MovieFileName), 1);
    QueryLength(p);
    ShowMovieWindow(p);
  }
  void TearDown() override {
    if (!p.run.Ended) QuitAll(p);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    interpreter.CloseAll();
    ui::UnregisterSurface(hdc);
  }

  // The number of the frame the device draws now, read from its picture; -2 when none came.
  int Picture() {
    surface.last = QImage();
    QString answer;
    if (mci::mciSendStringA(QStringLiteral("update MovieFile hdc %1").arg(hdc), answer) != 0) return -2;
    return surface.last.isNull() ? -2 : moviegen::FrameNumber(surface.last);
  }
  void Seek(int32_t frame) { SeekTo(p, frame); }

  TemporaryConfig config;
  QTemporaryDir dir;
  mci::Interpreter interpreter;
  Tap tap{interpreter};
  mci::ScopedBackend use{&tap};
  ui::ScriptedDialogs dialogs;
  ui::ScopedDialogs useDialogs{dialogs};
  KeepingSurface surface;
  int hdc = 0;
  QPointer<Form1> form1;
  QPointer<Form2> form2;
  Player p;
};

}  // namespace orb::testing
