#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTemporaryFile>
#include <cstdio>
#include <csignal>
#include <sys/resource.h>
#include <unistd.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>

#include "tests/support/standard_error.h"
#include "platform/settings_store.h"

namespace {

const QString kApp = "ORBL220";

// Points the settings store at a temporary config folder.
class SettingsStoreTest : public ::testing::Test {
 protected:
  void SetUp() override {
    saved_ = qgetenv("XDG_CONFIG_HOME");
    hadValue_ = qEnvironmentVariableIsSet("XDG_CONFIG_HOME");
    qputenv("XDG_CONFIG_HOME", dir_.path().toLocal8Bit());
  }
  void TearDown() override {
    if (hadValue_) qputenv("XDG_CONFIG_HOME", saved_); else qunsetenv("XDG_CONFIG_HOME");
  }
  QString FilePath() const { return dir_.path() + "/ORBL220/ORBL220.ini"; }
  void WriteRaw(const QByteArray& bytes) {
    QDir().mkpath(dir_.path() + "/ORBL220");
    QFile f(FilePath());
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
  }
  QByteArray ReadRaw() const {
    QFile f(FilePath());
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
  }
  QTemporaryDir dir_;
  QByteArray saved_;
  bool hadValue_ = false;
};

TEST_F(SettingsStoreTest, PathFollowsXdgConfigHomeOrHome) {
  EXPECT_EQ(ui::SettingsFilePath(kApp), FilePath());
  qunsetenv("XDG_CONFIG_HOME");
  EXPECT_EQ(ui::SettingsFilePath(kApp), QDir::homePath() + "/.config/ORBL220/ORBL220.ini");
}

TEST_F(SettingsStoreTest, MissingFileOrKeyGivesTheDefault) {
  EXPECT_EQ(ui::GetSetting(kApp, "Setting", "ChkMain0", "1"), "1");
  ui::SaveSetting(kApp, "Setting", "Other", "5");
  EXPECT_EQ(ui::GetSetting(kApp, "Setting", "ChkMain0", "0"), "0");
  EXPECT_EQ(ui::GetSetting(kApp, "Elsewhere", "Other", "def"), "def");
}

TEST_F(SettingsStoreTest, RoundTripKeepsTextsAndOtherKeys) {
  ui::SaveSetting(kApp, "Setting", "TxtSpeed", "1000");
  ui::SaveSetting(kApp, "Setting", "Path", "/home/me/My Movies/日本語.avi");
  ui::SaveSetting(kApp, "Other", "X", "1");
  ui::SaveSetting(kApp, "Setting", "TxtSpeed", "2500");  // overwrite in place
  ui::SaveSetting(kApp, "Setting", "Empty", "");
  ui::SaveSetting(kApp, "Setting", "Blanks", "  two sides  ");
  EXPECT_EQ(ui::GetSetting(kApp, "Setting", "TxtSpeed", "?"), "2500");
  EXPECT_EQ(ui::GetSetting(kApp, "Setting", "Path", "?"), "/home/me/My Movies/日本語.avi");
  EXPECT_EQ(ui::GetSetting(kApp, "Other", "X", "?"), "1");
  EXPECT_EQ(ui::GetSetting(kApp, "Setting", "Empty", "?"), "");
  EXPECT_EQ(ui::GetSetting(kApp, "Setting", "Blanks", "?"), "  two sides  ");
  EXPECT_EQ(ReadRaw(), QString("[Setting]\nTxtSpeed=2500\nPath=/home/me/My Movies/日本語.avi\nEmpty=\n"
                               "Blanks=  two sides  \n\n"
                               "[Other]\nX=1\n").toUtf8());
}

TEST_F(SettingsStoreTest, KeepsUnknownLinesGroupsAndComments) {
  WriteRaw("; a comment\r\n[General]\r\nfoo = bar\r\n\r\n[Setting]\r\nA=1\r\nnonsense line\r\n");
  ui::SaveSetting(kApp, "Setting", "B", "2");
  ui::SaveSetting(kApp, "Setting", "A", "3");
  EXPECT_EQ(ReadRaw(), QByteArray("; a comment\r\n[General]\r\nfoo = bar\r\n\r\n[Setting]\r\nA=3\r\nnonsense line\r\nB=2\n"));
  EXPECT_EQ(ui::GetSetting(kApp, "General", "foo", "?"), "bar");
}

// A file written by a newer version: its groups and keys, bytes that are not UTF-8 and a last line
// without its end are kept byte for byte; only the line of the key written changes.
TEST_F(SettingsStoreTest, RewriteKeepsEveryOtherLineByteForByte) {
  const QByteArray newer(
      "[Setting]\nChkMain0=1\nTxtMainX=1500\nFutureKey=\xff\xfe raw \x80 bytes\n"
      "[Version 3 Group]\nLayout={\"a\": [1, 2]}\n  indented = kept  \n\xe6\x97\xa5\xe6\x9c\xac=\xe8\xaa\x9e\n"
      "[setting]\nLast=no line end");
  WriteRaw(newer);
  ui::SaveSetting(kApp, "Setting", "TxtMainX", "3000");
  QByteArray expected = newer;
  expected.replace("TxtMainX=1500", "TxtMainX=3000");
  EXPECT_EQ(ReadRaw(), expected + "\n");
  ui::SaveSetting(kApp, "Version 3 Group", "New", "1");
  EXPECT_EQ(ReadRaw(), QByteArray(expected).replace("\xe8\xaa\x9e\n", "\xe8\xaa\x9e\nNew=1\n") + "\n");
  EXPECT_EQ(ui::GetSetting(kApp, "Version 3 Group", "Layout", "?"), "{\"a\": [1, 2]}");
  EXPECT_EQ(ui::GetSetting(kApp, "Version 3 Group", "日本", "?"), "語");
}

TEST_F(SettingsStoreTest, BrokenFilesNeverCrashAndGiveDefaults) {
  const QByteArray broken[] = {
      QByteArray("\xff\xfe\x00\x01garbage", 11), "[Setting", "]]]\n=\n==\n[Setting]\n=3\n",
      QByteArray(100000, '['), "[Setting]\nA",
  };
  for (const QByteArray& bytes : broken) {
    WriteRaw(bytes);
    EXPECT_EQ(ui::GetSetting(kApp, "Setting", "A", "dflt"), "dflt");
    ui::SaveSetting(kApp, "Setting", "A", "7");
    EXPECT_EQ(ui::GetSetting(kApp, "Setting", "A", "dflt"), "7");
  }
}

QStringList FilesIn(const QString& folder) { return QDir(folder).entryList(QDir::Files | QDir::Hidden); }

// A save that cannot write everything (the file-size limit stops it) leaves the old file whole
// and no temporary file behind.
TEST_F(SettingsStoreTest, FailedWriteKeepsTheOldFile) {
  ui::SaveSetting(kApp, "Setting", "A", "1");
  const QByteArray before = ReadRaw();
  EXPECT_EQ(FilesIn(dir_.path() + "/ORBL220"), QStringList{"ORBL220.ini"});

  struct rlimit old {};
  ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &old), 0);
  auto* oldHandler = std::signal(SIGXFSZ, SIG_IGN);
  struct rlimit small = old;
  small.rlim_cur = 8;
  ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
  ui::SaveSetting(kApp, "Setting", "A", QString(200, 'x'));
  setrlimit(RLIMIT_FSIZE, &old);
  std::signal(SIGXFSZ, oldHandler);

  EXPECT_EQ(ReadRaw(), before);
  EXPECT_EQ(ui::GetSetting(kApp, "Setting", "A", "?"), "1");
  EXPECT_EQ(FilesIn(dir_.path() + "/ORBL220"), QStringList{"ORBL220.ini"});
}

