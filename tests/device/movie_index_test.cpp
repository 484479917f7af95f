// Frame numbering on the movies that real recordings are: transport streams joined end to end or
// damaged, program streams cut in the middle, variable frame rate. Frame n must be the n-th
// picture FFmpeg itself shows when it decodes the file from its start (moviegen::ProbeMovie).
// Big files open from their ends and are read in the background; the index cache keeps what was
// read.
#include <QDataStream>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <chrono>
#include <random>
#include <thread>
#include <tuple>
#include <vector>

#include "tests/device/device_fixture.h"
#include "device/index_cache.h"
#include "device/media_probe.h"
#include "mci/errors.h"

namespace devtest {
namespace {

QString MakeIn(const QString& folder, const QString& name, moviegen::Spec spec) {
  spec.path = folder + "/" + name;
  QString error;
  if (!moviegen::MakeMovie(spec, &error)) ADD_FAILURE() << name.toStdString() << ": " << error.toStdString();
  return spec.path;
}

QByteArray ReadAll(const QString& path) {
  QFile f(path);
  return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

QString WriteAll(const QString& path, const QByteArray& bytes) {
  QFile f(path);
  EXPECT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate)) << path.toStdString();
  f.write(bytes);
  return path;
}

// Runs the ffmpeg command; false (with its output in the failure) when it fails.
bool RunFfmpeg(const QStringList& args) {
  QProcess p;
  p.start("ffmpeg", QStringList{"-v", "error", "-y"} + args);
  if (!p.waitForFinished(120000) || p.exitCode() != 0) {
    ADD_FAILURE() << "ffmpeg " << args.join(' ').toStdString() << ": " << p.readAll().toStdString();
    return false;
  }
  return true;
}

class IndexTest : public DeviceTest {
 protected:
  // Each test has an index cache of its own.
  void SetUp() override {
    DeviceTest::SetUp();
    previousCache_ = qgetenv("XDG_CACHE_HOME");
    qputenv("XDG_CACHE_HOME", dir_.filePath("cache").toUtf8());
  }
  void TearDown() override {
    DeviceTest::TearDown();
    qputenv("XDG_CACHE_HOME", previousCache_);
  }
  // Opens `path` and checks that its length is what FFmpeg shows and that seeks to `frames`
  // (all of them when empty) show FFmpeg's picture for them.
  void ExpectFramesAsFfmpegShows(const QString& path, QList<int> frames = {}) {
    Send("close MovieFile");
    const moviegen::Probe probe = moviegen::ProbeMovie(path);
    ASSERT_FALSE(probe.frameNumbers.isEmpty()) << probe.error.toStdString();
    Open(path);
    EXPECT_EQ(Number("length"), probe.frameNumbers.size());
    EXPECT_EQ(Picture(), probe.frameNumbers[0]) << "the first picture FFmpeg shows is frame 0";
    if (frames.isEmpty())  // every frame, backward from the end (each step back is a seek)
      for (int n = int(probe.frameNumbers.size()) - 1; n >= 0; --n) frames << n;
    for (int n : frames) {
      ASSERT_LT(n, probe.frameNumbers.size());
      if (probe.frameNumbers[n] < 0) continue;  // FFmpeg's own picture is unreadable
      ASSERT_EQ(Send(QStringLiteral("seek MovieFile wait to %1").arg(n)), 0u)
          << n << ": " << interpreter_.ErrorText(0).toStdString();
      EXPECT_EQ(Picture(), probe.frameNumbers[n]) << "frame " << n;
    }
    Send("close MovieFile");
  }
  QTemporaryDir dir_;
  QByteArray previousCache_;
};

TEST_F(IndexTest, TwoTransportStreamsJoinedSeekExactlyInBothHalves) {
  // The second recording's clock starts again where the first one's did.
  for (const char* codec : {"mpeg2video", "h264"}) {
    SCOPED_TRACE(codec);
    moviegen::Spec s;
    s.container = "ts", s.codec = codec, s.frames = 60, s.gop = 15, s.bframes = 2, s.audio = true;
    const QString a = MakeIn(dir_.path(), QStringLiteral("a-%1.ts").arg(codec), s);
    s.firstNumber = 60;
    const QString b = MakeIn(dir_.path(), QStringLiteral("b-%1.ts").arg(codec), s);
    const QString joined =
        WriteAll(dir_.filePath(QStringLiteral("joined-%1.ts").arg(codec)), ReadAll(a) + ReadAll(b));
    const moviegen::Probe probe = moviegen::ProbeMovie(joined);
    ASSERT_EQ(probe.frameNumbers.size(), 120) << probe.error.toStdString();
    for (int n = 0; n < 120; ++n) ASSERT_EQ(probe.frameNumbers[n], n) << "FFmpeg shows the halves in turn";
    // Backward over the join, forward over it, and far into each half.
    ExpectFramesAsFfmpegShows(joined, {61, 60, 59, 58, 44, 45, 59, 60, 119, 3, 100, 0, 75, 30});
  }
}

TEST_F(IndexTest, ADamagedStreamCostsTheDamagedFramesNotTheMovie) {
  moviegen::Spec s;
  s.container = "ts", s.codec = "mpeg2video", s.frames = 150, s.gop = 15, s.bframes = 2;
  s.width = 176, s.height = 144;
  QByteArray bytes = ReadAll(MakeIn(dir_.path(), "whole.ts", s));
  std::mt19937 random(3);
  for (int i = bytes.size() * 2 / 5; i < bytes.size() * 2 / 5 + 3000; ++i) bytes[i] = char(random());
  const QString damaged = WriteAll(dir_.filePath("damaged.ts"), bytes);
  const moviegen::Probe probe = moviegen::ProbeMovie(damaged);
  ASSERT_GT(probe.frameNumbers.size(), 100);
  ASSERT_EQ(probe.frameNumbers.back(), 149) << "FFmpeg reads on to the end";
  // Frames on both sides of the damage, then play through it to the end.
  ExpectFramesAsFfmpegShows(damaged, {10, int(probe.frameNumbers.size()) - 1, 70, 30, 90, 55});
  Open(damaged);
  ASSERT_EQ(Send("set MovieFile speed 2000"), 0u);
  ASSERT_EQ(Send("play MovieFile wait"), 0u) << interpreter_.ErrorText(0).toStdString();
  EXPECT_EQ(Number("position"), Number("length"));
  EXPECT_EQ(Picture(), 149);
}

TEST_F(IndexTest, AProgramStreamCutMidStreamStartsWithFfmpegsFirstPicture) {
  // A DVD title's second file: the stream starts inside a pack, a picture and a group.
  moviegen::Spec s;
  s.container = "mpeg", s.codec = "mpeg2video", s.frames = 150, s.gop = 15, s.bframes = 2, s.audio = true;
  s.width = 176, s.height = 144;
  const QByteArray whole = ReadAll(MakeIn(dir_.path(), "whole.mpg", s));
  for (double at : {0.13, 0.29, 0.41, 0.56, 0.77, 0.93}) {
    SCOPED_TRACE(at);
    const QString cut = WriteAll(dir_.filePath(QStringLiteral("cut%1.mpg").arg(at)),
                                 whole.mid(int(whole.size() * at) | 1));
    ExpectFramesAsFfmpegShows(cut);  // every frame, in order
  }
}

TEST_F(IndexTest, VariableFrameRateSeeksExactlyPastTheRateChange) {
  // 25 frames a second for the first 40 frames, then 12.5 and (from frame 80) 50.
  for (const char* container : {"mp4", "mkv"}) {
    SCOPED_TRACE(container);
    moviegen::Spec s;
    s.container = "mp4", s.codec = "h264", s.frames = 120, s.gop = 30, s.bframes = 2;
    const QString cfr = MakeIn(dir_.path(), "cfr.mp4", s);
    const QString vfr = dir_.filePath(QStringLiteral("vfr.%1").arg(container));
    // Time base 1/12800: a frame at 25 fps is 512 ticks.
    const QString f = R"(if(lt(X\,20480)\,X\,if(lt(X\,40960)\,20480+(X-20480)*2\,61440+(X-40960)/2)))";
    const QString setts = "setts=pts=" + QString(f).replace("X", "PTS") + ":dts=" + QString(f).replace("X", "DTS");
    ASSERT_TRUE(RunFfmpeg({"-i", cfr, "-c", "copy", "-bsf:v", setts, vfr}));
    const moviegen::Probe probe = moviegen::ProbeMovie(vfr);
    ASSERT_EQ(probe.frameNumbers.size(), 120) << probe.error.toStdString();
    ExpectFramesAsFfmpegShows(vfr, {45, 41, 39, 100, 81, 79, 119, 60, 5, 0});
  }
}

TEST_F(IndexTest, StepByAHugeCountStopsAtTheEnds) {
  Open(TestMovies().h264);  // 300 frames
  ASSERT_EQ(Send("seek MovieFile wait to 150"), 0u);
  struct Case {
    const char* step;
    int position;
  } cases[] = {{"step MovieFile by 2147483647", 300},         {"step MovieFile by 2147483647 reverse", 0},
               {"step MovieFile by 2147483647", 300},         {"step MovieFile by 2000000000 reverse", 0},
               {"step MovieFile by 7", 7},                    {"step MovieFile by 2147483647 reverse", 0}};
  for (const Case& c : cases) {
    ASSERT_EQ(Send(c.step), 0u) << c.step;
    EXPECT_EQ(Number("position"), c.position) << c.step;
    EXPECT_EQ(Picture(), std::min(c.position, 299)) << c.step;
  }
  EXPECT_EQ(Send("step MovieFile by 99999999999"), uint32_t(mci::kBadInteger));
}

TEST_F(IndexTest, AFrameThatFailedIsDecodedAgainOnTheNextSeek) {
  // The JPEG pictures of frames 30 to 33 are wiped while the movie is open (a network share that
  // returned bad data), then put back: the next seek shows the frame.
  moviegen::Spec s;
  s.frames = 60;
  const QString path = MakeIn(dir_.path(), "flaky.avi", s);
  const QByteArray good = ReadAll(path);
  QList<int> starts;  // each picture's start of image marker
  for (int at = good.indexOf("\xFF\xD8\xFF"); at >= 0; at = good.indexOf("\xFF\xD8\xFF", at + 3)) starts << at;
  ASSERT_EQ(starts.size(), 60);
  QByteArray bad = good;
  for (int n = 30; n < 34; ++n) bad.replace(starts[n], starts[n + 1] - starts[n] - 16, QByteArray(starts[n + 1] - starts[n] - 16, '\0'));
  WriteAll(path, bad);
  Open(path);
  // The seek says so when the decoder fails within its wait; either way no picture of 31 comes.
  const uint32_t failed = Send("seek MovieFile wait to 31");
  ASSERT_TRUE(failed == mci::kDeviceFailed || failed == 0u) << failed;
  EXPECT_NE(Picture(), 31);
  EXPECT_EQ(Send("seek MovieFile wait to 35"), 0u);
  EXPECT_EQ(Picture(), 35);
  {
    QFile f(path);  // the same file, written in place
    ASSERT_TRUE(f.open(QIODevice::ReadWrite));
    f.write(good);
  }
  for (int n : {31, 30, 33}) {
    ASSERT_EQ(Send(QStringLiteral("seek MovieFile wait to %1").arg(n)), 0u) << n;
    EXPECT_EQ(Picture(), n);
  }
}

// The index counters' values now.
struct Counts {
  int fromCache, wholeScans, headScans, completedLater;
  static Counts Now() {
    const dev::IndexCounters& c = dev::IndexCounts();
    return {c.fromCache, c.wholeScans, c.headScans, c.completedLater};
  }
};

TEST_F(IndexTest, ABigTransportStreamOpensFromItsEndsAndIsReadOnceInTheBackground) {
  // 300 frames padded to 60 Mbit/s: about 90 MB, most of it the null packets of a broadcast mux.
  moviegen::Spec s;
  s.container = "ts", s.codec = "mpeg2video", s.frames = 300, s.gop = 15, s.bframes = 2, s.audio = true;
  const QString small = MakeIn(dir_.path(), "small.ts", s);
  const QString big = dir_.filePath("big.ts");
  ASSERT_TRUE(RunFfmpeg({"-i", small, "-map", "0", "-c", "copy", "-muxrate", "60M", big}));
  ASSERT_GT(QFileInfo(big).size(), 64 << 20);

  // The first open reads the ends; the length is exact at once.
  Counts before = Counts::Now();
  Open(big);
  EXPECT_EQ(Counts::Now().headScans, before.headScans + 1);
  EXPECT_EQ(Counts::Now().wholeScans, before.wholeScans) << "the open did not read the file through";
  EXPECT_EQ(Number("length"), 300);
  EXPECT_EQ(Picture(), 0);
  // A seek past the part read waits for the background reader to get there.
  for (int n : {299, 150, 7, 298}) {
    ASSERT_EQ(Send(QStringLiteral("seek MovieFile wait to %1").arg(n)), 0u) << n << ": " << interpreter_.ErrorText(0).toStdString();
    EXPECT_EQ(Picture(), n);
  }
  for (int i = 0; i < 6000 && Counts::Now().completedLater == before.completedLater; ++i) Pump(10);
  EXPECT_EQ(Counts::Now().completedLater, before.completedLater + 1);
  ASSERT_EQ(Send("seek MovieFile wait to 212"), 0u);
  EXPECT_EQ(Picture(), 212);
  EXPECT_EQ(Number("length"), 300);
  Send("close MovieFile");

  // The second open is served from the index cache: nothing is scanned.
  before = Counts::Now();
  Open(big);
  EXPECT_EQ(Counts::Now().fromCache, before.fromCache + 1);
  EXPECT_EQ(Counts::Now().headScans, before.headScans);
  EXPECT_EQ(Number("length"), 300);
  for (int n : {299, 100}) {
    ASSERT_EQ(Send(QStringLiteral("seek MovieFile wait to %1").arg(n)), 0u) << n;
    EXPECT_EQ(Picture(), n);
  }
  Send("close MovieFile");
}

TEST_F(IndexTest, TheIndexCacheIgnoresStaleAndBrokenEntries) {
  moviegen::Spec s;
  s.container = "ts", s.codec = "mpeg2video", s.frames = 90, s.gop = 15, s.bframes = 2;
  const QString path = MakeIn(dir_.path(), "cached.ts", s);
  s.frames = 60;
  const QString shorter = MakeIn(dir_.path(), "shorter.ts", s);
  const auto openCounting = [&](int frames) {
    const Counts before = Counts::Now();
    Open(path);
    EXPECT_EQ(Number("length"), frames);
    EXPECT_EQ(Send(QStringLiteral("seek MovieFile wait to %1").arg(frames - 1)), 0u);
    EXPECT_EQ(Picture(), frames - 1);
    Send("close MovieFile");
    const Counts after = Counts::Now();
    return std::pair(after.fromCache - before.fromCache, after.wholeScans - before.wholeScans);
  };
  EXPECT_EQ(openCounting(90), std::pair(0, 1)) << "first open: scanned";
  EXPECT_EQ(openCounting(90), std::pair(1, 0)) << "second open: from the cache";
  const QStringList entries = QDir(dev::IndexCacheFolder()).entryList({"*.index"}, QDir::Files);
  ASSERT_EQ(entries.size(), 1);
  const QString entry = dev::IndexCacheFolder() + "/" + entries[0];

  // Another movie in the file's place (a new size and time): the entry is stale.
  QFile::remove(path);
  QFile::copy(shorter, path);
  QFile f(path);
  ASSERT_TRUE(f.open(QIODevice::ReadWrite));
  f.setFileTime(QDateTime::currentDateTime().addSecs(60), QFileDevice::FileModificationTime);
  f.close();
  EXPECT_EQ(openCounting(60), std::pair(0, 1)) << "stale: scanned again";
  EXPECT_EQ(openCounting(60), std::pair(1, 0));

  // Broken entries: cut short, a byte changed, not an entry at all.
  const QByteArray good = ReadAll(entry);
  QByteArray flipped = good;
  flipped[flipped.size() / 2] = char(flipped[flipped.size() / 2] ^ 0x10);
  for (const QByteArray& broken : {good.left(good.size() / 2), flipped, QByteArray("not an index")}) {
    WriteAll(entry, broken);
    EXPECT_EQ(openCounting(60), std::pair(0, 1)) << "broken: scanned again";
  }
  EXPECT_EQ(ReadAll(entry), good) << "the scan wrote the entry again";
}

// An entry holds the file's size and its modification time: either one alone differing makes it
// stale, and the scan that follows writes it again.
TEST_F(IndexTest, AnEntryWhoseFileDiffersInSizeOrTimeAloneIsScannedAgain) {
  moviegen::Spec s;
  s.container = "ts", s.codec = "h264", s.frames = 50, s.gop = 10, s.bframes = 2;
  const QString path = MakeIn(dir_.path(), "kept.ts", s);
  const auto scans = [&] {
    const Counts before = Counts::Now();
    Open(path);
    EXPECT_EQ(Number("length"), 50);
    EXPECT_EQ(Send("seek MovieFile wait to 37"), 0u);
    EXPECT_EQ(Picture(), 37);
    Send("close MovieFile");
    const Counts after = Counts::Now();
    return std::pair(after.fromCache - before.fromCache, after.wholeScans - before.wholeScans);
  };
  const auto setTime = [&](const QDateTime& t) {
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::ReadWrite));
    ASSERT_TRUE(f.setFileTime(t, QFileDevice::FileModificationTime));
  };
  ASSERT_EQ(scans(), std::pair(0, 1));
  ASSERT_EQ(scans(), std::pair(1, 0));
  const QDateTime made = QFileInfo(path).lastModified();
  // The same bytes, a later time.
  setTime(made.addSecs(30));
  EXPECT_EQ(scans(), std::pair(0, 1)) << "time alone differs";
  EXPECT_EQ(scans(), std::pair(1, 0)) << "rewritten";
  // The same time, more bytes (a transport stream's padding packet at the end).
  const QDateTime now = QFileInfo(path).lastModified();
  {
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::Append));
    QByteArray padding(188, char(0xFF));
    padding[0] = 0x47, padding[1] = 0x1F, padding[2] = char(0xFF), padding[3] = 0x10;
    f.write(padding);
  }
  setTime(now);
  EXPECT_EQ(scans(), std::pair(0, 1)) << "size alone differs";
  EXPECT_EQ(scans(), std::pair(1, 0)) << "rewritten";
}

