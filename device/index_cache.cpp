#include "device/index_cache.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QCryptographicHash>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QtEndian>
#include <algorithm>
#include <bit>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <system_error>
#include <vector>

#include "platform/file_names.h"

namespace dev {
namespace {

// An entry is one regular file of the cache folder (never a link, a FIFO or a device). Its header
// is read first and must fit the movie file as it is; only then is the entry, whose size the
// header fixes, read whole and checked before anything in it is used:
//   header (kHeaderBytes): "OBIX", the layout's version, the file's size and modification time,
//     the packet count, the numbering, the length of the file's name;
//   the file's absolute path (its own bytes, UTF-8 or not; the entry's name is their hash);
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
constexpr qint64 kFreePackets = 1 << 20;  // an entry may hold this many packets for any file

// What identifies the file's contents: its size and modification time.
struct FileStamp {
  qint64 size = -1;
  qint64 modified = 0;  // milliseconds since the epoch
};

// Looked up by the name's own bytes (UTF-8 or not).
FileStamp StampOf(const QString& path) {
  struct stat file = {};
  if (::stat(ui::FileNameBytes(path).constData(), &file) != 0 || !S_ISREG(file.st_mode)) return {};
  return {qint64(file.st_size), qint64(file.st_mtim.tv_sec) * 1000 + file.st_mtim.tv_nsec / 1000000};
}

// The file's absolute path as bytes: what an entry is named by and holds. Two names that differ
// in any byte (also in bytes that are not UTF-8) have two entries.
QByteArray NameKey(const QString& path) {
  return ui::FileNameBytes(QFileInfo(path).absoluteFilePath());
}

QString EntryPath(const QString& path) {
  const QByteArray key = QCryptographicHash::hash(NameKey(path), QCryptographicHash::Sha1).toHex();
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

// The entry's size when its header fits the file as it is, else -1. An entry holds at most one
// packet for each byte of its file (or kFreePackets, whatever the file), so that a header cannot
// make an open read much more than the movie itself would.
qint64 EntryBytesFor(const char* header, const QByteArray& name, const FileStamp& stamp) {
  const qint64 count = Get<qint64>(header + 24);
  const quint32 numbering = Get<quint32>(header + 32);
  const qint64 nameBytes = Get<quint32>(header + 36);
  if (std::memcmp(header, kMagic, 4) != 0 || Get<quint32>(header + 4) != kVersion ||
      Get<qint64>(header + 8) != stamp.size || Get<qint64>(header + 16) != stamp.modified || count <= 0 ||
      count > kMaxPackets || count > std::max(stamp.size, kFreePackets) ||
      numbering > quint32(Numbering::kTimestampSet) || nameBytes != name.size())
    return -1;
  return kHeaderBytes + nameBytes + count * kPacketBytes + kSumBytes;
}

// The entry's packets when it is whole and belongs to the file as it is.
bool ReadEntry(const QByteArray& bytes, const QByteArray& name, const FileStamp& stamp, CachedIndex& out) {
  const qint64 n = bytes.size();
  if (n < kHeaderBytes + kSumBytes) return false;
  const char* at = bytes.constData();
  const qint64 count = Get<qint64>(at + 24);
  const quint32 numbering = Get<quint32>(at + 32);
  const qint64 nameBytes = Get<quint32>(at + 36);
  if (EntryBytesFor(at, name, stamp) != n ||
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

// Reads exactly `n` bytes at `offset`; false on an error or an early end.
bool ReadAt(int fd, char* to, qint64 n, qint64 offset) {
  while (n > 0) {
    const ssize_t got = ::pread(fd, to, size_t(n), off_t(offset));
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0) return false;
    to += got, n -= got, offset += got;
  }
  return true;
}

// Why an entry cannot be used: it is not there, or it is there but not one (then it is removed).
enum class EntryRead { kMissing, kBroken, kRead };

// The entry at `entry`, read only when it is a regular file whose header fits the movie file as
// it is and whose size is what the header says. A link, a FIFO or a device in its place is never
// followed, waited for or read.
EntryRead ReadEntryFile(const QString& entry, const QByteArray& name, const FileStamp& stamp, CachedIndex& out) {
  const int fd = ::open(QFile::encodeName(entry).constData(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return errno == ENOENT ? EntryRead::kMissing : EntryRead::kBroken;
  struct stat file = {};
  bool read = false;
  if (::fstat(fd, &file) == 0 && S_ISREG(file.st_mode) && file.st_size >= kHeaderBytes) {
    char header[kHeaderBytes];
    const qint64 size = ReadAt(fd, header, kHeaderBytes, 0) ? EntryBytesFor(header, name, stamp) : -1;
    if (size == qint64(file.st_size)) {
      QByteArray bytes(size, Qt::Uninitialized);
      read = ReadAt(fd, bytes.data(), size, 0) && ReadEntry(bytes, name, stamp, out);
    }
  }
  ::close(fd);
  return read ? EntryRead::kRead : EntryRead::kBroken;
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
  const EntryRead read = ReadEntryFile(entry, NameKey(path), stamp, out);
  if (read != EntryRead::kRead) {  // none, another file now, an older layout, or a broken entry
    out.packets.clear();
    if (read == EntryRead::kBroken) QFile::remove(entry);  // a link itself, never what it names
    return false;
  }
  // Used now: the last to go when the folder is trimmed (the entry itself, not through a link).
  const timespec now[2] = {{0, UTIME_OMIT}, {0, UTIME_NOW}};
  ::utimensat(AT_FDCWD, QFile::encodeName(entry).constData(), now, AT_SYMLINK_NOFOLLOW);
  return true;
}

void ForgetIndex(const QString& path) { QFile::remove(EntryPath(path)); }

void SaveIndex(const QString& path, const std::vector<PacketInfo>& packets, Numbering numbering) {
  const FileStamp stamp = StampOf(path);
  if (stamp.size < 0 || packets.empty() || qint64(packets.size()) > kMaxPackets) return;
  const QByteArray name = NameKey(path);
  if (name.size() > kMaxNameBytes) return;
  if (!QDir().mkpath(IndexCacheFolder())) return;
  QFile::setPermissions(IndexCacheFolder(), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
  const QString entry = EntryPath(path);
  // Written whole into a new file of its own, then renamed over the entry's name: whatever stands
  // there (a link included) is replaced, never written through.
  QByteArray temporary = QFile::encodeName(entry) + ".XXXXXX";
  const int fd = ::mkostemp(temporary.data(), O_CLOEXEC);
  if (fd < 0) return;
  const QByteArray bytes = EntryBytes(name, stamp, packets, numbering);
  bool written = true;
  for (qint64 at = 0; written && at < bytes.size();) {
    const ssize_t n = ::write(fd, bytes.constData() + at, size_t(bytes.size() - at));
    if (n < 0 && errno == EINTR) continue;
    written = n > 0;
    at += n > 0 ? n : 0;
  }
  written = ::close(fd) == 0 && written;
  if (!written || ::rename(temporary.constData(), QFile::encodeName(entry).constData()) != 0) {
    ::unlink(temporary.constData());
    return;
  }
  Trim(entry);
}

}  // namespace dev
