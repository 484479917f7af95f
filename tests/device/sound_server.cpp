/*
 * Runs a private PulseAudio server with a null sink and records that sink's monitor, so that a
 * test can read what was played and when. The constructor points the environment at the private
 * socket, starts the server and then the recorder, and waits until sound data flows. A reader
 * thread appends the recorder's output to samples_ under mutex_, and Take and Drain hand it out
 * with the time of its first sample. On the way down the recorder ends first, then the reader
 * thread, then the server.
 */
#include "tests/device/sound_server.h"

#include <QElapsedTimer>
#include <QProcess>
#include <QThread>
#include <chrono>
#include <csignal>
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace devtest {
namespace {

constexpr int kStartMs = 15000;    // the server answers within this
constexpr int kWarmMs = 2500;      // an idle null sink first wakes after up to 2 s

double SteadyMs() {
  using namespace std::chrono;
  return duration<double, std::milli>(steady_clock::now().time_since_epoch()).count();
}

// Returns -1 when the program can't be started. A negative stdoutFd sends the output to /dev/null,
// where the error output goes in any case.
pid_t Spawn(const QStringList& arguments, int stdoutFd) {
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  if (stdoutFd >= 0) posix_spawn_file_actions_adddup2(&actions, stdoutFd, STDOUT_FILENO);
  const int devnull = open("/dev/null", O_WRONLY | O_CLOEXEC);
  posix_spawn_file_actions_adddup2(&actions, devnull, STDERR_FILENO);
  if (stdoutFd < 0) posix_spawn_file_actions_adddup2(&actions, devnull, STDOUT_FILENO);
  std::vector<QByteArray> bytes;
  for (const QString& a : arguments) bytes.push_back(a.toLocal8Bit());
  std::vector<char*> argv;
  // The pointers lead into `bytes`, so it is filled completely first and must outlive the spawn
  // call.
  for (QByteArray& b : bytes) argv.push_back(b.data());
  argv.push_back(nullptr);
  pid_t pid = -1;
  if (posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), environ) != 0) pid = -1;
  posix_spawn_file_actions_destroy(&actions);
  close(devnull);
  return pid;
}

// Waits without a limit for the process to end. Setting pid to -1 makes a second call harmless:
// kill with -1 would signal every process the user may signal.
void Reap(pid_t& pid, int signal) {
  if (pid <= 0) return;
  kill(pid, signal);
  waitpid(pid, nullptr, 0);
  pid = -1;
}

// False on a timeout, a crash or a non-zero exit code; `out` is filled whatever the exit code.
bool Run(const QStringList& command, QString* out = nullptr) {
  QProcess p;
  p.start(command.first(), command.mid(1));
  if (!p.waitForFinished(5000)) return p.kill(), p.waitForFinished(), false;
  if (out) *out = QString::fromUtf8(p.readAllStandardOutput());
  return p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
}

}  // namespace

SoundServer::SoundServer() {
  savedServer_ = qgetenv("PULSE_SERVER");
  savedDriver_ = qgetenv("SDL_AUDIODRIVER");
  socket_ = dir_.filePath("native");
  qputenv("PULSE_SERVER", ("unix:" + socket_).toLocal8Bit());
  qputenv("SDL_AUDIODRIVER", "pulseaudio");
  if (!StartServer()) return;
  StartRecorder();
  // The sink runs at the monitor's low latency from its first wake-up on.
  QElapsedTimer t;
  t.start();
  // Both must hold: the warm-up time has passed, and the last block came within 100 ms.
  while (t.elapsed() < kWarmMs || SteadyMs() - lastDataMs_ > 100) {
    if (t.elapsed() > kStartMs) { error_ = "the sink's monitor gives nothing"; return; }
    QThread::msleep(20);
  }
}

SoundServer::~SoundServer() {
  // The recorder's end closes the pipe, which ends Read; joining before that would block.
  Reap(recorder_, SIGTERM);
  if (reader_.joinable()) reader_.join();
  Reap(server_, SIGTERM);
  qputenv("PULSE_SERVER", savedServer_);
  if (savedDriver_.isEmpty()) qunsetenv("SDL_AUDIODRIVER");
  else qputenv("SDL_AUDIODRIVER", savedDriver_);
}