// Entries of the first layout (a QDataStream record per packet, read field by field) are ignored,
// removed and written anew in the present one by the next scan, even when they fit the file.
TEST_F(IndexTest, AnEntryOfTheFirstLayoutIsScannedAgainAndReplaced) {
  moviegen::Spec s;
  s.container = "ts", s.codec = "mpeg2video", s.frames = 45, s.gop = 15, s.bframes = 2;
  const QString path = MakeIn(dir_.path(), "first-layout.ts", s);
  Open(path);
  ASSERT_EQ(Number("length"), 45);
  Send("close MovieFile");
  dev::CachedIndex scanned;
  ASSERT_TRUE(dev::LoadIndex(path, scanned));
  const QStringList entries = QDir(dev::IndexCacheFolder()).entryList({"*.index"}, QDir::Files);
  ASSERT_EQ(entries.size(), 1);
  const QString entry = dev::IndexCacheFolder() + "/" + entries[0];
  const QByteArray present = ReadAll(entry);

  // The first layout, whole and with its checksum right, for the file as it is.
  QByteArray packets;
  {
    QDataStream out(&packets, QIODevice::WriteOnly);
    out.setVersion(QDataStream::Qt_6_0);
    for (const dev::PacketInfo& p : scanned.packets)
      out << qint64(p.pts) << qint64(p.dts) << qint64(p.pos)
          << quint8((p.key ? 1 : 0) | (p.closedGroup ? 2 : 0)) << qint8(p.type);
  }
  quint64 sum = 14695981039346656037ull;
  for (char c : packets) sum = (sum ^ quint8(c)) * 1099511628211ull;
  QByteArray old;
  {
    QDataStream out(&old, QIODevice::WriteOnly);
    out.setVersion(QDataStream::Qt_6_0);
    const QFileInfo file(path);
    out << quint32(0x4F424958) << quint32(1) << file.absoluteFilePath() << file.size()
        << file.lastModified().toMSecsSinceEpoch() << quint8(scanned.numbering)
        << qint64(scanned.packets.size()) << packets << sum;
  }
  WriteAll(entry, old);
  dev::CachedIndex back;
  EXPECT_FALSE(dev::LoadIndex(path, back));
  EXPECT_TRUE(back.packets.empty());
  EXPECT_FALSE(QFile::exists(entry)) << "the old entry is removed";

  WriteAll(entry, old);
  const Counts before = Counts::Now();
  Open(path);
  EXPECT_EQ(Number("length"), 45);
  EXPECT_EQ(Send("seek MovieFile wait to 44"), 0u);
  EXPECT_EQ(Picture(), 44);
  Send("close MovieFile");
  const Counts after = Counts::Now();
  EXPECT_EQ(after.fromCache - before.fromCache, 0);
  EXPECT_EQ(after.wholeScans - before.wholeScans, 1) << "scanned again";
  EXPECT_EQ(ReadAll(entry), present) << "written anew in the present layout";
  ASSERT_TRUE(dev::LoadIndex(path, back));
  ASSERT_EQ(back.packets.size(), scanned.packets.size());
  for (size_t i = 0; i < back.packets.size(); ++i) {
    const dev::PacketInfo &a = back.packets[i], &b = scanned.packets[i];
    EXPECT_EQ(std::tie(a.pts, a.dts, a.pos, a.key, a.type, a.closedGroup),
              std::tie(b.pts, b.dts, b.pos, b.key, b.type, b.closedGroup)) << "packet " << i;
  }
  EXPECT_EQ(back.numbering, scanned.numbering);
}

