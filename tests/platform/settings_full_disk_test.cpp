// The settings file on a disk that is full (a small file system of its own, filled up): a save
// that finds no room leaves the old file whole and no temporary file beside it, says so once on
// the standard error however often it is tried, and nothing waits; with room again saving works.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryFile>
#include <cstdio>
#include <unistd.h>

#include "tests/support/standard_error.h"
#include "platform/settings_store.h"
#include "tests/support/small_disk.h"

namespace {

const QString kApp = "ORBL220";

using orb::testing::StandardErrorOf;

QByteArray Read(const QString& path) {
  QFile f(path);
  return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<unreadable>");
}

TEST(SettingsOnAFullDisk, TheOldFileStaysWholeAndTheFailureIsSaidOnce) {
  orb::testing::SmallDisk disk(128);
  if (!disk.Mounted()) GTEST_SKIP() << "cannot mount a file system here: " << disk.WhyNot();
  const QByteArray previous = qgetenv("XDG_CONFIG_HOME");
  qputenv("XDG_CONFIG_HOME", QFile::encodeName(disk.Path()));
  const QString file = ui::SettingsFilePath(kApp);
  ASSERT_TRUE(file.startsWith(disk.Path()));

  ui::SaveSetting(kApp, "Setting", "TxtMainX", "1500");
  ui::SaveSetting(kApp, "Setting", "ChkMain0", "1");
  const QByteArray before = Read(file);
  ASSERT_TRUE(before.contains("TxtMainX=1500"));
  ASSERT_TRUE(disk.Fill());

  const QString err = StandardErrorOf([] {
    for (int i = 0; i < 5; ++i) {
      ui::SaveSetting(kApp, "Setting", "TxtMainX", QString::number(3000 + i));
      ui::SaveSetting(kApp, "Setting", "Combo1", QString(300, QLatin1Char('5')));
    }
  });
  EXPECT_EQ(Read(file), before) << "the old file changed";
  EXPECT_EQ(ui::GetSetting(kApp, "Setting", "TxtMainX", "?"), "1500");
  EXPECT_EQ(QDir(disk.FilePath("ORBL220")).entryList(QDir::Files | QDir::Hidden), QStringList{"ORBL220.ini"})
      << "a temporary file was left";
  EXPECT_EQ(err.count(QLatin1String("cannot be written")), 1) << err.toStdString();
  EXPECT_TRUE(err.contains(file)) << err.toStdString();

  // Room again: the next save is written.
  disk.Empty();
  const QString later = StandardErrorOf([] { ui::SaveSetting(kApp, "Setting", "TxtMainX", "4500"); });
  EXPECT_TRUE(later.isEmpty()) << later.toStdString();
  EXPECT_EQ(ui::GetSetting(kApp, "Setting", "TxtMainX", "?"), "4500");
  EXPECT_EQ(ui::GetSetting(kApp, "Setting", "ChkMain0", "?"), "1");
  qputenv("XDG_CONFIG_HOME", previous);
}

}  // namespace
