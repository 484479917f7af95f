// Saving a capture onto a disk that is full (a small file system of its own, filled up): the file
// that was there stays whole, no part-written file is left beside it, and the failure is said once
// naming the file; with room again the save is written.
#include <QDir>
#include <QFile>

#include "tests/support/small_disk.h"
#include "tests/video/capture_fixture.h"

namespace orb {
namespace {

using CaptureOnAFullDisk = testing::CaptureFixture;

QByteArray Bytes(const QString& path) {
  QFile file(path);
  return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<unreadable>");
}

TEST_F(CaptureOnAFullDisk, TheOldFileStaysWholeAndTheFailureIsSaidOnce) {
  testing::SmallDisk disk(256);
  if (!disk.Mounted()) GTEST_SKIP() << "cannot mount a file system here: " << disk.WhyNot();
  Open();
  Seek(12);
  CaptureFrame(p, CaptureFrom::WindowButton);
  const QString shot = disk.FilePath(QStringLiteral("shot.bmp"));
  const QByteArray old("an older picture that must survive");
  QFile file(shot);
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  file.write(old);
  file.close();
  ASSERT_TRUE(disk.Fill());

  dialogs.shown.clear();
  dialogs.QueueAnswer(shot);
  SaveCapture(p);
  EXPECT_EQ(Bytes(shot), old);
  ASSERT_EQ(dialogs.Messages().size(), 1u);
  EXPECT_TRUE(dialogs.Messages()[0].contains(shot));
  EXPECT_EQ(QDir(disk.Path()).entryList(QDir::Files), QStringList{QStringLiteral("shot.bmp")})
      << "a part-written file was left";

  disk.Empty();
  dialogs.shown.clear();
  dialogs.QueueAnswer(shot);
  SaveCapture(p);
  EXPECT_TRUE(dialogs.Messages().empty());
  QImage saved;
  ASSERT_TRUE(saved.load(shot, "BMP"));
  EXPECT_EQ(moviegen::FrameNumber(saved), 12);
}

}  // namespace
}  // namespace orb
