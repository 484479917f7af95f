// Zoom and pan of the video window's picture, read from the screen (Xvfb): at 4x every source
// pixel is a 4x4 block of its own colour; captures keep the whole frame.
#include <QApplication>
#include <QScreen>
#include <QTemporaryDir>
#include <QTest>
#include <QWheelEvent>
#include <QWidget>

#include "mci/errors.h"
#include "tests/device/device_fixture.h"

namespace devtest {
namespace {

class ZoomTest : public DeviceTest {
 protected:
  // An uncompressed movie, so that the frame's pixels are exact: 160 x 120.
  void SetUp() override {
    DeviceTest::SetUp();
    ASSERT_TRUE(dir.isValid());
    moviegen::Spec spec;
    spec.path = dir.filePath(QStringLiteral("raw.avi"));
    spec.codec = QStringLiteral("rawvideo");
    spec.frames = 3;
    QString error;
    ASSERT_TRUE(moviegen::MakeMovie(spec, &error)) << error.toStdString();
    Open(spec.path);
    ASSERT_EQ(Send("put MovieFile window at 40 40 160 120"), 0u);
    ASSERT_EQ(Send("window MovieFile state show"), 0u);
    window = TopLevelTitled(QStringLiteral("raw.avi"));
    ASSERT_NE(window, nullptr);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window));
    window->resize(160, 120);  // one screen pixel a source pixel before the zoom
    ASSERT_EQ(Send("seek MovieFile wait to 1"), 0u);
    ASSERT_EQ(Send("capture MovieFile as " + dir.filePath(QStringLiteral("frame.png"))), 0u);
    frame = QImage(dir.filePath(QStringLiteral("frame.png"))).convertToFormat(QImage::Format_RGB32);
    ASSERT_EQ(frame.size(), QSize(160, 120));
  }
  // What the X server shows of the window's inside.
  QImage Screen() {
    QApplication::processEvents();
    QTest::qWait(100);
    const QPoint at = window->mapToGlobal(QPoint(0, 0));
    return window->screen()->grabWindow(0, at.x(), at.y(), window->width(), window->height()).toImage()
        .convertToFormat(QImage::Format_RGB32);
  }
  // Whether every screen pixel is the source pixel (origin + pixel / scale) of the frame.
  int Mismatches(const QImage& shown, QPoint origin, int scale) {
    int bad = 0;
    for (int y = 0; y < shown.height(); ++y)
      for (int x = 0; x < shown.width(); ++x) {
        const QRgb want = frame.pixel(origin.x() + x / scale, origin.y() + y / scale);
        const QRgb got = shown.pixel(x, y);
        if (std::abs(qRed(want) - qRed(got)) > 2 || std::abs(qGreen(want) - qGreen(got)) > 2 ||
            std::abs(qBlue(want) - qBlue(got)) > 2)
          ++bad;
      }
    return bad;
  }

  QTemporaryDir dir;
  QWidget* window = nullptr;
  QImage frame;
};

TEST_F(ZoomTest, AtFourTimesEverySourcePixelIsABlockOfItsColour) {
  EXPECT_EQ(Mismatches(Screen(), QPoint(0, 0), 1), 0) << "the whole picture at its own size";
  for (int i = 0; i < 4; ++i) ASSERT_EQ(Send("window MovieFile zoom in"), 0u);  // 1.5, 2, 3, 4
  // Around the centre: source (80, 60) stays at the window's (80, 60); the window shows
  // source 60..99 x 45..74, each pixel 4 x 4.
  EXPECT_EQ(Mismatches(Screen(), QPoint(60, 45), 4), 0);
  // A capture still takes the whole frame.
  const QString still = dir.filePath(QStringLiteral("zoomed.png"));
  ASSERT_EQ(Send("capture MovieFile as " + still), 0u);
  EXPECT_EQ(QImage(still).convertToFormat(QImage::Format_RGB32), frame);
  // The middle button drags the picture: 40 pixels right and 20 down are 10 and 5 source pixels.
  const QPoint from(100, 60);
  QTest::mousePress(window, Qt::MiddleButton, {}, from);
  QMouseEvent move(QEvent::MouseMove, QPointF(from + QPoint(40, 20)), window->mapToGlobal(QPointF(from + QPoint(40, 20))),
                   Qt::NoButton, Qt::MiddleButton, {});
  QApplication::sendEvent(window, &move);
  QTest::mouseRelease(window, Qt::MiddleButton, {}, from + QPoint(40, 20));
  EXPECT_EQ(Mismatches(Screen(), QPoint(50, 40), 4), 0);
  // Back to the whole picture.
  ASSERT_EQ(Send("window MovieFile zoom whole"), 0u);
  EXPECT_EQ(Mismatches(Screen(), QPoint(0, 0), 1), 0);
  EXPECT_EQ(Send("window MovieFile zoom sideways"), uint32_t(mci::kBadParameter));
}

// Ctrl and the wheel zoom around the pointer: the source pixel under it stays under it.
TEST_F(ZoomTest, CtrlAndTheWheelZoomAroundThePointer) {
  const QPointF at(20, 100);  // source (20, 100)
  for (int notch = 0; notch < 4; ++notch) {  // to 4x
    QWheelEvent wheel(at, window->mapToGlobal(at), QPoint(), QPoint(0, 120), Qt::NoButton,
                      Qt::ControlModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(window, &wheel);
  }
  // The window's left and bottom edges hold the picture there: source 20 - 20/4 = 15 at the left
  // edge (which the clamp keeps inside), 100 - 100/4 = 75 at the top.
  EXPECT_EQ(Mismatches(Screen(), QPoint(15, 75), 4), 0);
  QWheelEvent out(at, window->mapToGlobal(at), QPoint(), QPoint(0, -4 * 120), Qt::NoButton, Qt::ControlModifier,
                  Qt::NoScrollPhase, false);
  QApplication::sendEvent(window, &out);
  EXPECT_EQ(Mismatches(Screen(), QPoint(0, 0), 1), 0) << "zoomed out to the whole picture";
}

}  // namespace
}  // namespace devtest
