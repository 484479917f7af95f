// One replaceable layer for message boxes, the open and save dialogs and the device's error box,
// so that tests answer them and never block.
#pragma once

#include <QString>
#include <QStringList>

class QWidget;

namespace ui {

enum class Icon { None, Information, Exclamation, Critical, Question };

class Dialogs {
 public:
  virtual ~Dialogs() = default;
  // A message box with an OK button.
  virtual void Message(const QString& text, Icon icon, const QString& title) = 0;
  // The media device's error box (a failed command sent with mciExecute).
  virtual void DeviceError(const QString& text) = 0;
  // The open and save dialogs. `filter` is "Name|*.a;*.b|Name|*.*" as the windows give it (matched
  // without regard to case); an empty result means cancelled.
  virtual QString OpenFileName(const QString& filter, const QString& initialFolder,
                               const QString& fileName) = 0;
  virtual QString SaveFileName(const QString& filter, const QString& initialFolder,
                               const QString& fileName) = 0;
  // The same with the dialog's own title (empty: the system's title). Layers that do not show
  // titles need not override these.
  virtual QString OpenFileNameTitled(const QString& title, const QString& filter,
                                     const QString& initialFolder, const QString& fileName) {
    (void)title;
    return OpenFileName(filter, initialFolder, fileName);
  }
  virtual QString SaveFileNameTitled(const QString& title, const QString& filter,
                                     const QString& initialFolder, const QString& fileName) {
    (void)title;
    return SaveFileName(filter, initialFolder, fileName);
  }
};

// The layer in use: the real dialogs unless a test installed its own. The caller keeps ownership.
Dialogs& CurrentDialogs();
Dialogs* SetDialogs(Dialogs* dialogs);  // nullptr: back to the real dialogs; returns the previous

// Turns "Name|*.a;*.b|..." into Qt's "Name (*.a *.b *.A *.B);;..." filter list.
QStringList QtFilters(const QString& filter);
// The same with patterns that match any case ("*.avi" -> "*.[aA][vV][iI]"), as the real
// dialogs use them (they show the names only).
QStringList CaseFreeFilters(const QString& filter);

}  // namespace ui

namespace ui {

// The file dialog control of a window: it keeps the file name, the initial folder and the filter
// between uses, and shows the dialogs through the layer above.
struct CommonDialog {
  QString FileName;
  QString InitDir;
  QString Filter;
  QString DialogTitle;  // the dialog's caption; empty for the system's own
  // Shows the open (save) dialog starting in InitDir with FileName; the chosen name goes into
  // FileName (left as it was when cancelled). Returns false when cancelled.
  bool ShowOpen();
  bool ShowSave();
};

}  // namespace ui
