/*
 * Each override appends a record to a public list and returns without opening a window. Message
 * boxes and device errors share one list, told apart by a flag that the two filters at the end
 * read. Open and save dialogs take their answers from one shared queue, so a test must queue them
 * in the order the dialogs will come.
 */
#include "platform/scripted_dialogs.h"

namespace ui {

void ScriptedDialogs::Message(const QString& text, Icon icon, const QString& title) {
  shown.push_back({text, icon, title, false});
}

void ScriptedDialogs::DeviceError(const QString& text) {
  shown.push_back({text, Icon::Critical, QString(), true});
}

QString ScriptedDialogs::OpenFileName(const QString& filter, const QString& initialFolder,
                                      const QString& fileName) {
  asked.push_back({false, filter, initialFolder, fileName, {}});
  return NextAnswer();
}

QString ScriptedDialogs::SaveFileName(const QString& filter, const QString& initialFolder,
                                      const QString& fileName) {
  asked.push_back({true, filter, initialFolder, fileName, {}});
  return NextAnswer();
}

QString ScriptedDialogs::OpenFileNameTitled(const QString& title, const QString& filter,
                                            const QString& initialFolder, const QString& fileName) {
  asked.push_back({false, filter, initialFolder, fileName, title});
  return NextAnswer();
}

QString ScriptedDialogs::SaveFileNameTitled(const QString& title, const QString& filter,
                                            const QString& initialFolder, const QString& fileName) {
  asked.push_back({true, filter, initialFolder, fileName, title});
  return NextAnswer();
}

// With one path queued and two dialogs opened, the first gets the path and the second a null
// string, which reads as cancel just as a queued empty one does.
QString ScriptedDialogs::NextAnswer() {
  if (answers_.empty()) return QString();
  QString answer = answers_.front();
  answers_.pop_front();
  return answer;
}

std::vector<QString> ScriptedDialogs::DeviceErrors() const {
  std::vector<QString> out;
  for (const Shown& s : shown) {
    if (s.deviceError) out.push_back(s.text);
  }
  return out;
}

std::vector<QString> ScriptedDialogs::Messages() const {
  std::vector<QString> out;
  for (const Shown& s : shown) {
    if (!s.deviceError) out.push_back(s.text);
  }
  return out;
}

}  // namespace ui
