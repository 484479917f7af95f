/*
 * Saves and reads settings through the store and checks both the values it returns and the exact
 * bytes of the ini file behind it. The fixture points XDG_CONFIG_HOME at a temporary folder, so
 * the store and the raw file helpers meet at the same path. gtest builds a new fixture for each
 * test, which therefore starts without a settings file. The environment, the file-size limit and
 * the signal handler belong to the whole process, so whatever changes them puts them back.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <csignal>
#include <sys/resource.h>
#include <unistd.h>

#include "platform/ui/settings_store.h"

namespace {

const QString kApp = "ORBL220";

// Points the settings store at a temporary config folder.
class SettingsStoreTest : public ::testing::Test {
 protected:
  void SetUp() override {
    saved_ = qgetenv("XDG_CONFIG_HOME");
    // Recorded apart from the value, because qgetenv gives an empty array both for an unset
    // variable and for an empty one.
    hadValue_ = qEnvironmentVariableIsSet("XDG_CONFIG_HOME");
    qputenv("XDG_CONFIG_HOME", dir_.path().toLocal8Bit());
  }
  void TearDown() override {
    if (hadValue_) qputenv("XDG_CONFIG_HOME", saved_); else qunsetenv("XDG_CONFIG_HOME");
  }
  QString FilePath() const { return dir_.path() + "/ORBL220/ORBL220.ini"; }
  void WriteRaw(const QByteArray& bytes) {
    // Opening a QFile for writing does not create missing folders.
    QDir().mkpath(dir_.path() + "/ORBL220");
    QFile f(FilePath());
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
  }
  QByteArray ReadRaw() const {
    QFile f(FilePath());
    // A missing file and an empty one both read as no bytes.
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
  // Groups and keys stand in the order of their first save, so the second TxtSpeed replaces 1000
  // where it stood.
  EXPECT_EQ(ReadRaw(), QString("[Setting]\nTxtSpeed=2500\nPath=/home/me/My Movies/日本語.avi\nEmpty=\n"
                               "Blanks=  two sides  \n\n"
                               "[Other]\nX=1\n").toUtf8());
}

TEST_F(SettingsStoreTest, KeepsUnknownLinesGroupsAndComments) {
  WriteRaw("; a comment\r\n[General]\r\nfoo = bar\r\n\r\n[Setting]\r\nA=1\r\nnonsense line\r\n");
  ui::SaveSetting(kApp, "Setting", "B", "2");
  ui::SaveSetting(kApp, "Setting", "A", "3");
  // Saving turns CRLF into LF, changes A in place and adds B at the end of its group, after the
  // line that is no setting.
  EXPECT_EQ(ReadRaw(), QByteArray("; a comment\n[General]\nfoo = bar\n\n[Setting]\nA=3\nnonsense line\nB=2\n"));
  EXPECT_EQ(ui::GetSetting(kApp, "General", "foo", "?"), "bar");
}

TEST_F(SettingsStoreTest, BrokenFilesNeverCrashAndGiveDefaults) {
  // The first entry gives its length, 4 + 7 = 11 bytes, because the zero byte inside would
  // otherwise end it after two. The last one has the key but no "=", which counts as no value.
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

// Hidden files are listed too, so a leftover temporary file with a leading dot would show.
QStringList FilesIn(const QString& folder) { return QDir(folder).entryList(QDir::Files | QDir::Hidden); }

// A save that cannot write everything (the file-size limit stops it) leaves the old file whole
// and no temporary file behind.
TEST_F(SettingsStoreTest, FailedWriteKeepsTheOldFile) {
  ui::SaveSetting(kApp, "Setting", "A", "1");
  const QByteArray before = ReadRaw();
  EXPECT_EQ(FilesIn(dir_.path() + "/ORBL220"), QStringList{"ORBL220.ini"});

  struct rlimit old {};
  ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &old), 0);
  // Writing past the limit raises SIGXFSZ, which ends the process by default; ignored, it lets the
  // write fail with an error instead.
  auto* oldHandler = std::signal(SIGXFSZ, SIG_IGN);
  struct rlimit small = old;
  // Eight bytes cannot hold even "[Setting]", which takes nine. Only the soft limit drops, so it
  // can be raised again without privileges.
  small.rlim_cur = 8;
  ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
  ui::SaveSetting(kApp, "Setting", "A", QString(200, 'x'));
  // Restored before the checks, since the limit would also stop test output that goes to a file.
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
  // Write permission returns before the skip leaves the test, or the temporary folder could not be
  // emptied.
  QFile::setPermissions(folder, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
  if (writable) GTEST_SKIP() << "folder permissions do not bind this user";
  EXPECT_EQ(ReadRaw(), before);
  EXPECT_EQ(FilesIn(folder), QStringList{"ORBL220.ini"});
}

TEST_F(SettingsStoreTest, ValuesStayOnOneLine) {
  // Written as it stands, this value would open a second [Setting] group holding a key B.
  ui::SaveSetting(kApp, "Setting", "A", "one\ntwo\r\n[Setting]\nB=evil");
  EXPECT_EQ(ui::GetSetting(kApp, "Setting", "B", "none"), "none");
  EXPECT_TRUE(ui::GetSetting(kApp, "Setting", "A", "?").startsWith("one two"));
}

}  // namespace
