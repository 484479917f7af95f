// The video window paints pictures converted to its size ahead of time on a thread of its own:
// while play runs the UI thread converts none, and what the window shows at a size (after a
// resize, zoomed) is the frame converted at that size, to the pixel (read from the screen).
#include <QApplication>
#include <QFileInfo>
#include <QScreen>
#include <QTemporaryDir>
#include <QTest>

#include "device/frame_image.h"
#include "device/video_window.h"
#include "mci/errors.h"
#include "tests/device/device_fixture.h"

namespace devtest {
namespace {

class ScaledPictureTest : public DeviceTest {
 protected:
  // A movie larger than the window it plays in: 480 x 270, 25 fps, 3 s.
  void SetUp() override {
    DeviceTest::SetUp();
    ASSERT_TRUE(dir.isValid());
    moviegen::Spec spec;
    spec.path = dir.filePath(QStringLiteral("scaled.avi"));
    spec.codec = QStringLiteral("mpeg4");
    spec.width = 480;
    spec.height = 270;
    spec.frames = 75;
    QString error;
    ASSERT_TRUE(moviegen::MakeMovie(spec, &error)) << error.toStdString();
    Open(spec.path);
    ASSERT_EQ(Send("put MovieFile window at 40 40 240 135"), 0u);
    ASSERT_EQ(Send("window MovieFile state show"), 0u);
    view = dynamic_cast<dev::VideoView*>(TopLevelTitled(QFileInfo(spec.path).fileName()));
    ASSERT_NE(view, nullptr);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(view));
    view->SetOnFrame([this](const dev::FramePtr& f) { last = f; });
    ASSERT_EQ(Send("seek MovieFile wait to 0"), 0u);
  }
  // What the X server shows of the window's picture area.
  QImage Screen() {
    QApplication::processEvents();
    QTest::qWait(150);
    const QRect r = view->PictureRect();
    const QPoint at = view->mapToGlobal(r.topLeft());
    return view->screen()->grabWindow(0, at.x(), at.y(), r.width(), r.height()).toImage()
        .convertToFormat(QImage::Format_RGB32);
  }
  // The picture last given to the window, converted here at the window's picture size.
  QImage Expected() {
    dev::FrameConverter converter;
    converter.SetShape(QSize(480, 270), 0);
    return converter.ToImage(*last, view->PictureRect().size()).convertToFormat(QImage::Format_RGB32);
  }
  // Seeks and waits until the exact picture is on show.
  void SeekTo(int frame) {
    ASSERT_EQ(Send(QStringLiteral("seek MovieFile wait to %1").arg(frame)), 0u);
    ASSERT_TRUE(QTest::qWaitFor([this] { return Ask("status MovieFile ready") == "true"; }, 5000));
  }
  // Plays for `ms` with the event loop running (paints come as they would for a user).
  void PlayFor(int ms) {
    ASSERT_EQ(Send("play MovieFile"), 0u);
    QTest::qWait(ms);
  }

  QTemporaryDir dir;
  dev::VideoView* view = nullptr;
  dev::FramePtr last;
};

TEST_F(ScaledPictureTest, WhilePlayingTheUiThreadConvertsNoPicture) {
  ASSERT_EQ(Send("play MovieFile"), 0u);
  QTest::qWait(300);  // the first pictures of play may be converted as they paint
  const int64_t before = view->PaintConversions();
  const QString shownBefore = Ask("status MovieFile presentation");
  QTest::qWait(1500);
  EXPECT_EQ(view->PaintConversions(), before) << "pictures converted on the UI thread while playing";
  ASSERT_EQ(Send("pause MovieFile"), 0u);
  EXPECT_GT(Ask("status MovieFile position").toInt(), 35) << "play went on meanwhile";
  ASSERT_NE(last, nullptr);
  // The window shows the paused frame as converted at its size.
  EXPECT_EQ(Screen(), Expected());
}

TEST_F(ScaledPictureTest, ZoomedPlayPaintsPicturesConvertedOffTheUiThread) {
  for (int i = 0; i < 2; ++i) ASSERT_EQ(Send("window MovieFile zoom in"), 0u);
  ASSERT_TRUE(view->ZoomState().Zoomed());
  ASSERT_EQ(Send("play MovieFile"), 0u);
  QTest::qWait(300);
  const int64_t before = view->PaintConversions();
  QTest::qWait(1000);
  EXPECT_EQ(view->PaintConversions(), before);
  ASSERT_EQ(Send("stop MovieFile"), 0u);
}

TEST_F(ScaledPictureTest, AResizeShowsThePictureAtTheNewSize) {
  SeekTo(30);
  ASSERT_NE(last, nullptr);
  EXPECT_EQ(Screen(), Expected()) << "at 240 x 135";
  struct Size {
    int w, h;
  } sizes[] = {{360, 203}, {160, 90}, {300, 300}};  // larger, smaller, another shape (black bars)
  for (const Size& s : sizes) {
    SCOPED_TRACE(QStringLiteral("%1 x %2").arg(s.w).arg(s.h).toStdString());
    view->resize(s.w, s.h);
    const QImage shown = Screen();
    EXPECT_EQ(shown.size(), dev::FitInside(QSize(s.w, s.h), QSize(480, 270)).size());
    EXPECT_EQ(shown, Expected());
  }
  // And while playing: paused after a resize mid-play, the frame on show is at the new size.
  PlayFor(400);
  view->resize(320, 180);
  QTest::qWait(400);
  ASSERT_EQ(Send("pause MovieFile"), 0u);
  EXPECT_EQ(Screen(), Expected());
}

}  // namespace
}  // namespace devtest
