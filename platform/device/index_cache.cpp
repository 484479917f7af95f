#include "platform/device/index_cache.h"

#include <QCryptographicHash>
#include <QDataStream>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <algorithm>
#include <filesystem>
#include <system_error>
#include <vector>

namespace dev {
namespace {

constexpr quint32 kMagic = 0x4F424958;  // "OBIX"
constexpr quint32 kVersion = 1;
constexpr qint64 kMaxPackets = 100'000'000;  // more than any movie holds: a broken count

// What identifies the file's contents: its size and modification time.
struct FileStamp {
  qint64 size = -1;
  qint64 modified = 0;  // milliseconds since the epoch
};

FileStamp StampOf(const QString& path) {
  const QFileInfo file(path);
  if (!file.exists()) return {};
  return {file.size(), file.lastModified().toMSecsSinceEpoch()};
}

QString EntryPath(const QString& path) {
  const QByteArray key = QCryptographicHash::hash(QFileInfo(path).absoluteFilePath().toUtf8(),
                                                  QCryptographicHash::Sha1).toHex();
  return IndexCacheFolder() + "/" + QString::fromLatin1(key) + ".index";
}

// FNV-1a over the packets: an entry cut short or altered is not taken for one.
quint64 Checksum(const QByteArray& bytes) {
  quint64 h = 14695981039346656037ull;
  for (char c : bytes) h = (h ^ quint8(c)) * 1099511628211ull;
  return h;
}

QByteArray PacketBytes(const std::vector<PacketInfo>& packets) {
  QByteArray bytes;
  QDataStream out(&bytes, QIODevice::WriteOnly);
  out.setVersion(QDataStream::Qt_6_0);
  for (const PacketInfo& p : packets)
    out << qint64(p.pts) << qint64(p.dts) << qint64(p.pos)
        << quint8((p.key ? 1 : 0) | (p.closedGroup ? 2 : 0)) << qint8(p.type);
  return bytes;
}

bool ReadPackets(const QByteArray& bytes, qint64 count, std::vector<PacketInfo>& packets) {
  QDataStream in(bytes);
  in.setVersion(QDataStream::Qt_6_0);
  packets.resize(size_t(count));
  for (PacketInfo& p : packets) {
    qint64 pts, dts, pos;
    quint8 flags;
    qint8 type;
    in >> pts >> dts >> pos >> flags >> type;
    p = {pts, dts, pos, (flags & 1) != 0, char(type), (flags & 2) != 0};
  }
  return in.status() == QDataStream::Ok && in.atEnd();
}

// Removes the entries used longest ago until the folder is within its size. Other players trim
// the same folder at the same time, so an entry may vanish between the listing and its use: each
// entry's time and size are read once, and an entry that is gone by then is left out.
void Trim(const QString& keep) {
  namespace fs = std::filesystem;
  struct Entry {
    fs::file_time_type used;
    std::uintmax_t size;
    fs::path path;
  };
  std::vector<Entry> entries;
  std::error_code error;
  for (fs::directory_iterator it(QFile::encodeName(IndexCacheFolder()).toStdString(), error), end; !error && it != end;
       it.increment(error)) {
    if (it->path().extension() != ".index") continue;
    std::error_code gone;
    const fs::file_time_type used = fs::last_write_time(it->path(), gone);
    const std::uintmax_t size = gone ? 0 : fs::file_size(it->path(), gone);
    if (!gone) entries.push_back({used, size, it->path()});
  }
  std::sort(entries.begin(), entries.end(), [](const Entry& a, const Entry& b) {
    return a.used != b.used ? a.used > b.used : a.path < b.path;  // newest first
  });
  const fs::path kept = QFile::encodeName(keep).toStdString();
  std::uintmax_t total = 0;
  for (const Entry& e : entries) {
    total += e.size;
    std::error_code ignored;
    if (total > std::uintmax_t(kIndexCacheBytes) && e.path != kept) fs::remove(e.path, ignored);
  }
}

}  // namespace

QString IndexCacheFolder() {
  QString base = qEnvironmentVariable("XDG_CACHE_HOME");
  if (base.isEmpty() || !QDir::isAbsolutePath(base)) base = QDir::homePath() + "/.cache";
  return base + "/orbelle";
}

bool LoadIndex(const QString& path, CachedIndex& out) {
  const FileStamp stamp = StampOf(path);
  if (stamp.size < 0) return false;
  const QString entry = EntryPath(path);
  QFile f(entry);
  if (!f.open(QIODevice::ReadOnly)) return false;
  QDataStream in(&f);
  in.setVersion(QDataStream::Qt_6_0);
  quint32 magic = 0, version = 0;
  QString name;
  qint64 size = -1, modified = 0, count = -1;
  quint8 numbering = 0;
  quint64 sum = 0;
  QByteArray packets;
  in >> magic >> version;
  if (magic == kMagic && version == kVersion) in >> name >> size >> modified >> numbering >> count >> packets >> sum;
  const bool fits = in.status() == QDataStream::Ok && magic == kMagic && version == kVersion &&
                    name == QFileInfo(path).absoluteFilePath() && size == stamp.size &&
                    modified == stamp.modified && numbering <= quint8(Numbering::kTimestampSet) &&
                    count > 0 && count <= kMaxPackets && Checksum(packets) == sum &&
                    ReadPackets(packets, count, out.packets);
  f.close();
  if (!fits) {  // another file now, or a broken entry
    out.packets.clear();
    QFile::remove(entry);
    return false;
  }
  out.numbering = Numbering(numbering);
  // Used now: the last to go when the folder is trimmed.
  if (f.open(QIODevice::ReadWrite)) f.setFileTime(QDateTime::currentDateTime(), QFileDevice::FileModificationTime);
  return true;
}

void ForgetIndex(const QString& path) { QFile::remove(EntryPath(path)); }

void SaveIndex(const QString& path, const CachedIndex& index) {
  const FileStamp stamp = StampOf(path);
  if (stamp.size < 0 || index.packets.empty()) return;
  if (!QDir().mkpath(IndexCacheFolder())) return;
  QFile::setPermissions(IndexCacheFolder(), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
  const QString entry = EntryPath(path);
  QSaveFile f(entry);  // written whole or not at all
  if (!f.open(QIODevice::WriteOnly)) return;
  const QByteArray packets = PacketBytes(index.packets);
  QDataStream out(&f);
  out.setVersion(QDataStream::Qt_6_0);
  out << kMagic << kVersion << QFileInfo(path).absoluteFilePath() << stamp.size << stamp.modified
      << quint8(index.numbering) << qint64(index.packets.size()) << packets << Checksum(packets);
  if (out.status() != QDataStream::Ok || !f.commit()) return;
  Trim(entry);
}

}  // namespace dev
