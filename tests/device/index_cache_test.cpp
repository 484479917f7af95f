// The index cache's folder is shared with whatever else can write there: an entry that is a link,
// a FIFO or a huge sparse file is never followed, waited for or read whole, and two names that
// differ in any byte have entries of their own.
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/time.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <thread>
#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QtEndian>
#include <gtest/gtest.h>

#include "device/index_cache.h"
#include "platform/file_names.h"

namespace dev {
namespace {

class IndexCacheFiles : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(cache_.isValid() && movies_.isValid());
    saved_ = qgetenv("XDG_CACHE_HOME");
    hadCache_ = qEnvironmentVariableIsSet("XDG_CACHE_HOME");
    qputenv("XDG_CACHE_HOME", QFile::encodeName(cache_.path()));
  }
  void TearDown() override {
    if (hadCache_) qputenv("XDG_CACHE_HOME", saved_);
    else qunsetenv("XDG_CACHE_HOME");
  }
  // A "movie" of `size` bytes under the name's own bytes, modified at a fixed time.
  QString MakeFile(const QByteArray& name, int size = 4096) {
    const QByteArray path = QFile::encodeName(movies_.path()) + '/' + name;
    const int fd = ::open(path.constData(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    EXPECT_GE(fd, 0);
    const QByteArray bytes(size, 'm');
    EXPECT_EQ(::write(fd, bytes.constData(), bytes.size()), bytes.size());
    const timespec times[2] = {{1700000000, 0}, {1700000000, 0}};
    ::futimens(fd, times);
    ::close(fd);
    return ui::FileNameFromBytes(path);
  }
  static std::vector<PacketInfo> Packets(int n) {
    std::vector<PacketInfo> packets;
    for (int i = 0; i < n; ++i) packets.push_back({i, i, 100 + i, i % 10 == 0, 'P', false});
    return packets;
  }
  // The one entry in the cache folder (after one save).
  QString OnlyEntry() {
    const QStringList entries = QDir(IndexCacheFolder()).entryList({QStringLiteral("*.index")}, QDir::Files | QDir::System);
    EXPECT_EQ(entries.size(), 1) << entries.join(' ').toStdString();
    return entries.isEmpty() ? QString() : IndexCacheFolder() + '/' + entries.first();
  }

  QTemporaryDir cache_, movies_;
  QByteArray saved_;
  bool hadCache_ = false;
};

TEST_F(IndexCacheFiles, AnEntryThatIsADanglingLinkIsReplacedNotWrittenThrough) {
  const QString movie = MakeFile("movie.avi");
  SaveIndex(movie, Packets(5), Numbering::kTimestamps);
  const QString entry = OnlyEntry();
  ASSERT_FALSE(entry.isEmpty());
  const QString target = movies_.filePath(QStringLiteral("planted"));
  ASSERT_TRUE(QFile::remove(entry));
  ASSERT_EQ(::symlink(QFile::encodeName(target).constData(), QFile::encodeName(entry).constData()), 0);

  CachedIndex loaded;
  EXPECT_FALSE(LoadIndex(movie, loaded));  // a link is not an entry
  SaveIndex(movie, Packets(7), Numbering::kTimestamps);
  EXPECT_FALSE(QFileInfo::exists(target));  // nothing appeared where the link pointed
  struct stat st = {};
  ASSERT_EQ(::lstat(QFile::encodeName(entry).constData(), &st), 0);
  EXPECT_TRUE(S_ISREG(st.st_mode));
  ASSERT_TRUE(LoadIndex(movie, loaded));
  EXPECT_EQ(loaded.packets.size(), 7u);
}

TEST_F(IndexCacheFiles, AnEntryThatLinksToAnotherFilesEntryIsNotRead) {
  const QString one = MakeFile("one.avi");
  const QString two = MakeFile("two.avi");
  SaveIndex(one, Packets(5), Numbering::kTimestamps);
  const QString oneEntry = OnlyEntry();
  SaveIndex(two, Packets(9), Numbering::kTimestamps);
  QString twoEntry;
  for (const QString& e : QDir(IndexCacheFolder()).entryList({QStringLiteral("*.index")}))
    if (IndexCacheFolder() + '/' + e != oneEntry) twoEntry = IndexCacheFolder() + '/' + e;
  ASSERT_FALSE(twoEntry.isEmpty());
  // two's entry replaced by a link to a copy of one's, outside the cache folder
  const QString outside = movies_.filePath(QStringLiteral("outside.index"));
  ASSERT_TRUE(QFile::copy(oneEntry, outside));
  ASSERT_TRUE(QFile::remove(twoEntry));
  ASSERT_EQ(::symlink(QFile::encodeName(outside).constData(), QFile::encodeName(twoEntry).constData()), 0);
  CachedIndex loaded;
  EXPECT_FALSE(LoadIndex(two, loaded));
  EXPECT_TRUE(QFileInfo::exists(outside));  // the link went, not what it named
}

TEST_F(IndexCacheFiles, AnEntryThatIsAFifoIsNotWaitedFor) {
  const QString movie = MakeFile("movie.avi");
  SaveIndex(movie, Packets(5), Numbering::kTimestamps);
  const QString entry = OnlyEntry();
  ASSERT_TRUE(QFile::remove(entry));
  ASSERT_EQ(::mkfifo(QFile::encodeName(entry).constData(), 0600), 0);

  std::atomic<int> result{-1};
  std::thread load([&] {
    CachedIndex loaded;
    result = LoadIndex(movie, loaded) ? 1 : 0;
  });
  const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  while (result < 0 && std::chrono::steady_clock::now() < until) std::this_thread::sleep_for(std::chrono::milliseconds(5));
  const bool hung = result < 0;
  if (hung) {  // let a load that waits for a writer go: a writer that writes nothing
    const int fd = ::open(QFile::encodeName(entry).constData(), O_WRONLY | O_NONBLOCK);
    if (fd >= 0) ::close(fd);
  }
  load.join();
  EXPECT_FALSE(hung) << "the load waited on the FIFO";
  EXPECT_EQ(result, 0);
}

// A sparse entry of a gigabyte with a header that fits the movie's name and stamp but counts more
// packets than the movie has bytes: refused from its header, never read (the peak memory of the
// process stays far below the entry's size).
TEST_F(IndexCacheFiles, AHugeSparseEntryIsRefusedFromItsHeaderWithoutBeingRead) {
  const QString movie = MakeFile("movie.avi");
  SaveIndex(movie, Packets(5), Numbering::kTimestamps);
  const QString entry = OnlyEntry();
  QFile f(entry);
  ASSERT_TRUE(f.open(QIODevice::ReadWrite));
  QByteArray head = f.read(40);
  ASSERT_EQ(head.size(), 40);
  const qint64 name = qFromLittleEndian<quint32>(head.constData() + 36);
  const qint64 count = 40'000'000;  // 1.04 GB of packets
  qToLittleEndian<qint64>(count, head.data() + 24);
  ASSERT_TRUE(f.seek(0));
  ASSERT_EQ(f.write(head), 40);
  ASSERT_TRUE(f.resize(40 + name + count * 26 + 8));
  f.close();

  rusage before = {}, after = {};
  getrusage(RUSAGE_SELF, &before);
  CachedIndex loaded;
  EXPECT_FALSE(LoadIndex(movie, loaded));
  getrusage(RUSAGE_SELF, &after);
  EXPECT_LT(after.ru_maxrss - before.ru_maxrss, 256 * 1024) << "kB more at the peak";
  EXPECT_FALSE(QFileInfo::exists(entry));  // a broken entry is removed
}

// Names that differ only in bytes that are not UTF-8 ("\xff" and "\xfe") have entries of their
// own: the second file never answers the first one's packets.
TEST_F(IndexCacheFiles, NamesThatDifferInBytesThatAreNotUtf8HaveEntriesOfTheirOwn) {
  const QString first = MakeFile("movie \xff.avi");
  const QString second = MakeFile("movie \xfe.avi");
  SaveIndex(first, Packets(5), Numbering::kTimestamps);
  CachedIndex loaded;
  EXPECT_FALSE(LoadIndex(second, loaded));
  SaveIndex(second, Packets(8), Numbering::kTimestamps);
  ASSERT_TRUE(LoadIndex(first, loaded));
  EXPECT_EQ(loaded.packets.size(), 5u);
  ASSERT_TRUE(LoadIndex(second, loaded));
  EXPECT_EQ(loaded.packets.size(), 8u);
}

// What a well-behaved entry does stays: saved, loaded with its packets and numbering.
TEST_F(IndexCacheFiles, ARegularEntryLoadsWithItsPackets) {
  const QString movie = MakeFile("plain.avi");
  SaveIndex(movie, Packets(12), Numbering::kCounted);
  CachedIndex loaded;
  ASSERT_TRUE(LoadIndex(movie, loaded));
  ASSERT_EQ(loaded.packets.size(), 12u);
  EXPECT_EQ(loaded.numbering, Numbering::kCounted);
  EXPECT_EQ(loaded.packets[3].pos, 103);
  EXPECT_TRUE(loaded.packets[10].key);
}

}  // namespace
}  // namespace dev