bool SoundServer::StartServer() {
  const QByteArray runtime = qgetenv("XDG_RUNTIME_DIR");
  qputenv("XDG_RUNTIME_DIR", dir_.path().toLocal8Bit());  // the server's own files go here
  server_ = Spawn({"pulseaudio", "-n", "--daemonize=no", "--exit-idle-time=-1", "--use-pid-file=no",
                   "-F", "/dev/null", "--disable-shm=yes", "-L",
                   "module-native-protocol-unix socket=" + socket_ + " auth-anonymous=1", "-L",
                   QStringLiteral("module-null-sink sink_name=orbelle_test rate=%1").arg(kSinkRate)},
                  -1);
  // The child got its copy of the environment when it was spawned, so the old value can return at
  // once.
  qputenv("XDG_RUNTIME_DIR", runtime);
  if (server_ < 0) { error_ = "pulseaudio does not start (is it installed?)"; return false; }
  if (!WaitForServer()) { error_ = "the private sound server does not answer"; return false; }
  return true;
}

bool SoundServer::Restart() {
  Reap(recorder_, SIGTERM);
  if (reader_.joinable()) reader_.join();
  Reap(server_, SIGKILL);
  {
    std::lock_guard lock(mutex_);
    samples_.clear();
    // Larger than any real time, so the first block's estimate replaces it.
    originMs_ = 1e300;
  }
  error_.clear();
  if (!StartServer()) return false;
  StartRecorder();
  return true;
}

bool SoundServer::WaitForServer() {
  QElapsedTimer t;
  t.start();
  while (t.elapsed() < kStartMs) {
    if (Run({"pactl", "info"})) return true;
    QThread::msleep(50);
  }
  return false;
}

void SoundServer::StartRecorder() {
  int fds[2];
  if (pipe2(fds, O_CLOEXEC) != 0) return;
  recorder_ = Spawn({"parec", "-d", "orbelle_test.monitor", "--raw", "--format=float32le",
                     QStringLiteral("--rate=%1").arg(kSinkRate), "--channels=2",
                     QStringLiteral("--latency-msec=%1").arg(kMonitorLatencyMs)},
                    fds[1]);
  // With this copy of the write end open, Read would never see the end of the pipe.
  close(fds[1]);
  reader_ = std::thread([this, fd = fds[0]] { Read(fd); });
}

// Keeps the monitor's samples; each block's arrival, less the sound before it, bounds when the
// first sample was heard: the least of them is the best estimate.
void SoundServer::Read(int fd) {
  std::vector<char> buffer(4096);
  std::vector<char> partial;
  for (;;) {
    const ssize_t n = read(fd, buffer.data(), buffer.size());
    if (n <= 0) break;
    const double now = SteadyMs();
    partial.insert(partial.end(), buffer.begin(), buffer.begin() + n);
    // Only whole stereo frames of 8 bytes are taken: of 1003 bytes, 1000 go to samples_ and 3 wait
    // for the next read, which keeps left and right in step.
    const size_t whole = partial.size() / (2 * sizeof(float)) * (2 * sizeof(float));
    std::lock_guard lock(mutex_);
    const size_t before = samples_.size();
    samples_.resize(before + whole / sizeof(float));
    std::memcpy(samples_.data() + before, partial.data(), whole);
    partial.erase(partial.begin(), partial.begin() + whole);
    // Drained frames count too, since the origin is that of the whole recording.
    const double frames = forgottenFrames_ + samples_.size() / 2.0;
    originMs_ = std::min(originMs_, now - frames * 1000.0 / kSinkRate);
    lastDataMs_ = int64_t(now);
  }
  close(fd);
}

Recording SoundServer::Take() {
  std::lock_guard lock(mutex_);
  return Recording{samples_, originMs_ + forgottenFrames_ * 1000.0 / kSinkRate};
}

Recording SoundServer::Drain() {
  std::lock_guard lock(mutex_);
  // The start is worked out before forgottenFrames_ grows, so it belongs to this block's first
  // sample.
  Recording r{std::move(samples_), originMs_ + forgottenFrames_ * 1000.0 / kSinkRate};
  samples_.clear();
  forgottenFrames_ += r.Frames();
  return r;
}

// Leaves recorder_ and reader_ for Restart or the destructor to clear up.
void SoundServer::Kill() { Reap(server_, SIGKILL); }

QString SoundServer::SinkLatency() const {
  QString out;
  Run({"pactl", "list", "sinks"}, &out);
  for (const QString& line : out.split('\n'))
    if (line.contains("Latency")) return line.trimmed();
  return "no latency reported";
}

}  // namespace devtest
