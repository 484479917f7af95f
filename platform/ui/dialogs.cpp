/*
 * Puts message boxes and file choosers behind one replaceable layer. Callers go through
 * CurrentDialogs(), which gives the layer set by SetDialogs() or else the desktop's own dialogs.
 * CommonDialog passes its filter, folder and name to that layer and keeps the chosen path in
 * FileName, where its next call starts. The desktop dialogs block until the user answers.
 */
#include "platform/ui/dialogs.h"

#include <QApplication>
#include <QFileDialog>
#include <QMessageBox>

namespace ui {
namespace {

QMessageBox::Icon BoxIcon(Icon icon) {
  switch (icon) {
    case Icon::Information: return QMessageBox::Information;
    case Icon::Exclamation: return QMessageBox::Warning;
    case Icon::Critical: return QMessageBox::Critical;
    case Icon::Question: return QMessageBox::Question;
    case Icon::None: break;
  }
  return QMessageBox::NoIcon;
}

// The window the dialogs belong to: the active window, if any.
QWidget* DialogParent() { return QApplication::activeWindow(); }

QString StartPath(const QString& initialFolder, const QString& fileName) {
  if (fileName.isEmpty()) return initialFolder;
  // An absolute name, such as an earlier choice left in FileName, makes the folder irrelevant. A
  // relative one is joined to it: "/films" and "a.avi" give "/films/a.avi".
  if (fileName.startsWith('/') || initialFolder.isEmpty()) return fileName;
  return QDir(initialFolder).filePath(fileName);
}

// The real dialogs of the desktop.
class SystemDialogs final : public Dialogs {
 public:
  void Message(const QString& text, Icon icon, const QString& title) override {
    QMessageBox box(BoxIcon(icon), title, text, QMessageBox::Ok, DialogParent());
    box.exec();
  }
  void DeviceError(const QString& text) override {
    QMessageBox box(QMessageBox::Critical, QStringLiteral("MCI"), text, QMessageBox::Ok,
                    DialogParent());
    box.exec();
  }
  QString OpenFileName(const QString& filter, const QString& initialFolder,
                       const QString& fileName) override {
    return QFileDialog::getOpenFileName(DialogParent(), QString(), StartPath(initialFolder, fileName),
                                        QtFilters(filter).join(";;"));
  }
  QString SaveFileName(const QString& filter, const QString& initialFolder,
                       const QString& fileName) override {
    return QFileDialog::getSaveFileName(DialogParent(), QString(), StartPath(initialFolder, fileName),
                                        QtFilters(filter).join(";;"));
  }
};

SystemDialogs& TheSystemDialogs() {
  static SystemDialogs dialogs;
  return dialogs;
}

Dialogs* installed = nullptr;  // a test's layer, or nullptr for the real dialogs

// "*.avi" -> "*.avi *.AVI"; patterns without letters stay single.
QStringList PatternsBothCases(const QString& patterns) {
  QStringList out;
  for (const QString& raw : patterns.split(';', Qt::SkipEmptyParts)) {
    const QString p = raw.trimmed();
    if (p.isEmpty()) continue;
    // The spelling as given comes first: "*.Avi" becomes "*.Avi *.avi *.AVI".
    for (const QString& v : {p, p.toLower(), p.toUpper()}) {
      if (!out.contains(v)) out.append(v);
    }
  }
  return out;
}

}  // namespace

Dialogs& CurrentDialogs() {
  if (installed) return *installed;
  return TheSystemDialogs();
}

// The layer is not owned and must live until another is set. The previous one is returned so that
// a caller can put it back.
Dialogs* SetDialogs(Dialogs* dialogs) {
  Dialogs* previous = installed;
  installed = dialogs;
  return previous;
}

QStringList QtFilters(const QString& filter) {
  QStringList out;
  const QStringList parts = filter.split('|');
  // Names and patterns alternate: "Video|*.avi;*.mpg" gives "Video (*.avi *.AVI *.mpg *.MPG)". A
  // last name without a pattern part is dropped.
  for (int i = 0; i + 1 < parts.size(); i += 2) {
    const QString name = parts[i].trimmed();
    const QStringList patterns = PatternsBothCases(parts[i + 1]);
    if (patterns.isEmpty()) continue;
    out.append(name + " (" + patterns.join(' ') + ")");
  }
  return out;
}

bool CommonDialog::ShowOpen() {
  const QString chosen = CurrentDialogs().OpenFileName(Filter, InitDir, FileName);
  // An empty answer means the user cancelled: FileName keeps its old value.
  if (chosen.isEmpty()) return false;
  FileName = chosen;
  return true;
}

bool CommonDialog::ShowSave() {
  const QString chosen = CurrentDialogs().SaveFileName(Filter, InitDir, FileName);
  if (chosen.isEmpty()) return false;
  FileName = chosen;
  return true;
}

}  // namespace ui
