// The null device: commands from a table, status items from a table, no clock.
#include "mci/null_device.h"

#include "mci/errors.h"
#include "mci/grammar.h"

namespace mci {
namespace {

// Simulates a media device purely in memory: commands change a position, a mode and a few
// settings, and status queries read them back. OpenNullDevice checks the open flags and builds the
// device; from then on Execute picks a handler by verb. Positions are stored in frames and
// converted only where a command's number is read or an answer is written. Handlers report failure
// through Fail, whose explanation stays readable until the next Execute.
constexpr int32_t kDefaultLength = 100;  // frames
constexpr int32_t kFrameMs = 40;         // milliseconds per frame (25 frames a second)
constexpr int32_t kMaxVolume = 1000;     // volumes run 0..1000

class NullDevice : public Device {
 public:
  // The length is not checked here; OpenNullDevice passes only values of 0 or more, which keeps
  // the range 0..length_ valid.
  explicit NullDevice(int32_t length) : length_(length) {}
  uint32_t Execute(const Command& command, QString& answer) override;
  QString LastErrorDetail() const override { return detail_; }

 private:
  using Handler = uint32_t (NullDevice::*)(const Command&, QString&);
  struct VerbEntry {
    const char* verb;
    Handler handler;
  };
  static const VerbEntry kVerbs[];
  struct StatusEntry {
    const char* item;                  // the status item, lower case, single blanks
    QString (*get)(const NullDevice&);  // its answer
  };
  // The lambdas capture nothing, so they convert to plain function pointers and receive the device
  // as an argument.
  static const StatusEntry kStatusItems[];

  uint32_t Play(const Command& command, QString& answer);
  uint32_t Stop(const Command& command, QString& answer);
  uint32_t Pause(const Command& command, QString& answer);
  uint32_t Resume(const Command& command, QString& answer);
  uint32_t Seek(const Command& command, QString& answer);
  uint32_t Status(const Command& command, QString& answer);
  uint32_t Set(const Command& command, QString& answer);
  uint32_t SetAudio(const Command& command, QString& answer);
  uint32_t Close(const Command& command, QString& answer);
  uint32_t NoWindow(const Command& command, QString& answer);

  // Writes `frame` before checking its range, so the value counts only when kOk is returned; Play
  // and Seek return at once on any other code.
  uint32_t ReadPosition(const QStringList& args, qsizetype index, int32_t& frame);
  // Hands `code` back so that a handler can record the explanation and leave in one return
  // statement.
  uint32_t Fail(uint32_t code, const QString& detail);
  // Frames to the current time format: 100 frames show as 4000 once milliseconds are set.
  int32_t Shown(int32_t frames) const { return milliseconds_ ? frames * kFrameMs : frames; }

