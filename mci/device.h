// What the command interpreter hands to a device, and what a device gives back.
//
// The interpreter splits a command into its verb, the device name and the remaining words, removes
// "wait" and "notify" (setting the flags below) and finds the open device by name or alias; the
// device then reads its own flags from `args`.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <QString>
#include <QStringList>

namespace mci {

struct Command {
  QString text;      // the whole command as sent
  QString verb;      // lower-cased: "play", "seek", "status", ...
  QString device;    // the device name or alias as written
  QStringList args;  // the words after the device name: quotes removed, "wait"/"notify" removed
  bool wait = false;    // "wait" was given: return when the work is done
  bool notify = false;  // "notify" was given (accepted and ignored)
};

class Device {
 public:
  virtual ~Device() = default;
  // Runs one command (never "open"; "close" is passed in before the device is destroyed).
  // Returns 0 or an error code of errors.h; `answer` receives the answer text.
  virtual uint32_t Execute(const Command& command, QString& answer) = 0;
  // A short explanation of the last failed Execute (e.g. the file or value concerned), shown
  // behind the error's own text; empty when there is nothing to add.
  virtual QString LastErrorDetail() const { return QString(); }
};

// What an "open" command asks for: `element` is the file or device name (quotes removed), `type`
// the value of "type" (empty when none), `args` the open command's remaining words after the
// interpreter took "alias NAME", "type NAME" and "wait".
struct OpenRequest {
  QString element;
  // The element was written in double quotes: a file's name, never a device type's (the player
  // quotes every path it opens, so a file named "null" opens as a file).
  bool elementQuoted = false;
  QString type;
  QString alias;
  QStringList args;
  // Out: a factory that fails may explain why here (shown behind the error's own text).
  mutable QString detail;
};

// Opens a device for a request; returns nullptr and sets `error` when it cannot.
using DeviceFactory = std::function<std::unique_ptr<Device>(const OpenRequest&, uint32_t& error)>;

}  // namespace mci
