// The whole player in this process with the real command interpreter and movie device: the main
// window and the menu form wired as the program wires them, scripted dialogs and a settings
// folder of the test's own. Suites add their movies and whatever else they drive it with.
#pragma once

#include <gtest/gtest.h>
#include <QCoreApplication>
#include <QPointer>
#include <QTest>

#include "engine/player.h"
#include "device/movie_device.h"
#include "mci/interpreter.h"
#include "platform/scripted_dialogs.h"
#include "shell/form1.h"
#include "shell/form2.h"
#include "startup/startup.h"
#include "tests/startup/startup_fixture.h"

namespace orb::testing {

class LivePlayerFixture : public ::testing::Test {
 protected:
  LivePlayerFixture() {
    dev::RegisterMovieDevice(interpreter);
    form1 = new Form1();
    form2 = new Form2();
    p.win.form1 = form1;
    p.win.form2 = form2;
    WireWindows(p);
  }
  ~LivePlayerFixture() override {
    if (!p.run.Ended) QuitAll(p);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    interpreter.CloseAll();
  }
  // Runs the event loop until `done` holds or the time is up.
  template <typename F>
  bool WaitFor(F done, int ms = 15000) {
    return QTest::qWaitFor(done, ms);
  }

  TemporaryConfig config;
  mci::Interpreter interpreter;
  mci::ScopedBackend use{&interpreter};
  ui::ScriptedDialogs dialogs;
  ui::ScopedDialogs useDialogs{dialogs};
  QPointer<Form1> form1;
  QPointer<Form2> form2;
  Player p;
};

}  // namespace orb::testing