  int32_t length_;                    // frames
  int32_t position_ = 0;              // frames, 0..length_
  QString mode_ = "stopped";          // "stopped", "playing" or "paused"
  bool milliseconds_ = false;         // time format: milliseconds instead of frames
  int32_t speed_ = 1000;              // thousandths of normal speed
  // Status "volume" answers the mean in whole numbers: 1000 and 501 give 750.
  int32_t volume_[2] = {kMaxVolume, kMaxVolume};  // left, right: 0..1000
  QString detail_;                    // explanation of the last failure
};

// Verbs must be lower case here, because Execute compares exactly with the verb that the parser
// has lower-cased. The verbs that need a picture share one handler and so answer kNoWindow rather
// than kUnsupportedFunction.
const NullDevice::VerbEntry NullDevice::kVerbs[] = {
    {"play", &NullDevice::Play},     {"stop", &NullDevice::Stop},
    {"pause", &NullDevice::Pause},   {"resume", &NullDevice::Resume},
    {"seek", &NullDevice::Seek},     {"status", &NullDevice::Status},
    {"set", &NullDevice::Set},       {"setaudio", &NullDevice::SetAudio},
    {"close", &NullDevice::Close},   {"where", &NullDevice::NoWindow},
    {"put", &NullDevice::NoWindow},  {"window", &NullDevice::NoWindow},
    {"update", &NullDevice::NoWindow},
};

QString Lower(const QStringList& words) { return words.join(QLatin1Char(' ')).toLower(); }

uint32_t NullDevice::Execute(const Command& command, QString& answer) {
  // Without this, a failure that sets no text of its own could be shown with the explanation of an
  // earlier command.
  detail_.clear();
  for (const VerbEntry& entry : kVerbs)
    if (command.verb == QLatin1String(entry.verb)) return (this->*entry.handler)(command, answer);
  return Fail(kUnsupportedFunction, QStringLiteral("The null device does not \"%1\".").arg(command.verb));
}

uint32_t NullDevice::Fail(uint32_t code, const QString& detail) {
  detail_ = detail;
  return code;
}

// Reads the position word at `index` in the current time format into frames.
uint32_t NullDevice::ReadPosition(const QStringList& args, qsizetype index, int32_t& frame) {
  if (index >= args.size()) return Fail(kMissingParameter, QStringLiteral("A position is missing."));
  int32_t value = 0;
  if (!ReadInteger(args[index], value)) return Fail(kBadInteger, QStringLiteral("\"%1\"").arg(args[index]));
  // Whole-number division drops part of a frame: 1010 ms becomes frame 25, which status then shows
  // as 1000.
  frame = milliseconds_ ? value / kFrameMs : value;
  // The limit is checked in frames but reported in the caller's format: at length 100, 4040 ms
  // becomes frame 101 and is refused with "4040 is outside 0..4000."
  if (frame < 0 || frame > length_)
    return Fail(kOutOfRange, QStringLiteral("%1 is outside 0..%2.").arg(value).arg(Shown(length_)));
  return kOk;
}

uint32_t NullDevice::Play(const Command& command, QString&) {
  // -1 means "not given"; ReadPosition accepts no negative frame, so it cannot clash with a real
  // position.
  int32_t from = -1, to = -1;
  bool reverse = false;
  const QStringList& a = command.args;
  for (qsizetype i = 0; i < a.size(); ++i) {
    const QString word = a[i].toLower();
    if (word == QLatin1String("reverse")) reverse = true;
    else if (word == QLatin1String("from") || word == QLatin1String("to")) {
      // ++i consumes the number after the keyword; if "from" or "to" is the last word,
      // ReadPosition finds no word there and returns kMissingParameter.
      if (const uint32_t code = ReadPosition(a, ++i, word == QLatin1String("from") ? from : to)) return code;
    } else if (word == QLatin1String("fullscreen")) return Fail(kNoWindow, QString());
    else return Fail(kBadParameter, QStringLiteral("\"%1\"").arg(a[i]));
  }
  // State changes only from here on, after all words were accepted, so a refused play leaves
  // position and mode alone.
  if (from >= 0) position_ = from;
  // Nothing advances the position later: without "wait" it stays at the start frame while the mode
  // reads "playing", and "to" and "reverse" are checked but have no effect.
  if (!command.wait) {
    mode_ = QStringLiteral("playing");
    return kOk;
  }
  // With "wait" the playback is over at once. "from 20 to 60" ends at 60; without "to" the end is
  // frame 0 in reverse, else length_. An explicit "to" wins over "reverse".
  position_ = to >= 0 ? to : (reverse ? 0 : length_);
  mode_ = QStringLiteral("stopped");
  return kOk;
}

uint32_t NullDevice::Stop(const Command&, QString&) {
  mode_ = QStringLiteral("stopped");
  return kOk;
}

uint32_t NullDevice::Pause(const Command&, QString&) {
  mode_ = QStringLiteral("paused");
  return kOk;
}

uint32_t NullDevice::Resume(const Command&, QString&) {
  // A stopped device stays stopped; only a paused one goes back to playing.
  if (mode_ == QLatin1String("paused")) mode_ = QStringLiteral("playing");
  return kOk;
}

uint32_t NullDevice::Seek(const Command& command, QString&) {
  const QStringList& a = command.args;
  if (a.isEmpty() || a[0].toLower() != QLatin1String("to"))
    return Fail(a.isEmpty() ? kMissingParameter : kBadParameter, QStringLiteral("Use \"seek NAME to POSITION\"."));
  if (a.size() > 2) return Fail(kBadParameter, QStringLiteral("\"%1\"").arg(a[2]));
  // value(1) yields an empty string when no word follows "to"; that matches neither name, and
  // ReadPosition then reports the missing position.
  const QString target = a.value(1).toLower();
  int32_t frame = 0;
  if (target == QLatin1String("start")) frame = 0;
  else if (target == QLatin1String("end")) frame = length_;
  else if (const uint32_t code = ReadPosition(a, 1, frame)) return code;
  position_ = frame;
  mode_ = QStringLiteral("stopped");
  return kOk;
}

// Status items: name to the answer's text.
const NullDevice::StatusEntry NullDevice::kStatusItems[] = {
    {"position", [](const NullDevice& d) { return QString::number(d.Shown(d.position_)); }},
    {"length", [](const NullDevice& d) { return QString::number(d.Shown(d.length_)); }},
    {"mode", [](const NullDevice& d) { return d.mode_; }},
    {"time format", [](const NullDevice& d) { return QString::fromLatin1(d.milliseconds_ ? "milliseconds" : "frames"); }},
    {"speed", [](const NullDevice& d) { return QString::number(d.speed_); }},
    {"left volume", [](const NullDevice& d) { return QString::number(d.volume_[0]); }},
    {"right volume", [](const NullDevice& d) { return QString::number(d.volume_[1]); }},
    {"volume", [](const NullDevice& d) { return QString::number((d.volume_[0] + d.volume_[1]) / 2); }},
    {"ready", [](const NullDevice&) { return QStringLiteral("true"); }},
};

uint32_t NullDevice::Status(const Command& command, QString& answer) {
  // Joining the words lets an item of two words, such as "time format", match one table entry,
  // however many blanks separated them in the command.
  const QString item = Lower(command.args);
  if (item.isEmpty()) return Fail(kMissingParameter, QStringLiteral("A status item is missing."));
  for (const StatusEntry& entry : kStatusItems) {
    if (item == QLatin1String(entry.item)) {
      answer = entry.get(*this);
      return kOk;
    }
  }
  return Fail(kBadParameter, QStringLiteral("No status item \"%1\".").arg(item));
}

uint32_t NullDevice::Set(const Command& command, QString&) {
  const QStringList& a = command.args;
  const QString all = Lower(a);
  if (all.startsWith(QLatin1String("time format "))) {
    // 12 is the length of "time format " with its trailing blank, so the rest is the format's
    // name.
    const QString format = all.mid(12);
    if (format != QLatin1String("frames") && format != QLatin1String("milliseconds") && format != QLatin1String("ms"))
      return Fail(kBadTimeFormat, QStringLiteral("\"%1\"").arg(format));
    // Only the reading and showing of numbers changes; position_ and length_ remain in frames and
    // need no conversion.
    milliseconds_ = format != QLatin1String("frames");
    return kOk;
  }
  if (all == QLatin1String("seek exactly on") || all == QLatin1String("seek exactly off")) return kOk;
  if (a.size() == 2 && a[0].toLower() == QLatin1String("speed")) {
    int32_t speed = 0;
    if (!ReadInteger(a[1], speed)) return Fail(kBadInteger, QStringLiteral("\"%1\"").arg(a[1]));
    if (speed < 0) return Fail(kOutOfRange, QStringLiteral("%1").arg(speed));
    // Kept only for the "speed" status item; playing does not use it. 0 is accepted.
    speed_ = speed;
    return kOk;
  }
  return Fail(a.isEmpty() ? kMissingParameter : kBadParameter, QStringLiteral("\"%1\"").arg(all));
}

uint32_t NullDevice::SetAudio(const Command& command, QString&) {
  // A copy, since the optional channel word is removed below; both forms then have the same three
  // words, "volume to N".
  QStringList a = command.args;
  int channel = -1;  // -1: both
  if (!a.isEmpty() && a[0].toLower() == QLatin1String("left")) channel = 0;
  if (!a.isEmpty() && a[0].toLower() == QLatin1String("right")) channel = 1;
  if (channel >= 0) a.removeFirst();
  if (a.size() != 3 || Lower(a.mid(0, 2)) != QLatin1String("volume to"))
    return Fail(a.size() < 3 ? kMissingParameter : kBadParameter, QStringLiteral("Use \"setaudio NAME [left|right] volume to N\"."));
  int32_t volume = 0;
  if (!ReadInteger(a[2], volume)) return Fail(kBadInteger, QStringLiteral("\"%1\"").arg(a[2]));
  if (volume < 0 || volume > kMaxVolume) return Fail(kOutOfRange, QStringLiteral("%1 is outside 0..1000.").arg(volume));
  // With channel -1 both conditions hold and both sides are set; "left volume to 300" sets only
  // volume_[0].
  if (channel != 1) volume_[0] = volume;
  if (channel != 0) volume_[1] = volume;
  return kOk;
}

// Nothing to release here; the interpreter has already taken the device out of its registry and
// drops its reference after this returns.
uint32_t NullDevice::Close(const Command&, QString&) { return kOk; }

uint32_t NullDevice::NoWindow(const Command&, QString&) {
  return Fail(kNoWindow, QStringLiteral("The null device shows no picture."));
}

}  // namespace

std::unique_ptr<Device> OpenNullDevice(const OpenRequest& request, uint32_t& error) {
  int32_t length = kDefaultLength;
  const QStringList& a = request.args;
  // Each accepted flag takes two words, the inner ++i stepping over the value: "style overlapped
  // length 250" gives 250 frames. Any other word refuses the open.
  for (qsizetype i = 0; i < a.size(); ++i) {
    const QString word = a[i].toLower();
    if (word == QLatin1String("style") && i + 1 < a.size()) {
      ++i;  // the window style means nothing without a window
    } else if (word == QLatin1String("length") && i + 1 < a.size() && ReadInteger(a[i + 1], length) && length >= 0) {
      ++i;
    } else {
      error = word == QLatin1String("length") ? kBadInteger : kBadParameter;
      // `request` is const, but its `detail` member is mutable so that a factory can explain a
      // failure.
      request.detail = QStringLiteral("\"%1\"").arg(a[i]);
      return nullptr;
    }
  }
  error = kOk;
  return std::make_unique<NullDevice>(length);
}

}  // namespace mci
