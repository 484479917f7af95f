#include "platform/quit_signals.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <QCoreApplication>
#include <QSocketNotifier>

namespace ui {
namespace {

constexpr int kQuitSignals[] = {SIGTERM, SIGINT, SIGHUP};

// The pipe from the handler to the event loop, and whether a signal came already. The handler
// may touch nothing else.
int pipeEnds[2] = {-1, -1};
volatile sig_atomic_t signalled = 0;

void OnQuitSignal(int signo) {
  if (signalled) {  // the second: end now, as the signal's own default does
    std::signal(signo, SIG_DFL);
    std::raise(signo);
    return;
  }
  signalled = 1;
  const int saved = errno;
  const char byte = char(signo);
  [[maybe_unused]] const ssize_t written = ::write(pipeEnds[1], &byte, 1);
  errno = saved;
}

void Drain(int fd) {
  char bytes[16];
  while (::read(fd, bytes, sizeof bytes) > 0) {
  }
}

}  // namespace

void RouteQuitSignals(std::function<void()> quit) {
  if (pipeEnds[0] >= 0) return;
  if (::pipe2(pipeEnds, O_CLOEXEC | O_NONBLOCK) != 0) {
    std::perror("orbelle: the quit signals cannot be routed (pipe)");
    return;
  }
  auto* notifier = new QSocketNotifier(pipeEnds[0], QSocketNotifier::Read, QCoreApplication::instance());
  QObject::connect(notifier, &QSocketNotifier::activated, notifier, [quit = std::move(quit)] {
    Drain(pipeEnds[0]);
    quit();
  });
  struct sigaction action = {};
  action.sa_handler = OnQuitSignal;
  sigemptyset(&action.sa_mask);
  action.sa_flags = SA_RESTART;
  for (int signo : kQuitSignals) sigaction(signo, &action, nullptr);
}

}  // namespace ui
