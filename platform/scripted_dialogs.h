// A dialog layer for tests: it records every message and device error in order and answers the
// open and save dialogs from a queue (cancel when the queue is empty).
#pragma once

#include <deque>
#include <vector>

#include "platform/dialogs.h"

namespace ui {

class ScriptedDialogs : public Dialogs {
 public:
  struct Shown {
    QString text;
    Icon icon = Icon::None;
    QString title;
    bool deviceError = false;  // the media device's error box rather than a message box
  };
  struct Asked {
    bool save = false;  // the save dialog (else the open dialog)
    QString filter, initialFolder, fileName;
    QString title;  // the dialog's own title, empty when it has none
  };

  void Message(const QString& text, Icon icon, const QString& title) override;
  void DeviceError(const QString& text) override;
  QString OpenFileName(const QString& filter, const QString& initialFolder,
                       const QString& fileName) override;
  QString SaveFileName(const QString& filter, const QString& initialFolder,
                       const QString& fileName) override;
  QString OpenFileNameTitled(const QString& title, const QString& filter,
                             const QString& initialFolder, const QString& fileName) override;
  QString SaveFileNameTitled(const QString& title, const QString& filter,
                             const QString& initialFolder, const QString& fileName) override;

  // The answers of the next open/save dialogs, first in first out; "" answers cancel.
  void QueueAnswer(const QString& path) { answers_.push_back(path); }

  std::vector<Shown> shown;    // every message box and device error box, in order
  std::vector<Asked> asked;    // every open and save dialog, in order
  std::vector<QString> DeviceErrors() const;
  std::vector<QString> Messages() const;  // the texts of the message boxes (not device errors)

 private:
  QString NextAnswer();
  std::deque<QString> answers_;
};

// Installs a scripted layer for its lifetime and puts the previous one back.
class ScopedDialogs {
 public:
  explicit ScopedDialogs(Dialogs& dialogs) : previous_(SetDialogs(&dialogs)) {}
  ~ScopedDialogs() { SetDialogs(previous_); }
  ScopedDialogs(const ScopedDialogs&) = delete;
  ScopedDialogs& operator=(const ScopedDialogs&) = delete;
 private:
  Dialogs* previous_;
};

}  // namespace ui
