// The settings file is a plain INI file: "[group]" lines and "key=value" lines. It is read whole
// once a run (again only when another program has changed it) and written whole on every save, through a temporary file that replaces the old one only when
// everything was written, so a failed save leaves the old file as it was. Lines it does not
// understand, other groups and other keys (those of a newer version too) are kept byte for byte.
// A file that exists but cannot be read is never replaced: saving then says so once on the
// standard error and leaves the file alone. A save that cannot be written (a full disk, a folder
// without the right to write) says so once too.
#include "platform/settings_store.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <ctime>
#include <cstdio>
#include <optional>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QStringList>

namespace ui {
namespace {

// One line of the file, kept as read so that a rewrite changes only the line that was set.
struct IniLine {
  QString text;     // the whole line as stored (without the line end)
  QString group;    // the group the line belongs to (empty before the first group)
  QString key;      // for "key=value" lines: the key, else empty
  QByteArray raw;   // the line's bytes as read, line end included (written back unchanged)
  bool asRead = false;  // false for a line made or changed here: written from `text`
};

// $XDG_CONFIG_HOME when it is an absolute path; a relative one is ignored, as the base-directory
// rules say (it would name a folder that changes with the current folder).
QString ConfigRoot() {
  const QString xdg = qEnvironmentVariable("XDG_CONFIG_HOME");
  if (!xdg.isEmpty() && QDir::isAbsolutePath(xdg)) return xdg;
  return QDir::homePath() + "/.config";
}

bool IsGroupLine(const QString& trimmed) {
  return trimmed.startsWith('[') && trimmed.endsWith(']') && trimmed.size() >= 2;
}

QList<IniLine> ParseIni(const QByteArray& bytes) {
  QList<IniLine> lines;
  QString group;
  for (qsizetype at = 0; at < bytes.size();) {
    qsizetype end = bytes.indexOf('\n', at);
    end = end < 0 ? bytes.size() : end + 1;
    const QByteArray raw = bytes.mid(at, end - at);
    at = end;
    QString row = QString::fromUtf8(raw);
    if (row.endsWith('\n')) row.chop(1);
    if (row.endsWith('\r')) row.chop(1);
    const QString trimmed = row.trimmed();
    IniLine line{row, group, {}, raw, true};
    if (!raw.endsWith('\n')) line.raw += '\n';  // the last line gets its line end
    if (IsGroupLine(trimmed)) {
      group = trimmed.mid(1, trimmed.size() - 2).trimmed();
      line.group = group;
    } else if (!trimmed.startsWith(';') && !trimmed.startsWith('#') && trimmed.contains('=')) {
      line.key = trimmed.left(trimmed.indexOf('=')).trimmed();
    }
    lines.append(line);
  }
  return lines;
}

// The text after the "=" as written; a hand-written "key = value" loses the blanks around it.
QString ValueOf(const IniLine& line) {
  const int eq = line.text.indexOf('=');
  const QString value = line.text.mid(eq + 1);
  const bool spaced = eq > 0 && line.text.at(eq - 1).isSpace();
  return spaced ? value.trimmed() : value;
}

bool SameName(const QString& a, const QString& b) { return a.compare(b, Qt::CaseInsensitive) == 0; }

// What tells one state of the file from another: a file that another program replaced or
// changed is read anew; otherwise what was read stays (the file is read once a run).
struct FileStamp {
  dev_t device = 0;
  ino_t inode = 0;
  off_t size = -1;
  timespec modified = {};
  bool operator==(const FileStamp& o) const {
    return device == o.device && inode == o.inode && size == o.size && modified.tv_sec == o.modified.tv_sec &&
           modified.tv_nsec == o.modified.tv_nsec;
  }
};

FileStamp StampOf(const struct stat& file) { return {file.st_dev, file.st_ino, file.st_size, file.st_mtim}; }

// File systems keep modification times in steps (a few milliseconds, up to two seconds): a change
// made within a step of the one before can keep the same time. So a file is trusted to be as it
// was read only when it had been left alone this long before it was read.
constexpr int64_t kTimeStepNs = 2'000'000'000;

int64_t Nanoseconds(const timespec& t) { return int64_t(t.tv_sec) * 1'000'000'000 + t.tv_nsec; }

// The file as last read in this run.
struct ReadCache {
  QString path;
  FileStamp stamp;
  int64_t readAtNs = 0;
  std::optional<QList<IniLine>> lines;
  bool Holds(const QString& p, const FileStamp& now) const {
    return lines && path == p && stamp == now && readAtNs - Nanoseconds(stamp.modified) >= kTimeStepNs;
  }
};

ReadCache& LastRead() {
  static ReadCache cache;
  return cache;
}

// The settings this program writes take a few kilobytes: a file above this size is not one of
// them (a broken or planted file). It is not read (its keys count as their defaults) and, as a
// file that cannot be read, never replaced.
constexpr off_t kMaxFileBytes = 16 << 20;

// The file's lines; none when it does not exist; nothing when it exists but cannot be read.
// Only a regular file is read (a link to one included): a FIFO, a device or a folder in its place
// is never waited for or read, and it counts as a file that cannot be read, so it is never
// replaced either.
std::optional<QList<IniLine>> ReadFile(const QString& path) {
  const QByteArray name = QFile::encodeName(path);
  struct stat file = {};
  if (::stat(name.constData(), &file) != 0) {
    if (errno == ENOENT && !QFileInfo(path).isSymLink()) return QList<IniLine>();
    return std::nullopt;
  }
  if (!S_ISREG(file.st_mode) || file.st_size > kMaxFileBytes) return std::nullopt;
  ReadCache& cache = LastRead();
  if (cache.Holds(path, StampOf(file))) return cache.lines;
  timespec now = {};
  ::clock_gettime(CLOCK_REALTIME, &now);
  // Opened without waiting (a FIFO put there after the check above), then checked again.
  const int fd = ::open(name.constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return std::nullopt;
  QFile opened;
  std::optional<QList<IniLine>> lines;
  if (::fstat(fd, &file) == 0 && S_ISREG(file.st_mode) && file.st_size <= kMaxFileBytes &&
      opened.open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
    const QByteArray bytes = opened.readAll();
    if (opened.error() == QFileDevice::NoError) lines = ParseIni(bytes);
    opened.close();
  } else {
    ::close(fd);
  }
  if (lines) cache = {path, StampOf(file), Nanoseconds(now), lines};
  return lines;
}

// Said once a run: the settings are not saved while the file cannot be read.
void WarnUnreadable(const QString& path) {
  static bool warned = false;
  if (warned) return;
  warned = true;
  std::fprintf(stderr, "orbelle: the settings file %s cannot be read; settings are not saved, so that it is kept as it is\n",
               qPrintable(path));
}

// Said once a run: a save found no room or no right to write (the old file is kept as it was).
void WarnUnwritable(const QString& path) {
  static bool warned = false;
  if (warned) return;
  warned = true;
  std::fprintf(stderr, "orbelle: the settings file %s cannot be written; it is kept as it was\n", qPrintable(path));
}

// Index of the key's line in the group, or -1.
int FindKey(const QList<IniLine>& lines, const QString& section, const QString& key) {
  for (int i = 0; i < lines.size(); ++i) {
    if (!lines[i].key.isEmpty() && SameName(lines[i].group, section) && SameName(lines[i].key, key)) {
      return i;
    }
  }
  return -1;
}

// Index after the last line of the group, or -1 when the group is missing.
int EndOfGroup(const QList<IniLine>& lines, const QString& section) {
  int end = -1;
  for (int i = 0; i < lines.size(); ++i) {
    if (SameName(lines[i].group, section)) end = i + 1;
  }
  return end;
}

// Values are kept on one line: line ends inside a value become blanks.
QString OneLine(const QString& value) {
  QString v = value;
  v.replace('\r', ' ').replace('\n', ' ');
  return v;
}

void SetValue(QList<IniLine>& lines, const QString& section, const QString& key, const QString& value) {
  const QString text = key + "=" + OneLine(value);
  const int at = FindKey(lines, section, key);
  if (at >= 0) {  // the line changes, its line end stays
    lines[at].text = text;
    lines[at].raw = text.toUtf8() + (lines[at].raw.endsWith("\r\n") ? "\r\n" : "\n");
    return;
  }
  int end = EndOfGroup(lines, section);
  if (end < 0) {
    if (!lines.isEmpty() && !lines.last().text.trimmed().isEmpty()) lines.append({QString(), lines.last().group, {}, {}, false});
    lines.append({"[" + section + "]", section, {}, {}, false});
    end = lines.size();
  } else {
    while (end > 0 && lines[end - 1].text.trimmed().isEmpty() && lines[end - 1].key.isEmpty() &&
           !IsGroupLine(lines[end - 1].text.trimmed())) {
      --end;  // keep blank lines between groups after the new key
    }
  }
  lines.insert(end, {text, section, key, {}, false});
}

bool WriteFile(const QString& path, const QList<IniLine>& lines) {
  QDir().mkpath(QFileInfo(path).absolutePath());
  QSaveFile file(path);
  // Unbuffered, so that a short write shows here and not in a flush whose error the commit
  // would not see.
  if (!file.open(QIODevice::WriteOnly | QIODevice::Unbuffered)) return false;
  QByteArray bytes;
  for (const IniLine& line : lines) bytes += line.asRead ? line.raw : line.text.toUtf8() + '\n';
  if (file.write(bytes) != bytes.size() || file.error() != QFileDevice::NoError) {
    file.cancelWriting();
    return false;
  }
  return file.commit();
}

}  // namespace

QString SettingsFilePath(const QString& application) {
  return ConfigRoot() + "/" + application + "/" + application + ".ini";
}

QString GetSetting(const QString& application, const QString& section, const QString& key,
                   const QString& defaultValue) {
  const std::optional<QList<IniLine>> lines = ReadFile(SettingsFilePath(application));
  const int at = lines ? FindKey(*lines, section, key) : -1;
  return at < 0 ? defaultValue : ValueOf((*lines)[at]);
}

void SaveSetting(const QString& application, const QString& section, const QString& key,
                 const QString& value) {
  const QString path = SettingsFilePath(application);
  std::optional<QList<IniLine>> lines = ReadFile(path);
  if (!lines) return WarnUnreadable(path);
  SetValue(*lines, section, key, value);
  if (!WriteFile(path, *lines)) WarnUnwritable(path);  // the old file is kept; the caller has nothing to do
}

}  // namespace ui
