// The version dialog as designed. Places in twips.
#include "shell/form4.h"

#include "platform/fonts.h"
#include "skin/skin.h"

namespace orb {

namespace {

constexpr int kWidth = 3495, kHeight = 2250;
// Equals Image1's 480 twips at 15 twips per pixel: 480 / 15 = 32.
constexpr int kIconPixels = 32;

}  // namespace

Form4::Form4(QWidget* owner) : ui::Window(ui::Scale::Twips, owner) {
  SetCaption(tr("バージョン情報"));
  SetDialogFrame(true);
  SetFixedSize(true);
  Frame1.Move(120, 0, 3255, 1695);
  Image1.Move(120, 240, 480, 480);
  Image1.SetPicture(skin::ProgramIcon(kIconPixels));
  Label1.Move(720, 240, 2295, 375);
  Label1.SetFontSpec(ui::kDefaultFontName, 14.25f, true);
  Label1.SetTransparent(true);
  Label1.SetCaption(tr("Orbelle"));
  Label3.Move(2160, 600, 735, 255);
  // Label1's box reaches down to 240 + 375 = 615, past this top of 600, so an opaque background
  // would overlap it.
  Label3.SetTransparent(true);
  Label3.SetCaption(tr("Ver 2.30"));
  // Centred by hand: (3495 - 1095) / 2 = 1200, so changing kWidth means changing this left too.
  Command1.Move(1200, 1800, 1095, 375);
  Command1.SetCaption(tr("OK"));
  SetClientSizeTwips(kWidth, kHeight);
}

Form4::~Form4() = default;

}  // namespace orb
