// Capturing over the real movie device: the exact frame at the picture's size, also after size
// steps, with the device window hidden or full screen; saving as a 24-bit bitmap, and every way a
// save can fail without losing a file.
#include <csignal>
#include <sys/resource.h>
#include <unistd.h>

#include <QFile>
#include <QFileInfo>
#include <QProcess>

#include "mci/mci.h"
#include "tests/video/capture_fixture.h"

namespace orb {
namespace {

using Capture = testing::CaptureFixture;

QByteArray Bytes(const QString& path) {
  QFile file(path);
  return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<unreadable>");
}

bool SamePixels(const QImage& a, const QImage& b) {
  return a.size() == b.size() &&
         a.convertToFormat(QImage::Format_RGB32) == b.convertToFormat(QImage::Format_RGB32);
}

TEST_F(Capture, TheExactFrameAtThePictureSize) {
  Open();
  for (int n : {0, 17, 42, 59, 1}) {
    SCOPED_TRACE(n);
    Seek(n);
    CaptureFrame(p, CaptureFrom::WindowButton);
    const QImage shot = Captured();
    EXPECT_EQ(shot.size(), PictureSize());
    EXPECT_GE(shot.width(), 320);
    EXPECT_EQ(moviegen::FrameNumber(shot), n);
  }
  // The window is 12 pixels wider and 66 taller than the picture (the box at -8, 16).
  FormPicture& w = *p.win.formPicture;
  const QSize picture = PictureSize();
  EXPECT_EQ(w.PictureCapture.Left(), -8);
  EXPECT_EQ(w.PictureCapture.Top(), 16);
  EXPECT_EQ(w.WidthTwips(), (picture.width() + 12) * 15);
  EXPECT_EQ(w.HeightTwips(), (picture.height() + 66) * 15);
  EXPECT_EQ(p.st.CaptureOpen, 1);
}

// After a "smaller" or "larger" step of the size bar the next capture has the new picture size.
TEST_F(Capture, SizeStepsChangeTheNextCapture) {
  Open();
  struct Step {
    int32_t u;     // place on the size bar: 300 smaller, 400 larger, 100 the movie's own size
    double factor;  // of the picture's width
  } steps[] = {{300, 1 / 1.414}, {300, 1 / 1.414}, {400, 1.414}, {400, 1.414}, {400, 1.414}, {100, 0}};
  Seek(33);
  CaptureFrame(p, CaptureFrom::WindowButton);
  const QSize first = Captured().size();
  for (const Step& s : steps) {
    SCOPED_TRACE(s.u);
    const QSize before = PictureSize();
    SizeVideoWindow(p, s.u);
    CaptureFrame(p, CaptureFrom::WindowButton);
    const QSize picture = PictureSize();
    if (s.factor > 0) {
      EXPECT_NEAR(picture.width(), before.width() * s.factor, 2);
    } else {
      EXPECT_EQ(picture, first);
    }
    EXPECT_EQ(Captured().size(), picture);
    EXPECT_EQ(moviegen::FrameNumber(Captured()), 33);
  }
}

// The device window hidden, or the movie playing full screen: the capture still has the frame of
// the position at the video window's picture size.
TEST_F(Capture, HiddenOrFullScreenDeviceWindow) {
  Open();
  Seek(21);
  ASSERT_EQ(mci::mciExecute(QStringLiteral("window MovieFile state hide")), 1);
  CaptureFrame(p, CaptureFrom::CaptureButton);
  EXPECT_EQ(moviegen::FrameNumber(Captured()), 21);
  EXPECT_EQ(Captured().size(), PictureSize());

  p.st.FullScreen = 1;
  PlayMovie(p);
  StopMovie(p);
  const int32_t at = QueryPosition();
  CaptureFrame(p, CaptureFrom::CaptureButton);
  EXPECT_EQ(Captured().size(), PictureSize());
  EXPECT_EQ(moviegen::FrameNumber(Captured()), at);
}

// A capture that makes the window grow past the screen's edge brings it back onto the screen.
TEST_F(Capture, AGrownWindowStaysOnTheScreen) {
  Open();
  ShowCaptureWindow(p);
  FormPicture& w = *p.win.formPicture;
  const ScreenTwips s = PrimaryScreenTwips();
  w.SetLeftTwips(s.left + s.width - 2400);
  w.SetTopTwips(s.top + s.height - 1800);
  CaptureFrame(p, CaptureFrom::WindowButton);
  EXPECT_LE(w.LeftTwips() + w.WidthTwips(), s.left + s.width);
  EXPECT_LE(w.TopTwips() + w.HeightTwips(), s.top + s.height);
  EXPECT_GT(w.LeftTwips(), s.left);
}

// Without a movie nothing happens: no window opens, and an open one keeps its picture.
TEST_F(Capture, WithoutAMovieNothingChanges) {
  CaptureFrame(p, CaptureFrom::CaptureButton);
  EXPECT_EQ(p.win.formPicture, nullptr);
  EXPECT_EQ(p.st.CaptureOpen, 0);
  Open();
  Seek(12);
  CaptureFrame(p, CaptureFrom::WindowButton);
  const QImage before = Captured();
  CloseMovie(p);
  CaptureFrame(p, CaptureFrom::WindowButton);
  p.win.formPicture->Command2.Click();
  EXPECT_TRUE(SamePixels(Captured(), before));
  EXPECT_TRUE(dialogs.shown.empty());
}

// Opened without a capture, the window has its design size and an empty white picture.
TEST_F(Capture, OpenedWithoutACaptureIsWhite) {
  ShowCaptureWindow(p);
  ASSERT_NE(p.win.formPicture, nullptr);
  FormPicture& w = *p.win.formPicture;
  EXPECT_EQ(w.WidthTwips(), 2295);
  EXPECT_EQ(w.HeightTwips(), 1710);
  EXPECT_EQ(w.Caption(), QStringLiteral("ORBLPicture"));
  const QImage shot = Captured();
  EXPECT_EQ(shot.size(), QSize(161, 97));
  EXPECT_EQ(shot.pixel(0, 0), qRgb(255, 255, 255));
  EXPECT_EQ(shot.pixel(160, 96), qRgb(255, 255, 255));
}

// Save asks with the window's title and filter and writes a 24-bit bitmap that reads back equal;
// the name is used as given, with no extension added.
TEST_F(Capture, SaveWritesA24BitBitmapUnderTheGivenName) {
  Open();
  Seek(42);
  CaptureFrame(p, CaptureFrom::WindowButton);
  for (const QString& name : {QStringLiteral("frame 42.bmp"), QStringLiteral("frame42")}) {
    SCOPED_TRACE(name.toStdString());
    const QString path = dir.filePath(name);
    dialogs.QueueAnswer(path);
    p.win.formPicture->Command3.Click();
    ASSERT_TRUE(QFileInfo::exists(path));
    EXPECT_FALSE(QFileInfo::exists(path + ".bmp"));
    const QByteArray bytes = Bytes(path);
    ASSERT_GE(bytes.size(), 54);
    EXPECT_EQ(bytes.left(2), QByteArray("BM"));
    EXPECT_EQ(uint8_t(bytes[28]), 24) << "bits a pixel";
    QImage back;
    ASSERT_TRUE(back.loadFromData(bytes, "BMP"));
    EXPECT_TRUE(SamePixels(back, Captured()));
    EXPECT_EQ(moviegen::FrameNumber(back), 42);
  }
  ASSERT_EQ(dialogs.asked.size(), 2u);
  EXPECT_TRUE(dialogs.asked[0].save);
  EXPECT_EQ(dialogs.asked[0].title, QStringLiteral("キャプチャーImageの保存"));
  EXPECT_EQ(dialogs.asked[0].filter,
            QStringLiteral("24ﾋﾞｯﾄﾋﾞｯﾄﾏｯﾌﾟ|*.bmp|PNG画像|*.png|JPEG画像|*.jpg;*.jpeg"));
  EXPECT_EQ(dialogs.asked[0].fileName, QString());
  EXPECT_TRUE(dialogs.Messages().empty());
}

// A name ending in .png or .jpg (any case) is written in that format; every other name as the bitmap.
TEST_F(Capture, SaveWritesTheFormatTheNameSays) {
  Open();
  Seek(42);
  CaptureFrame(p, CaptureFrom::WindowButton);
  struct Named {
    const char* name;
    QByteArray magic;
    const char* format;
  };
  const Named cases[] = {
      {"shot.png", QByteArray("\x89PNG", 4), "PNG"},   {"SHOT2.PNG", QByteArray("\x89PNG", 4), "PNG"},
      {"shot.jpg", QByteArray("\xFF\xD8\xFF", 3), "JPEG"}, {"shot.jpeg", QByteArray("\xFF\xD8\xFF", 3), "JPEG"},
      {"shot.bmp", QByteArray("BM"), "BMP"},            {"shot.png.txt", QByteArray("BM"), "BMP"},
  };
  for (const Named& c : cases) {
    SCOPED_TRACE(c.name);
    const QString path = dir.filePath(QString::fromLatin1(c.name));
    dialogs.QueueAnswer(path);
    p.win.formPicture->Command3.Click();
    const QByteArray bytes = Bytes(path);
    EXPECT_EQ(bytes.left(c.magic.size()), c.magic);
    QImage back;
    ASSERT_TRUE(back.loadFromData(bytes, c.format));
    EXPECT_EQ(back.size(), Captured().size());
    EXPECT_EQ(moviegen::FrameNumber(back), 42);
    if (QByteArray(c.format) != "JPEG") EXPECT_TRUE(SamePixels(back, Captured()));
  }
  EXPECT_TRUE(dialogs.Messages().empty());
}

// Makes a folder that this process cannot write into: its permissions, or (for a user whom
// permissions do not bind) the file system's immutable flag. False when neither binds.
bool MakeUnwritable(const QString& folder) {
  QFile::setPermissions(folder, QFile::ReadOwner | QFile::ExeOwner);
  if (::access(QFile::encodeName(folder).constData(), W_OK) != 0) return true;
  if (QProcess::execute(QStringLiteral("chattr"), {QStringLiteral("+i"), folder}) != 0) return false;
  QFile probe(folder + "/probe");
  if (!probe.open(QIODevice::WriteOnly)) return true;
  probe.close();
  probe.remove();
  return false;
}

void MakeWritable(const QString& folder) {
  QProcess::execute(QStringLiteral("chattr"), {QStringLiteral("-i"), folder});
  QFile::setPermissions(folder, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
}

// A save that cannot be written leaves an existing file whole and says what failed; a cancelled
// dialog saves nothing and says nothing.
TEST_F(Capture, FailedSavesKeepTheOldFileAndSaySo) {
  Open();
  Seek(5);
  CaptureFrame(p, CaptureFrom::WindowButton);
  const QByteArray old("an older picture that must survive");

  // A name inside a file, a missing folder.
  QFile plain(dir.filePath("plain"));
  ASSERT_TRUE(plain.open(QIODevice::WriteOnly));
  plain.write(old);
  plain.close();
  for (const QString& path : {dir.filePath("plain/x.bmp"), dir.filePath("no such folder/x.bmp")}) {
    SCOPED_TRACE(path.toStdString());
    dialogs.shown.clear();
    dialogs.QueueAnswer(path);
    SaveCapture(p);
    EXPECT_FALSE(QFileInfo::exists(path));
    ASSERT_EQ(dialogs.Messages().size(), 1u);
    EXPECT_TRUE(dialogs.Messages()[0].contains(path));
  }
  EXPECT_EQ(Bytes(dir.filePath("plain")), old);

  // A cancelled dialog over an existing file.
  const QString kept = dir.filePath("kept.bmp");
  QFile keptFile(kept);
  ASSERT_TRUE(keptFile.open(QIODevice::WriteOnly));
  keptFile.write(old);
  keptFile.close();
  dialogs.shown.clear();
  dialogs.QueueAnswer(QString());
  SaveCapture(p);
  dialogs.QueueAnswer(QStringLiteral("   "));
  SaveCapture(p);
  EXPECT_EQ(Bytes(kept), old);
  EXPECT_TRUE(dialogs.shown.empty());

  // A full disk: the file may grow to no more than a few bytes.
  std::signal(SIGXFSZ, SIG_IGN);
  rlimit before{};
  ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &before), 0);
  rlimit tiny = before;
  tiny.rlim_cur = 64;
  ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &tiny), 0);
  dialogs.QueueAnswer(kept);
  SaveCapture(p);
  setrlimit(RLIMIT_FSIZE, &before);
  EXPECT_EQ(Bytes(kept), old);
  ASSERT_EQ(dialogs.Messages().size(), 1u);
  EXPECT_TRUE(dialogs.Messages()[0].contains(kept));
  EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden).filter(".bmp").size(), 1)
      << "no half-written file is left beside it";

  // A folder without write permission.
  const QString locked = dir.filePath("locked");
  ASSERT_TRUE(QDir().mkpath(locked));
  QFile lockedFile(locked + "/shot.bmp");
  ASSERT_TRUE(lockedFile.open(QIODevice::WriteOnly));
  lockedFile.write(old);
  lockedFile.close();
  const bool bound = MakeUnwritable(locked);
  dialogs.shown.clear();
  dialogs.QueueAnswer(locked + "/shot.bmp");
  if (bound) SaveCapture(p);
  MakeWritable(locked);
  if (!bound) GTEST_SKIP() << "neither permissions nor the immutable flag bind this user";
  EXPECT_EQ(Bytes(locked + "/shot.bmp"), old);
  ASSERT_EQ(dialogs.Messages().size(), 1u);
  EXPECT_EQ(QDir(locked).entryList(QDir::Files | QDir::Hidden), QStringList{"shot.bmp"});
}

// The keys of the capture window: A captures, S saves, Q closes.
TEST_F(Capture, KeysOfTheWindow) {
  Open();
  ShowCaptureWindow(p);
  FormPicture* w = p.win.formPicture;
  Seek(9);
  int code = 'A';
  w->KeyDown(code, 0);
  EXPECT_EQ(moviegen::FrameNumber(Captured()), 9);
  dialogs.QueueAnswer(dir.filePath("by key.bmp"));
  code = 'S';
  w->KeyDown(code, 0);
  EXPECT_TRUE(QFileInfo::exists(dir.filePath("by key.bmp")));
  code = 'Q';
  w->KeyUp(code, 0);
  EXPECT_EQ(p.win.formPicture, nullptr);
  EXPECT_EQ(p.st.CaptureOpen, 0);
}

}  // namespace
}  // namespace orb
