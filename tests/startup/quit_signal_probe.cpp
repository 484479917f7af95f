// A program for the quit-signal test: routes the quit signals as the player does, to a quit that
// never ends (a device that hangs while closing). It prints "ready" once routed and "quitting"
// when the quit starts; only a second signal can end it then.
#include <cstdio>
#include <QCoreApplication>
#include <QThread>

#include "platform/quit_signals.h"

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  ui::RouteQuitSignals([] {
    std::puts("quitting");
    std::fflush(stdout);
    for (;;) QThread::msleep(100);
  });
  std::puts("ready");
  std::fflush(stdout);
  return app.exec();
}
