#include "platform/dialogs.h"

#include <QApplication>
#include <QDir>
#include <QFileDialog>
#include <QRegularExpression>
#include <QFileInfo>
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
  if (fileName.startsWith('/') || initialFolder.isEmpty()) return fileName;
  return QDir(initialFolder).filePath(fileName);
}

QString AskFileName(bool save, const QString& title, const QString& filter,
                    const QString& initialFolder, const QString& fileName);

// The real dialogs of the desktop. Their texts carry file names and texts read from files, so
// they are shown as plain text: a name holding "<h1>" or "<a href=...>" shows those characters,
// never a heading, a picture or a link.
class SystemDialogs final : public Dialogs {
 public:
  void Message(const QString& text, Icon icon, const QString& title) override {
    QMessageBox box(BoxIcon(icon), title, text, QMessageBox::Ok, DialogParent());
    box.setTextFormat(Qt::PlainText);
    box.exec();
  }
  void DeviceError(const QString& text) override {
    QMessageBox box(QMessageBox::Critical, QStringLiteral("MCI"), text, QMessageBox::Ok,
                    DialogParent());
    box.setTextFormat(Qt::PlainText);
    box.exec();
  }
  QString OpenFileName(const QString& filter, const QString& initialFolder,
                       const QString& fileName) override {
    return AskFileName(false, QString(), filter, initialFolder, fileName);
  }
  QString SaveFileName(const QString& filter, const QString& initialFolder,
                       const QString& fileName) override {
    return AskFileName(true, QString(), filter, initialFolder, fileName);
  }
  QString OpenFileNameTitled(const QString& title, const QString& filter,
                             const QString& initialFolder, const QString& fileName) override {
    return AskFileName(false, title, filter, initialFolder, fileName);
  }
  QString SaveFileNameTitled(const QString& title, const QString& filter,
                             const QString& initialFolder, const QString& fileName) override {
    return AskFileName(true, title, filter, initialFolder, fileName);
  }
};

// A name saved without an extension takes the chosen filter's: the first pattern's ("*.png"
// gives .png), following the choice; a filter whose first pattern has none adds nothing.
void FollowFilterSuffix(QFileDialog& dialog, const QString& filter) {
  QStringList suffixes;
  const QStringList parts = filter.split('|');
  for (int i = 0; i + 1 < parts.size(); i += 2) {
    const QString first = parts[i + 1].split(';', Qt::SkipEmptyParts).value(0).trimmed();
    const bool plain = first.startsWith(QLatin1String("*.")) && !first.mid(2).contains(QRegularExpression("[*?\\[]"));
    suffixes.append(plain ? first.mid(2) : QString());
  }
  const QStringList names = dialog.nameFilters();
  const auto follow = [&dialog, suffixes, names](const QString& chosen) {
    dialog.setDefaultSuffix(suffixes.value(int(names.indexOf(chosen))));
  };
  follow(names.value(0));
  QObject::connect(&dialog, &QFileDialog::filterSelected, &dialog, follow);
}

// Qt's own file dialog (the same on every desktop), filters matched in any case and shown by
// their names alone.
QString AskFileName(bool save, const QString& title, const QString& filter,
                    const QString& initialFolder, const QString& fileName) {
  QFileDialog dialog(DialogParent(), title);
  dialog.setOption(QFileDialog::DontUseNativeDialog);
  dialog.setOption(QFileDialog::HideNameFilterDetails);
  dialog.setAcceptMode(save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
  dialog.setFileMode(save ? QFileDialog::AnyFile : QFileDialog::ExistingFile);
  const QStringList filters = CaseFreeFilters(filter);
  if (!filters.isEmpty()) dialog.setNameFilters(filters);
  if (save) FollowFilterSuffix(dialog, filter);
  const QString start = StartPath(initialFolder, fileName);
  if (QFileInfo(start).isDir()) {
    dialog.setDirectory(start);
  } else if (!start.isEmpty()) {
    dialog.setDirectory(QFileInfo(start).absolutePath());
    dialog.selectFile(QFileInfo(start).fileName());
  }
  if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return QString();
  return dialog.selectedFiles().first();
}

SystemDialogs& TheSystemDialogs() {
  static SystemDialogs dialogs;
  return dialogs;
}

Dialogs* installed = nullptr;  // a test's layer, or nullptr for the real dialogs

// "*.avi" -> "*.[aA][vV][iI]": every letter matches in either case.
QString CaseFreePattern(const QString& pattern) {
  QString out;
  for (const QChar c : pattern) {
    if (c.toLower() != c.toUpper()) {
      out += QStringLiteral("[") + c.toLower() + c.toUpper() + QStringLiteral("]");
    } else {
      out += c;
    }
  }
  return out;
}

// The "Name|patterns|Name|patterns" pairs as Qt filters, each pattern turned by `expand`.
template <typename Expand>
QStringList FiltersOf(const QString& filter, Expand expand) {
  QStringList out;
  const QStringList parts = filter.split('|');
  for (int i = 0; i + 1 < parts.size(); i += 2) {
    QStringList patterns;
    for (const QString& raw : parts[i + 1].split(';', Qt::SkipEmptyParts)) {
      for (const QString& p : expand(raw.trimmed())) {
        if (!p.isEmpty() && !patterns.contains(p)) patterns.append(p);
      }
    }
    if (!patterns.isEmpty()) out.append(parts[i].trimmed() + " (" + patterns.join(' ') + ")");
  }
  return out;
}

// "*.avi" -> "*.avi *.AVI" (the pattern as given first); FiltersOf drops the repeats.
QStringList PatternsBothCases(const QString& p) { return {p, p.toLower(), p.toUpper()}; }

}  // namespace

Dialogs& CurrentDialogs() {
  if (installed) return *installed;
  return TheSystemDialogs();
}

Dialogs* SetDialogs(Dialogs* dialogs) {
  Dialogs* previous = installed;
  installed = dialogs;
  return previous;
}

QStringList QtFilters(const QString& filter) {
  return FiltersOf(filter, [](const QString& p) { return PatternsBothCases(p); });
}

QStringList CaseFreeFilters(const QString& filter) {
  return FiltersOf(filter, [](const QString& p) { return QStringList{CaseFreePattern(p)}; });
}

bool CommonDialog::ShowOpen() {
  Dialogs& d = CurrentDialogs();
  const QString chosen = DialogTitle.isEmpty() ? d.OpenFileName(Filter, InitDir, FileName)
                                               : d.OpenFileNameTitled(DialogTitle, Filter, InitDir, FileName);
  if (chosen.isEmpty()) return false;
  FileName = chosen;
  return true;
}

bool CommonDialog::ShowSave() {
  Dialogs& d = CurrentDialogs();
  const QString chosen = DialogTitle.isEmpty() ? d.SaveFileName(Filter, InitDir, FileName)
                                               : d.SaveFileNameTitled(DialogTitle, Filter, InitDir, FileName);
  if (chosen.isEmpty()) return false;
  FileName = chosen;
  return true;
}

}  // namespace ui
