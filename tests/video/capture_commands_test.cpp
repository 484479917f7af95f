// The capture's commands through the recording backend: the size asked for, the draw command with
// the box's handle, the window sized around the picture, and answers that hold no usable size.
#include <QCoreApplication>

#include "platform/screen.h"
#include "tests/engine/engine_fixture.h"
#include "tests/startup/startup_fixture.h"
#include "video/form_picture.h"
#include "video/video.h"

namespace orb {
namespace {

class CaptureCommands : public testing::PlayerFixture {
 protected:
  CaptureCommands() { ui::OverrideTwipsPerPixel(15, 15); }
  ~CaptureCommands() override {
    UnloadCaptureWindow(p);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    ui::OverrideTwipsPerPixel(0, 0);
  }
  testing::TemporaryConfig config;
};

// A video window of 360 x 330 with frame extras 8 x 42 gives a picture of 352 x 288 and, at 15
// twips a pixel, a window of 364 x 354 pixels; the device is asked to draw into the box's surface.
TEST_F(CaptureCommands, PictureBoxAndWindowAroundIt) {
  Opened();
  p.st.FrameExtraX = 8;
  p.st.FrameExtraY = 42;
  rec.Answer(QStringLiteral("where MovieFile window "), QStringLiteral("10 20 360 330"));
  CaptureFrame(p, CaptureFrom::CaptureButton);
  ASSERT_NE(p.win.formPicture, nullptr);
  FormPicture& w = *p.win.formPicture;
  EXPECT_EQ(w.PictureCapture.width(), 352);
  EXPECT_EQ(w.PictureCapture.height(), 288);
  EXPECT_EQ(w.WidthTwips(), 364 * 15);
  EXPECT_EQ(w.HeightTwips(), 354 * 15);
  EXPECT_EQ(rec.Sent(), (QStringList{"where MovieFile window ",
                                     "update MovieFile hdc " + QString::number(w.PictureCapture.Hdc())}));
  EXPECT_TRUE(w.isVisible());
}

// No size in the answer (a device without a window), or a size that leaves no picture or one too
// large to hold: nothing is drawn, the box is cleared and the window keeps its size.
TEST_F(CaptureCommands, AnswersWithoutAUsableSizeDrawNothing) {
  Opened();
  p.st.FrameExtraX = 8;
  p.st.FrameExtraY = 42;
  for (const char* answer : {"", "0 0 abc 240", "0 0 8 42", "0 0 -5 -5", "0 0 100000 100000", "0 0 2000000000 9"}) {
    SCOPED_TRACE(answer);
    rec.Clear();
    rec.Answer(QStringLiteral("where MovieFile window "), QLatin1String(answer));
    CaptureFrame(p, CaptureFrom::WindowButton);
    ASSERT_NE(p.win.formPicture, nullptr);
    EXPECT_EQ(rec.Sent(), QStringList{"where MovieFile window "});
    EXPECT_EQ(p.win.formPicture->WidthTwips(), 2295);
    const QImage shot = p.win.formPicture->PictureCapture.Snapshot();
    EXPECT_EQ(shot.pixel(0, 0), qRgb(255, 255, 255));
  }
}

}  // namespace
}  // namespace orb
