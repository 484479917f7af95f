// The dialog layer of an unattended run: set ORBELLE_DIALOGS=auto and every message box is
// answered with OK at once and written to the standard error as "[message] title: text", so that
// scripts and tests can run the program as a process without a box blocking it.
#include <cstdio>

#include "platform/dialogs.h"
#include "startup/startup.h"

namespace orb {

namespace {

class AutoDialogs : public ui::Dialogs {
 public:
  void Message(const QString& text, ui::Icon, const QString& title) override {
    Print(QStringLiteral("[message] %1: %2").arg(title, text));
  }
  void DeviceError(const QString& text) override {
    Print(QStringLiteral("[device error] %1").arg(text));
  }
  QString OpenFileName(const QString&, const QString&, const QString&) override {
    Print(QStringLiteral("[open dialog] cancelled"));
    return QString();
  }
  QString SaveFileName(const QString&, const QString&, const QString&) override {
    Print(QStringLiteral("[save dialog] cancelled"));
    return QString();
  }

 private:
  static void Print(const QString& line) {
    std::fprintf(stderr, "%s\n", line.toUtf8().constData());
    std::fflush(stderr);
  }
};

}  // namespace

void InstallAutoDialogs() {
  static AutoDialogs dialogs;  // lives for the whole run, as the layer expects
  ui::SetDialogs(&dialogs);
}

}  // namespace orb
