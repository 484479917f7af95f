// The recording backend for tests: it keeps every command string sent through the channel and
// answers from a script instead of a device.
//
//   mci::Recorder rec;
//   mci::ScopedBackend use(&rec);
//   rec.Answer("status MovieFile length", "300");
//   rec.AnswerOnce("status MovieFile mode", "playing");   // first call
//   rec.AnswerOnce("status MovieFile mode", "stopped");   // second call, then the plain answer
//   rec.AnswerPrefix("status MovieFile position", "12");
//   rec.Fail("seek MovieFile to end", mci::kOutOfRange);
//   ... run the code under test ...
//   EXPECT_EQ(rec.Sent(), (QStringList{"status MovieFile length", ...}));
//
// A command is answered by, in this order: its next queued answer (AnswerOnce), its exact answer
// (Answer or Fail), the longest registered prefix that it starts with (AnswerPrefix), or else ""
// with result 0. Matching is exact (case and blanks count), as the strings sent must be exact.
#pragma once

#include <cstdint>
#include <deque>
#include <map>
#include <QString>
#include <QStringList>

#include "mci/mci.h"

namespace mci {

class Recorder : public Backend {
 public:
  uint32_t Send(const QString& command, QString& answer) override;
  // The text of a code (errors.h); for 0, the text of the last failed command (if any failed).
  QString ErrorText(uint32_t code) override;

  // Every command sent since the start or the last Clear(), in order.
  const QStringList& Sent() const { return sent_; }
  void Clear() { sent_.clear(); }
  // Forgets the script too (answers, prefixes, queues, failures) and the last failure.
  void Reset();
  // How many times exactly `command` was sent.
  int Count(const QString& command) const { return static_cast<int>(sent_.count(command)); }

  void Answer(const QString& command, const QString& answer, uint32_t code = 0);
  void AnswerPrefix(const QString& prefix, const QString& answer, uint32_t code = 0);
  void AnswerOnce(const QString& command, const QString& answer, uint32_t code = 0);
  void Fail(const QString& command, uint32_t code);

 private:
  struct Reply {
    QString answer;
    uint32_t code = 0;
  };
  bool Lookup(const QString& command, Reply& reply);
  bool LookupPrefix(const QString& command, Reply& reply) const;

  QStringList sent_;
  std::map<QString, Reply> exact_;
  std::map<QString, Reply> prefixes_;
  std::map<QString, std::deque<Reply>> queued_;
  uint32_t lastError_ = 0;  // code of the last command that failed, 0 when none did
};

// Installs a backend for the lifetime of the object and puts the previous one back afterwards.
class ScopedBackend {
 public:
  explicit ScopedBackend(Backend* backend) : previous_(SetBackend(backend)) {}
  ~ScopedBackend() { SetBackend(previous_); }
  ScopedBackend(const ScopedBackend&) = delete;
  ScopedBackend& operator=(const ScopedBackend&) = delete;

 private:
  Backend* previous_;
};

}  // namespace mci
