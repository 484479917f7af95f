// A test program with an X display of its own: a private Xvfb of the size ORBELLE_TEST_SCREEN
// gives (default 1024x768) with the openbox window manager on it, so that window decorations,
// full screen and the pointer behave as on a desktop, on a screen of a known shape.
#include <QApplication>
#include <QElapsedTimer>
#include <QThread>
#include <gtest/gtest.h>
#include <xcb/xcb.h>

#include <csignal>
#include <cstdio>
#include <cstring>
#include <string>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

constexpr int kStartLimitMs = 30000;  // Xvfb and openbox may start slowly on a loaded machine

// Starts a program that ends with this one, even when this one is killed (a test runner's
// timeout): left running, it would hold the runner's output open and keep its display.
pid_t Spawn(const std::vector<std::string>& args, int keepFd = -1) {
  const pid_t parent = getpid();
  const pid_t pid = fork();
  if (pid != 0) return pid;
  prctl(PR_SET_PDEATHSIG, SIGKILL);
  if (getppid() != parent) _exit(127);  // the test ended before the line above
  std::vector<char*> argv;
  for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  for (int fd = 3; fd < 256; ++fd)
    if (fd != keepFd) close(fd);
  execvp(argv[0], argv.data());
  _exit(127);
}

// Starts Xvfb on the first free display; its number, or an empty text.
std::string StartXvfb(const std::string& size, pid_t* pid) {
  int fds[2];
  if (pipe(fds) != 0) return {};
  *pid = Spawn({"Xvfb", "-displayfd", std::to_string(fds[1]), "-screen", "0", size + "x24",
                "-nolisten", "tcp", "-noreset"},
               fds[1]);
  close(fds[1]);
  std::string number;
  char c;
  while (read(fds[0], &c, 1) == 1 && c != '\n') number += c;
  close(fds[0]);
  return number;
}

// Waits until a window manager has announced itself on the root window.
bool WaitForWindowManager() {
  QElapsedTimer t;
  t.start();
  xcb_connection_t* c = xcb_connect(nullptr, nullptr);
  if (xcb_connection_has_error(c)) return false;
  const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(c)).data->root;
  const char* name = "_NET_SUPPORTING_WM_CHECK";
  xcb_intern_atom_reply_t* atom =
      xcb_intern_atom_reply(c, xcb_intern_atom(c, 0, uint16_t(strlen(name)), name), nullptr);
  bool found = false;
  while (atom && !found && t.elapsed() < kStartLimitMs) {
    xcb_get_property_reply_t* r = xcb_get_property_reply(
        c, xcb_get_property(c, 0, root, atom->atom, XCB_ATOM_WINDOW, 0, 1), nullptr);
    found = r && xcb_get_property_value_length(r) == 4;
    free(r);
    if (!found) QThread::msleep(20);
  }
  free(atom);
  xcb_disconnect(c);
  return found;
}

}  // namespace

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("SDL_AUDIODRIVER")) qputenv("SDL_AUDIODRIVER", "dummy");
  if (qEnvironmentVariableIsEmpty("DBUS_SESSION_BUS_ADDRESS"))
    qputenv("DBUS_SESSION_BUS_ADDRESS", "disabled:");
  bool listing = false;
  for (int i = 1; i < argc; ++i) listing |= std::strncmp(argv[i], "--gtest_list_tests", 18) == 0;
  pid_t xvfb = 0, wm = 0;
  if (listing) {  // CTest asks for the list of tests: no display needed
    qputenv("QT_QPA_PLATFORM", "offscreen");
  } else {
    const QByteArray size = qEnvironmentVariableIsEmpty("ORBELLE_TEST_SCREEN")
                                ? QByteArray("1024x768")
                                : qgetenv("ORBELLE_TEST_SCREEN");
    const std::string display = StartXvfb(size.toStdString(), &xvfb);
    if (display.empty()) return std::fprintf(stderr, "Xvfb did not start\n"), 1;
    qputenv("DISPLAY", QByteArray(":") + display.c_str());
    qputenv("QT_QPA_PLATFORM", "xcb");
    wm = Spawn({"openbox", "--sm-disable"});
    if (!WaitForWindowManager()) return std::fprintf(stderr, "openbox did not start\n"), 1;
  }
  int rc;
  {
    QApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    rc = RUN_ALL_TESTS();
  }
  for (pid_t pid : {wm, xvfb})
    if (pid > 0) kill(pid, SIGTERM), waitpid(pid, nullptr, 0);
  return rc;
}
