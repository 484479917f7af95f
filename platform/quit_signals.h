// The signals that ask a program to end (SIGTERM from kill or a service manager, SIGINT from the
// terminal, SIGHUP at logout), turned into a call on the UI thread.
#pragma once

#include <functional>

namespace ui {

// From now on SIGTERM, SIGINT and SIGHUP run `quit` on the UI thread, from the event loop (the
// signal handler only writes a byte to a pipe that a socket notifier reads). A second one of them
// after the first ends the process at once, as the signal does by default. Call once, after the
// application object exists.
void RouteQuitSignals(std::function<void()> quit);

}  // namespace ui
