// A backend that passes every command to another one (the real interpreter) and keeps a copy, so
// that a test on the real device can see what was sent.
#pragma once

#include <QString>
#include <QStringList>

#include "mci/mci.h"

namespace orb::testing {

class Tap : public mci::Backend {
 public:
  explicit Tap(mci::Backend& inner) : inner_(inner) {}
  uint32_t Send(const QString& command, QString& answer) override {
    sent << command;
    return inner_.Send(command, answer);
  }
  QString ErrorText(uint32_t code) override { return inner_.ErrorText(code); }
  int Count(const QString& command) const { return int(sent.count(command)); }
  QStringList sent;

 private:
  mci::Backend& inner_;
};

}  // namespace orb::testing
