// A real desktop for window tests on the X display: a window manager (openbox, started here when
// the display has none, and ended with the object) and real input through xdotool.
#pragma once

#include <gtest/gtest.h>
#include <QGuiApplication>
#include <QProcess>
#include <QStandardPaths>
#include <QTest>

namespace orb::test {

// Runs a program to its end; true when it ended with status 0.
inline bool RunTool(const QString& program, const QStringList& arguments, QString* out = nullptr) {
  QProcess process;
  process.start(program, arguments);
  if (!process.waitForFinished(20000)) {
    process.kill();
    process.waitForFinished();
    return false;
  }
  if (out) *out = QString::fromUtf8(process.readAllStandardOutput());
  return process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0;
}

// xdotool with its arguments, e.g. Xdo({"mousemove", "10", "20"}).
inline bool Xdo(const QStringList& arguments) { return RunTool(QStringLiteral("xdotool"), arguments); }

inline bool MoveMouse(QPoint at) {
  return Xdo({QStringLiteral("mousemove"), QString::number(at.x()), QString::number(at.y())});
}

// The window manager of the display, started by the test program when there is none yet and
// ended with it (a test environment: WindowManager::Shared() once the tests run).
class WindowManager : public ::testing::Environment {
 public:
  static WindowManager& Shared() {
    static WindowManager* shared =
        static_cast<WindowManager*>(::testing::AddGlobalTestEnvironment(new WindowManager));
    return *shared;
  }
  void SetUp() override {
    if (QGuiApplication::platformName() != QLatin1String("xcb")) return;
    if (Running()) {
      ready_ = true;
      return;
    }
    if (QStandardPaths::findExecutable(QStringLiteral("openbox")).isEmpty()) return;
    openbox_.start(QStringLiteral("openbox"), {QStringLiteral("--sm-disable")});
    ready_ = openbox_.waitForStarted(10000) && QTest::qWaitFor([this] { return Running(); }, 20000);
    if (ready_) QTest::qWait(500);  // it takes over the windows already shown
  }
  void TearDown() override {
    if (openbox_.state() == QProcess::NotRunning) return;
    openbox_.terminate();
    if (!openbox_.waitForFinished(5000)) {
      openbox_.kill();
      openbox_.waitForFinished();
    }
  }
  bool Ready() const { return ready_; }

 private:
  static bool Running() { return RunTool(QStringLiteral("wmctrl"), {QStringLiteral("-m")}); }
  QProcess openbox_;
  bool ready_ = false;
};

}  // namespace orb::test