// Several players share the cache folder: entries written, trimmed and removed from several threads
// at once never break a listing, and the folder stays within its size with the newest entry kept.
TEST_F(IndexTest, TheIndexCacheStaysWithinItsSizeWhilePlayersWriteAtOnce) {
  const auto fileNamed = [&](const QString& name) { return WriteAll(dir_.path() + "/" + name, "x"); };
  const auto indexOf = [](size_t packets) {
    dev::CachedIndex index;
    index.packets.resize(packets, dev::PacketInfo{0, 0, 0, true, 'I', false});
    for (size_t i = 0; i < packets; ++i) index.packets[i].pts = index.packets[i].dts = qint64(i);
    return index;
  };
  const dev::CachedIndex small = indexOf(100);
  QStringList shared;
  for (int i = 0; i < 64; ++i) {
    shared << fileNamed(QStringLiteral("movie%1.ts").arg(i));
    dev::SaveIndex(shared.last(), small);
  }
  std::vector<std::thread> players;
  for (int t = 0; t < 4; ++t) {
    players.emplace_back([&small, &shared, t] {
      for (int round = 0; round < 400; ++round) {
        const QString& movie = shared[(round * 7 + t * 16) % shared.size()];
        if ((round + t) % 2 == 0) dev::ForgetIndex(movie);
        else dev::SaveIndex(movie, small);
      }
    });
  }
  for (std::thread& player : players) player.join();

  // Entries of a million packets each: the fourth takes the folder past its size.
  const dev::CachedIndex big = indexOf(1'000'000);
  QStringList files;
  for (int i = 0; i < 4; ++i) {
    files << fileNamed(QStringLiteral("big%1.ts").arg(i));
    dev::SaveIndex(files.last(), big);
    std::this_thread::sleep_for(std::chrono::milliseconds(20));  // a later modification time
  }
  qint64 total = 0;
  for (const QFileInfo& e : QDir(dev::IndexCacheFolder()).entryInfoList({"*.index"}, QDir::Files)) total += e.size();
  EXPECT_LE(total, dev::kIndexCacheBytes);
  dev::CachedIndex back;
  EXPECT_TRUE(dev::LoadIndex(files.last(), back)) << "the entry just written is kept";
  EXPECT_EQ(back.packets.size(), big.packets.size());
  EXPECT_FALSE(dev::LoadIndex(files.first(), back)) << "the oldest big entry made room";
}

}  // namespace
}  // namespace devtest
