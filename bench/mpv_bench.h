// Measures the mpv program on the same movies through its JSON IPC, as a peer to compare with.
#pragma once

#include "bench/plan.h"
#include "bench/results.h"

#include <QByteArray>
#include <QJsonArray>
#include <QJsonObject>
#include <QJsonValue>
#include <QProcess>

#include <deque>
#include <functional>
#include <vector>

namespace bench {

// One mpv process in idle, paused mode with no output (--vo=null --ao=null --hr-seek=yes), and
// its IPC connection.
class Mpv {
 public:
  ~Mpv() { Stop(); }
  bool Start(const QStringList& extra, QString* error);
  void Stop();
  qint64 Pid() const { return process_.processId(); }
  // Sends a command and waits for its reply; false with the reason in `error`.
  bool Command(const QJsonArray& command, QString* error, QJsonValue* data = nullptr);
  // Waits for an event that arrived after the last Command was sent.
  bool WaitEvent(const QString& name, QString* error);
  // The number of the frame on show; -1 (reason in `error`) when unknown.
  int FrameNumber(QString* error);
  // Polls the frame number until it is n; false when it does not get there in time.
  bool WaitFrame(int n, double seconds, int* last, QString* error);

 private:
  bool ReadMessage(double seconds, QJsonObject* message);
  void DrainEvents();

  QProcess process_;
  QString socketPath_;
  int fd_ = -1;
  QByteArray buffer_;
  std::deque<QString> events_;  // names of events received since the last command
  int nextId_ = 1;
};

// True when an mpv program is on the PATH.
bool MpvAvailable();

// The first line of "mpv --version" ("mpv 0.35.1 ..."); empty when it cannot be run.
QString MpvVersion();

// Fills the figures of one movie for mpv (one mpv process per movie, so memory is per movie).
void MeasureMpv(const ReferenceMovie& movie, const Plan& plan, Cell* figures);

// Times (ms) from unpausing mpv at each of `seconds` into the file to its first sound heard on
// the sound server in the environment (negative: the sound was already playing); `heardAround(ms)`
// gives when sound was first heard around a steady-clock time (a little before it on). Stops at
// the first failure (reason in `error`).
std::vector<double> MpvSoundStarts(const QString& path, const std::vector<double>& seconds,
                                   const std::function<double(double)>& heardAround, QString* error);

// The steady clock (the movie device's own) in ms.
double SteadyNowMs();

}  // namespace bench
