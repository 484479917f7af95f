// The movie device against the faults of a desktop, each made for real: the file cut short while
// it plays (a pulled drive, a failed download), index cache entries cut short, overwritten with
// random bytes or written by a later version, a cache folder that cannot be written and a cache
// on a full disk. The frames shown are always the right ones.
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <random>
#include <sys/mount.h>

#include "device/index_cache.h"
#include "device/media_probe.h"
#include "tests/device/device_fixture.h"
#include "tests/support/small_disk.h"

namespace devtest {
namespace {

QByteArray ReadAll(const QString& path) {
  QFile f(path);
  return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

void WriteAll(const QString& path, const QByteArray& bytes) {
  QFile f(path);
  ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate)) << path.toStdString();
  ASSERT_EQ(f.write(bytes), bytes.size());
}

struct Counts {
  int fromCache, wholeScans;
  static Counts Now() {
    const dev::IndexCounters& c = dev::IndexCounts();
    return {c.fromCache, c.wholeScans};
  }
};

class MovieFaults : public DeviceTest {
 protected:
  void SetUp() override {
    DeviceTest::SetUp();
    previousCache_ = qgetenv("XDG_CACHE_HOME");
    qputenv("XDG_CACHE_HOME", dir_.filePath("cache").toUtf8());
  }
  void TearDown() override {
    DeviceTest::TearDown();
    qputenv("XDG_CACHE_HOME", previousCache_);
  }
  QString Make(const QString& name, moviegen::Spec spec) {
    spec.path = dir_.filePath(name);
    QString error;
    EXPECT_TRUE(moviegen::MakeMovie(spec, &error)) << error.toStdString();
    return spec.path;
  }
  // A transport stream, whose frames are counted by a scan (so that it has a cache entry).
  QString MakeScanned(const QString& name, int frames) {
    moviegen::Spec s;
    s.container = "ts", s.codec = "mpeg2video", s.frames = frames, s.gop = 15, s.bframes = 2;
    return Make(name, s);
  }
  // Opens, checks the length and the pictures of the last, a middle and the first frame, closes;
  // gives (opens from the cache, whole scans) it took.
  std::pair<int, int> OpenAndCheck(const QString& path, int frames) {
    const Counts before = Counts::Now();
    Open(path);
    EXPECT_EQ(Number("length"), frames);
    for (int n : {frames - 1, frames / 2, 0}) {
      EXPECT_EQ(Send(QStringLiteral("seek MovieFile wait to %1").arg(n)), 0u) << n;
      EXPECT_EQ(Picture(), n) << "frame " << n;
    }
    Send("close MovieFile");
    const Counts after = Counts::Now();
    return {after.fromCache - before.fromCache, after.wholeScans - before.wholeScans};
  }
  QString OnlyEntry() {
    const QStringList entries = QDir(dev::IndexCacheFolder()).entryList({"*.index"}, QDir::Files);
    EXPECT_EQ(entries.size(), 1);
    return entries.isEmpty() ? QString() : dev::IndexCacheFolder() + "/" + entries[0];
  }
  QTemporaryDir dir_;
  QByteArray previousCache_;
};

// The file is cut to half while it plays: play ends at the last frame that can be read, the
// position stays within the length, the device answers throughout, and the movie closes and opens
// again at its new length.
TEST_F(MovieFaults, AMovieCutShortWhileItPlaysStopsAtItsLastReadableFrame) {
  moviegen::Spec s;
  s.frames = 100, s.audio = true;  // 4 s
  const QString path = Make("cut.avi", s);
  const qint64 size = QFileInfo(path).size();
  Open(path);
  const int length = Number("length");
  ASSERT_EQ(length, 100);
  ASSERT_EQ(Send("play MovieFile"), 0u);
  Pump(300);
  ASSERT_EQ(Ask("status MovieFile mode"), "playing");
  ASSERT_TRUE(QFile::resize(path, size / 2));

  QElapsedTimer clock;
  clock.start();
  int last = -1;
  while (clock.elapsed() < 15000 && Ask("status MovieFile mode") == "playing") {
    const int position = Number("position");
    EXPECT_GE(position, 0);
    EXPECT_LE(position, length);
    last = position;
    Pump(20);
  }
  EXPECT_NE(Ask("status MovieFile mode"), "playing") << "play went on past the cut for 15 s";
  const int position = Number("position");
  EXPECT_GE(position, last);
  EXPECT_LE(position, Number("length"));
  // The picture on show is the frame at the position, a frame that could be read.
  const int shown = Picture();
  EXPECT_GE(shown, 0) << "an unreadable picture";
  EXPECT_LT(shown, length);
  // The device keeps answering and moving within what is left.
  EXPECT_EQ(Send("seek MovieFile wait to 5"), 0u);
  EXPECT_EQ(Picture(), 5);
  EXPECT_EQ(Send("close MovieFile"), 0u);

  // Opened again, it has the frames that are left, each the right one.
  Open(path);
  const int left = Number("length");
  EXPECT_GT(left, 10);
  EXPECT_LT(left, length);
  EXPECT_EQ(Send(QStringLiteral("seek MovieFile wait to %1").arg(left - 1)), 0u);
  const int lastLeft = Picture();
  EXPECT_TRUE(lastLeft == left - 1) << "the last frame shows " << lastLeft << " of " << left;
  EXPECT_EQ(Send("close MovieFile"), 0u);
}

// Damaged entries of every kind are ignored and the file scanned again; the pictures are right
// and the entry is written anew.
TEST_F(MovieFaults, DamagedIndexCacheEntriesAreIgnoredAndRebuilt) {
  const QString path = MakeScanned("cached.ts", 60);
  ASSERT_EQ(OpenAndCheck(path, 60), std::pair(0, 1)) << "first open: scanned";
  ASSERT_EQ(OpenAndCheck(path, 60), std::pair(1, 0)) << "second open: from the cache";
  const QString entry = OnlyEntry();
  const QByteArray good = ReadAll(entry);
  ASSERT_GT(good.size(), 64);

  std::mt19937 random(24);
  QByteArray noise(good.size(), '\0');
  for (char& c : noise) c = char(random());
  // A header and a name that fit the file, its packets random bytes (the checksum at the end too).
  const QByteArray name = QFileInfo(path).absoluteFilePath().toUtf8();
  const qsizetype packetsAt = good.indexOf(name) + name.size();
  ASSERT_GT(packetsAt, name.size()) << "the entry names its file";
  QByteArray noiseAfterHeader = good;
  for (qsizetype i = packetsAt; i < noiseAfterHeader.size(); ++i) noiseAfterHeader[i] = char(random());
  QByteArray future = good;  // a later layout: the version after the magic word
  future[4] = char(quint8(future[4]) + 1);
  QByteArray farFuture = good;
  farFuture[7] = char(0x7f);

  const struct {
    const char* kind;
    QByteArray bytes;
  } damaged[] = {
      {"cut to a half", good.left(good.size() / 2)},
      {"cut by one byte", good.left(good.size() - 1)},
      {"only its header", good.left(16)},
      {"empty", QByteArray()},
      {"random bytes of its size", noise},
      {"random packets behind its header", noiseAfterHeader},
      {"the next version", future},
      {"a far later version", farFuture},
      {"grown by a byte", good + '\0'},
  };
  for (const auto& d : damaged) {
    SCOPED_TRACE(d.kind);
    WriteAll(entry, d.bytes);
    EXPECT_EQ(OpenAndCheck(path, 60), std::pair(0, 1)) << "scanned again";
    EXPECT_EQ(ReadAll(entry), good) << "written anew";
  }
}

// A cache folder that cannot be made or written: the movie opens as with no cache at all, every
// time, with the right frames.
TEST_F(MovieFaults, AnUnwritableCacheFolderOpensAsWithoutACache) {
  const QString path = MakeScanned("nocache.ts", 45);
  // The cache's folder taken by a plain file.
  QDir().mkpath(dir_.filePath("cache"));
  WriteAll(dev::IndexCacheFolder(), "a file where the folder should be");
  for (int i = 0; i < 2; ++i) EXPECT_EQ(OpenAndCheck(path, 45), std::pair(0, 1));
  EXPECT_EQ(ReadAll(dev::IndexCacheFolder()), "a file where the folder should be");
  QFile::remove(dev::IndexCacheFolder());

  // The cache on a file system mounted read-only.
  orb::testing::SmallDisk disk;
  if (!disk.Mounted()) GTEST_SKIP() << "cannot mount a file system here: " << disk.WhyNot();
  ASSERT_TRUE(QDir().mkpath(disk.FilePath("orbelle")));
  ASSERT_EQ(::mount(nullptr, QFile::encodeName(disk.Path()).constData(), nullptr, MS_REMOUNT | MS_RDONLY, nullptr), 0);
  qputenv("XDG_CACHE_HOME", disk.Path().toUtf8());
  for (int i = 0; i < 2; ++i) EXPECT_EQ(OpenAndCheck(path, 45), std::pair(0, 1));
  EXPECT_TRUE(QDir(disk.FilePath("orbelle")).isEmpty());
}

// The cache on a full disk: no entry, or only a whole one, is left; opens scan and show the right
// frames; once there is room again the entry is written and used.
TEST_F(MovieFaults, AFullDiskUnderTheCacheLeavesNoBrokenEntry) {
  orb::testing::SmallDisk disk(256);
  if (!disk.Mounted()) GTEST_SKIP() << "cannot mount a file system here: " << disk.WhyNot();
  const QString path = MakeScanned("full.ts", 45);
  qputenv("XDG_CACHE_HOME", disk.Path().toUtf8());
  ASSERT_TRUE(QDir().mkpath(disk.FilePath("orbelle")));
  ASSERT_TRUE(disk.Fill());
  for (int i = 0; i < 2; ++i) EXPECT_EQ(OpenAndCheck(path, 45), std::pair(0, 1));
  EXPECT_EQ(QDir(disk.FilePath("orbelle")).entryList(QDir::Files | QDir::Hidden), QStringList())
      << "a part-written entry was left";
  disk.Empty();
  EXPECT_EQ(OpenAndCheck(path, 45), std::pair(0, 1));
  EXPECT_EQ(OpenAndCheck(path, 45), std::pair(1, 0));
}

}  // namespace
}  // namespace devtest