TEST_F(SettingsStoreTest, ReadOnlyFolderKeepsTheOldFile) {
  ui::SaveSetting(kApp, "Setting", "A", "1");
  const QByteArray before = ReadRaw();
  const QString folder = dir_.path() + "/ORBL220";
  QFile::setPermissions(folder, QFile::ReadOwner | QFile::ExeOwner);
  const bool writable = ::access(QFile::encodeName(folder).constData(), W_OK) == 0;
  if (!writable) ui::SaveSetting(kApp, "Setting", "A", "2");
  QFile::setPermissions(folder, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
  if (writable) GTEST_SKIP() << "folder permissions do not bind this user";
  EXPECT_EQ(ReadRaw(), before);
  EXPECT_EQ(FilesIn(folder), QStringList{"ORBL220.ini"});
}

// While it lasts, file permissions bind this process even when it runs as root (the effective
// user becomes nobody, the folders are opened to it).
class AsOtherUser {
 public:
  explicit AsOtherUser(const QStringList& folders) {
    if (::geteuid() != 0) return;
    for (const QString& folder : folders)
      QFile::setPermissions(folder, QFile::Permissions(0x7777));
    switched_ = ::seteuid(65534) == 0;
  }
  ~AsOtherUser() {
    if (switched_) (void)!::seteuid(0);
  }

 private:
  bool switched_ = false;
};

using orb::testing::StandardErrorOf;

// A settings file that exists but cannot be read is never replaced: no key is saved, the file
// stays byte for byte, and the standard error says so once a run.
TEST_F(SettingsStoreTest, UnreadableFileIsNeverReplaced) {
  const QString folder = dir_.path() + "/ORBL220";
  const QByteArray before("[Setting]\nChkMain0=1\nTxtMainX=1500\n[Newer]\nKept=yes\n");
  int warnings = 0;

  // No permission to read it.
  WriteRaw(before);
  QFile::setPermissions(FilePath(), QFile::WriteOwner);
  {
    AsOtherUser user({dir_.path(), folder});
    QFile probe(FilePath());
    ASSERT_FALSE(probe.open(QIODevice::ReadOnly)) << "the file reads after all";
    const QString err = StandardErrorOf([] {
      ui::SaveSetting(kApp, "Setting", "TxtMainX", "3000");
      ui::SaveSetting(kApp, "Setting", "TxtMainY", "3000");
    });
    warnings += int(err.count("cannot be read"));
    EXPECT_LE(err.count("cannot be read"), 1) << err.toStdString();
    EXPECT_TRUE(err.isEmpty() || err.contains(FilePath())) << err.toStdString();
    EXPECT_EQ(ui::GetSetting(kApp, "Setting", "ChkMain0", "default"), "default");
    EXPECT_EQ(FilesIn(folder), QStringList{"ORBL220.ini"});
  }
  QFile::setPermissions(FilePath(), QFile::ReadOwner | QFile::WriteOwner);
  EXPECT_EQ(ReadRaw(), before);

  // A link to a file that is not there (a settings file on a drive that is not mounted).
  QFile::remove(FilePath());
  ASSERT_TRUE(QFile::link(dir_.path() + "/unmounted/ORBL220.ini", FilePath()));
  warnings += int(StandardErrorOf([] { ui::SaveSetting(kApp, "Setting", "TxtMainX", "3000"); }).count("cannot be read"));
  EXPECT_EQ(QFileInfo(FilePath()).symLinkTarget(), dir_.path() + "/unmounted/ORBL220.ini");

  // A folder where the file should be.
  QFile::remove(FilePath());
  ASSERT_TRUE(QDir().mkpath(FilePath() + "/inside"));
  warnings += int(StandardErrorOf([] { ui::SaveSetting(kApp, "Setting", "TxtMainX", "3000"); }).count("cannot be read"));
  EXPECT_TRUE(QFileInfo(FilePath() + "/inside").isDir());
  EXPECT_EQ(warnings, 1);
}

TEST_F(SettingsStoreTest, ValuesStayOnOneLine) {
  ui::SaveSetting(kApp, "Setting", "A", "one\ntwo\r\n[Setting]\nB=evil");
  EXPECT_EQ(ui::GetSetting(kApp, "Setting", "B", "none"), "none");
  EXPECT_TRUE(ui::GetSetting(kApp, "Setting", "A", "?").startsWith("one two"));
}

// A relative XDG_CONFIG_HOME is ignored (it would move with the current folder): the file is the
// one under the home folder's .config.
TEST_F(SettingsStoreTest, ARelativeConfigHomeIsIgnored) {
  for (const char* relative : {"relative/config", "./here", "config"}) {
    SCOPED_TRACE(relative);
    qputenv("XDG_CONFIG_HOME", relative);
    EXPECT_EQ(ui::SettingsFilePath(kApp), QDir::homePath() + "/.config/ORBL220/ORBL220.ini");
  }
  qputenv("XDG_CONFIG_HOME", dir_.path().toLocal8Bit());
  EXPECT_EQ(ui::SettingsFilePath(kApp), FilePath());
}

// The file is read once a run: a change that leaves the file's size, time and identity as they
// were is not read again, while one that changes them is, and the player's own saves are seen.
// (A file changed just before it was read is read again each time: its time may not show a
// change made in the same step of the file system's clock.)
TEST_F(SettingsStoreTest, TheFileIsReadOnceUnlessItChanges) {
  WriteRaw("[Setting]\nTxtSpeed=1000\n");
  {  // left alone for a while, as a settings file is when a run starts
    const timespec old[2] = {{1700000000, 0}, {1700000000, 0}};
    ASSERT_EQ(::utimensat(AT_FDCWD, QFile::encodeName(FilePath()).constData(), old, 0), 0);
  }
  EXPECT_EQ(ui::GetSetting(kApp, "Setting", "TxtSpeed", "0"), "1000");
  struct stat before = {};
  ASSERT_EQ(::stat(QFile::encodeName(FilePath()).constData(), &before), 0);
  {  // the same bytes' count written in place, its time put back: nothing tells it changed
    const int fd = ::open(QFile::encodeName(FilePath()).constData(), O_WRONLY);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(::pwrite(fd, "2000", 4, 19), 4);
    const timespec times[2] = {before.st_atim, before.st_mtim};
    ::futimens(fd, times);
    ::close(fd);
  }
  ASSERT_EQ(ReadRaw(), QByteArray("[Setting]\nTxtSpeed=2000\n"));
  EXPECT_EQ(ui::GetSetting(kApp, "Setting", "TxtSpeed", "0"), "1000");  // not read again
  ui::SaveSetting(kApp, "Setting", "TxtMainX", "1500");                   // a save writes what was read
  EXPECT_EQ(ReadRaw(), QByteArray("[Setting]\nTxtSpeed=1000\nTxtMainX=1500\n"));
  EXPECT_EQ(ui::GetSetting(kApp, "Setting", "TxtMainX", "0"), "1500");
  WriteRaw("[Setting]\nTxtSpeed=30000\n");  // another program's change: read anew
  EXPECT_EQ(ui::GetSetting(kApp, "Setting", "TxtSpeed", "0"), "30000");
}

// A file written a moment ago may change again within the same tick of the file system's clock,
// keeping its size and time: it is read anew each time, so that such a change is never missed.
TEST_F(SettingsStoreTest, AFileChangedJustBeforeTheReadIsReadAgain) {
  WriteRaw("[Setting]\nTxtSpeed=1000\n");
  EXPECT_EQ(ui::GetSetting(kApp, "Setting", "TxtSpeed", "0"), "1000");
  struct stat before = {};
  ASSERT_EQ(::stat(QFile::encodeName(FilePath()).constData(), &before), 0);
  const int fd = ::open(QFile::encodeName(FilePath()).constData(), O_WRONLY);
  ASSERT_GE(fd, 0);
  ASSERT_EQ(::pwrite(fd, "2000", 4, 19), 4);
  const timespec times[2] = {before.st_atim, before.st_mtim};
  ::futimens(fd, times);
  ::close(fd);
  EXPECT_EQ(ui::GetSetting(kApp, "Setting", "TxtSpeed", "0"), "2000");
}

// A file far bigger than any settings file (one long line of 20 MB) is not read: its keys give
// their defaults, and it is left as it is.
TEST_F(SettingsStoreTest, AHugeFileIsNeitherReadNorReplaced) {
  QByteArray bytes = "[Setting]\nTxtSpeed=2000\nJunk=";
  bytes += QByteArray(20 << 20, 'x');
  bytes += "\n";
  WriteRaw(bytes);
  EXPECT_EQ(ui::GetSetting(kApp, "Setting", "TxtSpeed", "1000"), "1000");
  ui::SaveSetting(kApp, "Setting", "TxtSpeed", "3000");
  EXPECT_EQ(ReadRaw(), bytes);
  WriteRaw("[Setting]\nTxtSpeed=2000\n");  // a settings file again
  EXPECT_EQ(ui::GetSetting(kApp, "Setting", "TxtSpeed", "1000"), "2000");
}

// A FIFO or a folder in the file's place is never waited for or read: the defaults answer, and a
// save leaves it as it is.
TEST_F(SettingsStoreTest, AFifoOrAFolderInPlaceOfTheFileIsNeverReadOrReplaced) {
  QDir().mkpath(dir_.path() + "/ORBL220");
  ASSERT_EQ(::mkfifo(QFile::encodeName(FilePath()).constData(), 0600), 0);
  // A read that waited for a writer would hang this test: a child ends it after a while.
  const pid_t parent = ::getpid();
  const pid_t watchdog = ::fork();
  if (watchdog == 0) {
    ::sleep(20);
    ::kill(parent, SIGABRT);
    ::_exit(0);
  }
  EXPECT_EQ(ui::GetSetting(kApp, "Setting", "TxtSpeed", "1000"), "1000");
  ui::SaveSetting(kApp, "Setting", "TxtSpeed", "2000");
  ::kill(watchdog, SIGKILL);
  ::waitpid(watchdog, nullptr, 0);
  struct stat st = {};
  ASSERT_EQ(::stat(QFile::encodeName(FilePath()).constData(), &st), 0);
  EXPECT_TRUE(S_ISFIFO(st.st_mode));

  ASSERT_EQ(::unlink(QFile::encodeName(FilePath()).constData()), 0);
  ASSERT_TRUE(QDir().mkdir(FilePath()));
  EXPECT_EQ(ui::GetSetting(kApp, "Setting", "TxtSpeed", "1000"), "1000");
  ui::SaveSetting(kApp, "Setting", "TxtSpeed", "2000");
  EXPECT_TRUE(QFileInfo(FilePath()).isDir());
}

}  // namespace
