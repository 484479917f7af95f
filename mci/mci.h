// The media command channel: text commands to media devices, answered in text.
//
//   mciSendStringA  sends one command and returns 0 or an error code; the answer text (at most
//                   1024 characters) is written to `answer`.
//   mciExecute      sends one command; on failure it shows the error text in the device's error
//                   box (through the dialog layer) and returns 0; on success it returns 1.
//   mciGetErrorStringA  the text of an error code.
//
// Behind the three calls sits one replaceable backend: in the program the command interpreter over
// our devices (mci/interpreter.h), in tests a recorder (mci/recorder.h). The
// backend is installed once by the program's composition root (or by a test) with SetBackend; it is
// the platform's single point of entry, as the system's media interface is on other platforms.
#pragma once

#include <cstdint>
#include <QString>

namespace mci {

constexpr int kAnswerLength = 1024;  // characters an answer may hold

// A backend takes one command string and gives back an error code (0: done) and an answer.
class Backend {
 public:
  virtual ~Backend() = default;
  virtual uint32_t Send(const QString& command, QString& answer) = 0;
  // The text of an error code; the text of the last failed command when code is 0 and one failed.
  virtual QString ErrorText(uint32_t code) = 0;
};

// Installs the backend used by the three calls (nullptr: none; every call then fails). The caller
// keeps ownership. Returns the one installed before.
Backend* SetBackend(Backend* backend);
Backend* CurrentBackend();

uint32_t mciSendStringA(const QString& command, QString& answer);
int mciExecute(const QString& command);
QString mciGetErrorStringA(uint32_t code);

}  // namespace mci
