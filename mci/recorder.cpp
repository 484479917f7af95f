// The recording backend: a script of answers looked up by command text.
#include "mci/recorder.h"

#include "mci/errors.h"

namespace mci {

// The command is recorded before the lookup, so one that no script entry answers still shows up in
// Sent() and Count(). A result of 0 leaves lastError_ alone: after a failure, later successes do
// not clear it, only Reset() does.
uint32_t Recorder::Send(const QString& command, QString& answer) {
  sent_.append(command);
  Reply reply;
  if (!Lookup(command, reply)) reply = Reply{};
  answer = reply.answer;
  if (reply.code != 0) lastError_ = reply.code;
  return reply.code;
}

QString Recorder::ErrorText(uint32_t code) {
  if (code == 0 && lastError_ != 0) return mci::ErrorText(lastError_);
  return mci::ErrorText(code);
}

void Recorder::Reset() {
  sent_.clear();
  exact_.clear();
  prefixes_.clear();
  queued_.clear();
  lastError_ = 0;
}

// Shares exact_ with Fail(), so for the same command the later of the two calls replaces the
// earlier one.
void Recorder::Answer(const QString& command, const QString& answer, uint32_t code) {
  exact_[command] = Reply{answer, code};
}

void Recorder::AnswerPrefix(const QString& prefix, const QString& answer, uint32_t code) {
  prefixes_[prefix] = Reply{answer, code};
}

void Recorder::AnswerOnce(const QString& command, const QString& answer, uint32_t code) {
  queued_[command].push_back(Reply{answer, code});
}

void Recorder::Fail(const QString& command, uint32_t code) { exact_[command] = Reply{QString(), code}; }

// Takes the queued answer out as it is used. A drained queue stays in the map as an empty deque,
// hence the empty() test before front().
bool Recorder::Lookup(const QString& command, Reply& reply) {
  auto queue = queued_.find(command);
  if (queue != queued_.end() && !queue->second.empty()) {
    reply = queue->second.front();
    queue->second.pop_front();
    return true;
  }
  auto exact = exact_.find(command);
  if (exact != exact_.end()) {
    reply = exact->second;
    return true;
  }
  return LookupPrefix(command, reply);
}

// The longest registered prefix wins, so a general answer can stand beside a special one.
bool Recorder::LookupPrefix(const QString& command, Reply& reply) const {
  // Starting below 0 lets an empty prefix (size 0) match every command as the last resort. Equal
  // lengths cannot compete: two prefixes of one command with the same size are the same key.
  qsizetype best = -1;
  for (const auto& [prefix, candidate] : prefixes_) {
    if (prefix.size() > best && command.startsWith(prefix)) {
      best = prefix.size();
      reply = candidate;
    }
  }
  return best >= 0;
}

}  // namespace mci
