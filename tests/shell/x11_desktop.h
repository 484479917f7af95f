// A real desktop for window tests on the X display: a window manager (openbox, started here when
// the display has none, and ended with the object) and real input through xdotool.
#pragma once

#include <gtest/gtest.h>
#include <QGuiApplication>
#include <QLinearGradient>
#include <QPainter>
#include <QScreen>
#include <QWidget>
#include <QProcess>
#include <QStandardPaths>
#include <QTest>
#include <sys/prctl.h>

namespace orb::test {

// A desktop behind the windows: a gradient with a few stripes, so that cut corners show it and
// screenshots show the windows over something. It covers the primary screen.
class Desktop : public QWidget {
 public:
  Desktop() {
    setWindowFlag(Qt::FramelessWindowHint);
    setGeometry(QGuiApplication::primaryScreen()->geometry());
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    QLinearGradient g(0, 0, width(), height());
    g.setColorAt(0, QColor(40, 90, 150));
    g.setColorAt(1, QColor(20, 140, 120));
    p.fillRect(rect(), g);
    p.setPen(QPen(QColor(255, 255, 255, 40), 3));
    for (int x = -height(); x < width(); x += 24) p.drawLine(x, 0, x + height(), height());
  }
};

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
    // It ends with the test program, even when a runner's timeout kills that: left running, it
    // would manage the next test program's windows on this display.
    openbox_.setChildProcessModifier([] { prctl(PR_SET_PDEATHSIG, SIGTERM); });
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
