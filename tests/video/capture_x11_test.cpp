// Copy on a real X display: the captured frame is on the X clipboard as an image, read back by
// another program (xclip).
#include <QElapsedTimer>
#include <QProcess>
#include <QTest>

#include "tests/video/capture_fixture.h"

namespace orb {
namespace {

using CaptureClipboard = testing::CaptureFixture;

// Reads the clipboard as PNG through xclip while this process keeps answering the X server.
QImage ClipboardThroughXclip() {
  QProcess xclip;
  xclip.start(QStringLiteral("xclip"), {"-selection", "clipboard", "-t", "image/png", "-o"});
  if (!xclip.waitForStarted(10000)) return {};
  QElapsedTimer t;
  t.start();
  while (xclip.state() != QProcess::NotRunning && t.elapsed() < 30000) {
    QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    xclip.waitForFinished(20);
  }
  QImage image;
  image.loadFromData(xclip.readAllStandardOutput(), "PNG");
  return image;
}

TEST_F(CaptureClipboard, CopyPutsTheFrameOnTheXClipboard) {
  Open();
  for (int n : {7, 48}) {
    SCOPED_TRACE(n);
    Seek(n);
    CaptureFrame(p, CaptureFrom::CaptureButton);
    ASSERT_NE(p.win.formPicture, nullptr);
    p.win.formPicture->Command1.Click();
    const QImage copied = ClipboardThroughXclip();
    ASSERT_FALSE(copied.isNull());
    EXPECT_EQ(copied.size(), PictureSize());
    EXPECT_EQ(copied.convertToFormat(QImage::Format_RGB32), Captured().convertToFormat(QImage::Format_RGB32));
    EXPECT_EQ(moviegen::FrameNumber(copied), n);
  }
}

}  // namespace
}  // namespace orb
