// The settings file reader and writer on any file. The input is the file; every key it seems to
// hold is read, one key is written, and the file is read again. Checked beyond crashes: the key
// written reads back as written, every other key reads as before, and every other line of the
// file is kept byte for byte (in order, at most the written key's line changed).
#include <cstdint>
#include <QByteArray>
#include <QList>
#include <QString>

#include "platform/settings_store.h"
#include "tests/fuzz/fuzz_support.h"

namespace {

const QString kApplication = QStringLiteral("ORBL220");
const QString kSection = QStringLiteral("Setting");
const QString kAbsent = QStringLiteral("\x01<absent>");
constexpr qsizetype kChecked = 12;

QList<QByteArray> Lines(QByteArray bytes) {
  QList<QByteArray> lines = bytes.split('\n');
  if (!lines.isEmpty() && lines.last().isEmpty()) lines.removeLast();
  for (QByteArray& line : lines)
    if (line.endsWith('\r')) line.chop(1);
  return lines;
}

// (group, key) of every "key=value" line, as the reader sees them.
struct Entry {
  QString group, key, value;
};

QList<Entry> Entries(const QByteArray& bytes) {
  QList<Entry> entries;
  QString group;
  for (const QByteArray& raw : Lines(bytes)) {
    const QString line = QString::fromUtf8(raw).trimmed();
    if (line.startsWith(QLatin1Char('[')) && line.endsWith(QLatin1Char(']')) && line.size() >= 2) {
      group = line.mid(1, line.size() - 2).trimmed();
    } else if (!line.startsWith(QLatin1Char(';')) && !line.startsWith(QLatin1Char('#')) &&
               line.contains(QLatin1Char('='))) {
      const QString key = line.left(line.indexOf(QLatin1Char('='))).trimmed();
      if (!key.isEmpty()) entries.append({group, key, {}});
    }
  }
  return entries;
}

// Whether `old` is `now` with lines inserted only.
bool KeptInOrder(const QList<QByteArray>& old, const QList<QByteArray>& now) {
  qsizetype j = 0;
  for (const QByteArray& line : old) {
    while (j < now.size() && now[j] != line) ++j;
    if (j == now.size()) return false;
    ++j;
  }
  return true;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzz::PrivateConfigFolder();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::PrivateConfigFolder();
  const QString path = ui::SettingsFilePath(kApplication);
  const QByteArray before(reinterpret_cast<const char*>(data), qsizetype(size));
  fuzz::WriteWhole(path, before);

  QList<Entry> entries = Entries(before);
  if (entries.size() > kChecked) {
    QList<Entry> spread;
    for (qsizetype i = 0; i < kChecked; ++i) spread.append(entries[i * (entries.size() - 1) / (kChecked - 1)]);
    entries = spread;
  }
  for (Entry& e : entries) e.value = ui::GetSetting(kApplication, e.group, e.key, kAbsent);
  const QString key = QStringLiteral("FuzzKey");
  const QString value = QString::fromUtf8(before.left(16)).remove(QLatin1Char('\n')).remove(QLatin1Char('\r'));
  const bool existed = ui::GetSetting(kApplication, kSection, key, kAbsent) != kAbsent;
  ui::SaveSetting(kApplication, kSection, key, value);

  FUZZ_CHECK(ui::GetSetting(kApplication, kSection, key, kAbsent) == value);
  for (const Entry& e : entries) {
    const bool written = e.group.compare(kSection, Qt::CaseInsensitive) == 0 &&
                         e.key.compare(key, Qt::CaseInsensitive) == 0;
    if (!written) FUZZ_CHECK(ui::GetSetting(kApplication, e.group, e.key, kAbsent) == e.value);
  }
  const QList<QByteArray> old = Lines(before), now = Lines(fuzz::ReadWhole(path));
  if (existed) {
    FUZZ_CHECK(old.size() == now.size());
    int changed = 0;
    for (qsizetype i = 0; i < old.size(); ++i) changed += old[i] != now[i];
    FUZZ_CHECK(changed <= 1);
  } else {
    FUZZ_CHECK(KeptInOrder(old, now));
    FUZZ_CHECK(now.size() - old.size() <= 3);
  }
  return 0;
}
