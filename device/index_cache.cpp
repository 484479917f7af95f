#include "device/index_cache.h"

#include <QCryptographicHash>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QtEndian>
#include <algorithm>
#include <bit>
#include <cstring>
#include <filesystem>
#include <system_error>
#include <vector>

namespace dev {
namespace {

// An entry is one block, read whole and checked before anything in it is used:
//   header (kHeaderBytes): "OBIX", the layout's version, the file's size and modification time,
//     the packet count, the numbering, the length of the file's name;
//   the file's absolute path (UTF-8);
//   the packets, kPacketBytes each: pts, dts, pos (64-bit), flags (key 1, closed group 2), type;
//   a checksum of everything before it (64-bit).
// Every number is little-endian. An entry of another version (the first one was written through
// QDataStream) is taken for a stale one: it is ignored and the next scan writes it anew.
constexpr char kMagic[4] = {'O', 'B', 'I', 'X'};
constexpr quint32 kVersion = 2;
constexpr qint64 kHeaderBytes = 40;
constexpr qint64 kPacketBytes = 26;
constexpr qint64 kSumBytes = 8;
constexpr qint64 kMaxPackets = 100'000'000;  // more than any movie holds: a broken count
constexpr qint64 kMaxNameBytes = 1 << 16;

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

template <typename T>
T Get(const char* at) {
  return qFromLittleEndian<T>(at);
}

template <typename T>
void Put(char* at, T value) {
  qToLittleEndian<T>(value, at);
}

// An entry cut short or altered is not taken for one. Four lanes of 64-bit words, each step a
// bijection of its lane and of its word, so that any one word or byte changed changes the sum;
// a few gigabytes a second, so that a big entry costs no more to check than to read.
quint64 Checksum(const char* data, qint64 n) {
  constexpr quint64 kPrime1 = 0x9E3779B185EBCA87ull, kPrime2 = 0xC2B2AE3D27D4EB4Full;
  quint64 lane[4] = {kPrime1, kPrime2, ~kPrime1, ~kPrime2};
  qint64 i = 0;
  for (; i + 32 <= n; i += 32)
    for (int k = 0; k < 4; ++k)
      lane[k] = std::rotl(lane[k] + Get<quint64>(data + i + 8 * k) * kPrime2, 31) * kPrime1;
  quint64 h = quint64(n);
  for (const quint64 l : lane) h = std::rotl(h ^ l, 27) * kPrime1 + kPrime2;
  for (; i < n; ++i) h = (h ^ quint8(data[i])) * 1099511628211ull;
  return h ^ (h >> 29);
}

QByteArray EntryBytes(const QByteArray& name, const FileStamp& stamp, const std::vector<PacketInfo>& packets,
                      Numbering numbering) {
  const qint64 count = qint64(packets.size());
  QByteArray bytes(kHeaderBytes + name.size() + count * kPacketBytes + kSumBytes, Qt::Uninitialized);
  char* at = bytes.data();
  std::memset(at, 0, kHeaderBytes);
  std::memcpy(at, kMagic, 4);
  Put<quint32>(at + 4, kVersion);
  Put<qint64>(at + 8, stamp.size);
  Put<qint64>(at + 16, stamp.modified);
  Put<qint64>(at + 24, count);
  Put<quint32>(at + 32, quint32(numbering));
  Put<quint32>(at + 36, quint32(name.size()));
  at += kHeaderBytes;
  std::memcpy(at, name.constData(), size_t(name.size()));
  at += name.size();
  for (const PacketInfo& p : packets) {
    Put<qint64>(at, p.pts);
    Put<qint64>(at + 8, p.dts);
    Put<qint64>(at + 16, p.pos);
    at[24] = char((p.key ? 1 : 0) | (p.closedGroup ? 2 : 0));
    at[25] = p.type;
    at += kPacketBytes;
  }
  Put<quint64>(at, Checksum(bytes.constData(), at - bytes.constData()));
  return bytes;
}

// The entry's packets when it is whole and belongs to the file as it is.
bool ReadEntry(const QByteArray& bytes, const QByteArray& name, const FileStamp& stamp, CachedIndex& out) {
  const qint64 n = bytes.size();
  if (n < kHeaderBytes + kSumBytes) return false;
  const char* at = bytes.constData();
  const qint64 count = Get<qint64>(at + 24);
  const quint32 numbering = Get<quint32>(at + 32);
  const qint64 nameBytes = Get<quint32>(at + 36);
  if (std::memcmp(at, kMagic, 4) != 0 || Get<quint32>(at + 4) != kVersion || Get<qint64>(at + 8) != stamp.size ||
      Get<qint64>(at + 16) != stamp.modified || count <= 0 || count > kMaxPackets ||
      numbering > quint32(Numbering::kTimestampSet) || nameBytes > kMaxNameBytes ||
      n != kHeaderBytes + nameBytes + count * kPacketBytes + kSumBytes ||
      QByteArrayView(at + kHeaderBytes, nameBytes) != QByteArrayView(name) ||
      Get<quint64>(at + n - kSumBytes) != Checksum(at, n - kSumBytes))
    return false;
  out.packets.resize(size_t(count));
  const char* p = at + kHeaderBytes + nameBytes;
  for (PacketInfo& packet : out.packets) {
    packet = {Get<qint64>(p), Get<qint64>(p + 8), Get<qint64>(p + 16), (p[24] & 1) != 0, p[25], (p[24] & 2) != 0};
    p += kPacketBytes;
  }
  out.numbering = Numbering(numbering);
  return true;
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
  // One read of the whole entry (bounded: a count past kMaxPackets is a broken entry anyway).
  const qint64 bytes = f.size();
  const bool fits = bytes <= kHeaderBytes + kMaxNameBytes + kMaxPackets * kPacketBytes + kSumBytes &&
                    ReadEntry(f.read(bytes), QFileInfo(path).absoluteFilePath().toUtf8(), stamp, out);
  f.close();
  if (!fits) {  // another file now, an older layout, or a broken entry
    out.packets.clear();
    QFile::remove(entry);
    return false;
  }
  // Used now: the last to go when the folder is trimmed.
  if (f.open(QIODevice::ReadWrite)) f.setFileTime(QDateTime::currentDateTime(), QFileDevice::FileModificationTime);
  return true;
}

void ForgetIndex(const QString& path) { QFile::remove(EntryPath(path)); }

void SaveIndex(const QString& path, const std::vector<PacketInfo>& packets, Numbering numbering) {
  const FileStamp stamp = StampOf(path);
  if (stamp.size < 0 || packets.empty() || qint64(packets.size()) > kMaxPackets) return;
  const QByteArray name = QFileInfo(path).absoluteFilePath().toUtf8();
  if (name.size() > kMaxNameBytes) return;
  if (!QDir().mkpath(IndexCacheFolder())) return;
  QFile::setPermissions(IndexCacheFolder(), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
  const QString entry = EntryPath(path);
  QSaveFile f(entry);  // written whole or not at all
  // Unbuffered, so that a disk that is full fails the write here: a buffered write would fail only
  // in the commit's flush, whose error the commit does not see, and leave a cut entry in place.
  if (!f.open(QIODevice::WriteOnly | QIODevice::Unbuffered)) return;
  const QByteArray bytes = EntryBytes(name, stamp, packets, numbering);
  if (f.write(bytes) != bytes.size() || !f.commit()) return;
  Trim(entry);
}

}  // namespace dev
