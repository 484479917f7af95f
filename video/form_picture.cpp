// The capture window as designed. The design's places are in twips; the window's coordinates are
// pixels, so each place is divided by the screen's twips per pixel.
#include "video/form_picture.h"

#include <QCoreApplication>

#include "platform/colors.h"
#include "platform/fonts.h"
#include "platform/screen.h"

namespace orb {

namespace {



// The design's size, in twips: the outer size before the first capture.
constexpr int kWidth = 2295;
constexpr int kHeight = 1710;

void PlaceTwips(ui::Control& c, int left, int top, int width, int height) {
  const float tx = float(ui::TwipsPerPixelX()), ty = float(ui::TwipsPerPixelY());
  c.Move(float(left) / tx, float(top) / ty, float(width) / tx, float(height) / ty);
}

}  // namespace

FormPicture::FormPicture() : ui::Window(ui::Scale::Pixels) {
  setObjectName(QStringLiteral("FormPicture"));
  SetCaption(tr("ORBLPicture"));
  SetToolWindow(true);
  SetKeyPreview(true);
  SetFontSpec(ui::kDefaultFontName, 9, false);
  ApplyDesignSize();

  PlaceTwips(Command1, 0, 0, 735, 255);
  Command1.SetCaption(tr("Copy"));
  PlaceTwips(Command2, 720, 0, 855, 255);
  Command2.SetCaption(tr("Capture"));
  PlaceTwips(Command3, 1560, 0, 735, 255);
  Command3.SetCaption(tr("Save"));

  PlaceTwips(PictureCapture, -120, 240, 2415, 1455);
  PictureCapture.SetBackColor(ui::kWhite);
  PictureCapture.SetAutoRedraw(true);

  CommonDialog1.DialogTitle = tr("キャプチャーImageの保存");
  // The bitmap first, as ever; PNG and JPEG beside it, each written in its format.
  CommonDialog1.Filter = tr("24ﾋﾞｯﾄﾋﾞｯﾄﾏｯﾌﾟ|*.bmp") + QStringLiteral("|") + tr("PNG画像") +
                         QStringLiteral("|*.png|") + tr("JPEG画像") + QStringLiteral("|*.jpg;*.jpeg");
}

void FormPicture::ApplyDesignSize() {
  SetWidthTwips(kWidth);
  SetHeightTwips(kHeight);
}

}  // namespace orb
