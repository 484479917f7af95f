// The main window as designed: its own properties, the look of every control before the layout
// places them, the hidden picture holders loaded with the skin, and the timers.
#include "shell/form1.h"

#include "platform/colors.h"
#include "platform/fonts.h"
#include "skin/skin.h"

namespace orb {

namespace {

const QString kImpact = QStringLiteral("Impact");
const QString kTitle = QStringLiteral("Orbelle");

// Text colours and backgrounds of the design, COLORREF 0x00BBGGRR.
constexpr uint32_t kWindowBack = 0x00E0E0E0;
constexpr uint32_t kFileNameBox = 0x00004040;  // the dark box behind the file name
constexpr uint32_t kYellow = 0x0000FFFF;       // file name
constexpr uint32_t kDarkGreen = 0x00004000;    // "Now"/"Frame" text, display boxes' background
constexpr uint32_t kGreen = 0x0000FF00;        // display digits
constexpr uint32_t kSeekGreen = 0x00008000;    // seek bar, back and drawing
constexpr uint32_t kDimYellow = 0x00008080;    // "A", "B", "repeat"
constexpr uint32_t kDarkCyan = 0x00404000;     // "⇔"
constexpr uint32_t kDarkRed = 0x00000080;      // "L", "R", volume meter background
constexpr uint32_t kRed = 0x000000FF;          // volume meter drawing

// Design intervals of the timers, milliseconds.
constexpr int kPollInterval = 400;
constexpr int kShuttleInterval = 10;
constexpr int kDialInterval = 1;

void SetCursor(ui::Control& control, const skin::Cursor& cursor) {
  control.SetCursorImage(cursor.image, cursor.hotSpot.x(), cursor.hotSpot.y());
}

void DesignLabel(ui::Label& label, const QString& caption, uint32_t fore, bool transparent) {
  label.SetFontSpec(ui::kDefaultFontName, 9, true);
  label.SetCaption(caption);
  label.SetForeColor(fore);
  label.SetTransparent(transparent);
}

void DesignTitle(ui::Label& label, uint32_t fore) {
  DesignLabel(label, kTitle, fore, true);
  label.SetFontSpec(kImpact, 11.25f, false);
  label.SetAlignment(Qt::AlignHCenter | Qt::AlignTop);
}

void DesignDisplayBox(ui::TextBox& box) {
  box.SetFontSpec(ui::kDefaultFontName, 9, true);
  box.SetReadOnly(true);
  box.SetBorder(false);
  box.SetAlignment(Qt::AlignRight | Qt::AlignVCenter);
  box.SetBackColor(kDarkGreen);
  box.SetForeColor(kGreen);
  SetCursor(box, skin::DisplayCursor());
}

// A picture holder: carries a skin picture for others to copy, never shown, never clicked.
void Holder(ui::Image& image, const QImage& picture) {
  image.SetPicture(picture);
  image.SetVisible(false);
  image.SetEnabled(false);
}

}  // namespace

Form1::Form1() : ui::Window(ui::Scale::Pixels) {
  for (auto& a : arrow) a = new ui::Image(this);
  for (auto& f : ImgForm) f = new ui::Image(this);
  DesignWindow();
  DesignTitleAndFileName();
  DesignDisplay();
  DesignMarksAndVolume();
  DesignTransport();
  DesignHolders();
  DesignTimers();
}

Form1::~Form1() = default;

void Form1::DesignWindow() {
  SetBorderless(true);
  SetCaption(kTitle);
  SetBackColor(kWindowBack);
  SetKeyPreview(true);
  SetFontSpec(ui::kDefaultFontName, 9, true);
}

void Form1::DesignTitleAndFileName() {
  DesignTitle(Label1, ui::kWhite);
  DesignTitle(Label2, ui::kBlack);
  SetCursor(Label2, skin::TitleCursor());
  DesignLabel(Label3, QString(), ui::kBlack, false);
  Label3.SetBackColor(kFileNameBox);
  DesignLabel(Label4, QString(), kYellow, true);
}

void Form1::DesignDisplay() {
  DesignLabel(Label5, QStringLiteral("Now"), kDarkGreen, true);
  DesignLabel(Label6, QStringLiteral("Frame"), kDarkGreen, true);
  DesignDisplayBox(Text1);
  DesignDisplayBox(Text2);
  Picture2.SetBackColor(kSeekGreen);
  Picture2.SetForeColor(kSeekGreen);
  SetCursor(Picture2, skin::SeekCursor());
}

void Form1::DesignMarksAndVolume() {
  DesignLabel(Label8, QStringLiteral("A"), kDimYellow, true);
  DesignLabel(Label9, QStringLiteral("⇔"), kDarkCyan, true);
  DesignLabel(Label10, QStringLiteral("B"), kDimYellow, true);
  DesignLabel(Label7, QStringLiteral("repeat"), kDimYellow, true);
  Label7.SetFontSpec(kImpact, 8.25f, false);
  DesignLabel(LblVolLeft, QStringLiteral("L"), kDarkRed, true);
  DesignLabel(LblVolRight, QStringLiteral("R"), kDarkRed, true);
  PicVol.SetBackColor(kDarkRed);
  PicVol.SetForeColor(kRed);
  PicVol.SetAutoRedraw(true);
  // The labels under the seek bar reach into it; as a box of its own the bar lies above them
  // and takes the pointer over its whole length.
  Picture2.raise();
}

void Form1::DesignTransport() {
  Image4.SetPicture(skin::PlayButton(false));
  Image5.SetPicture(skin::RewindButton(false));
  Image6.SetPicture(skin::ForwardButton(false));
  ImgRplayButton.SetPicture(skin::ReverseButton(false));
  ImageCapture.SetPicture(skin::CaptureButton(false));
  Image7.SetPicture(skin::SizeBar(false));
  Image2.SetPicture(skin::ShuttleRing(skin::RingTurn::Center));
  SetCursor(Image2, skin::RingCursor());
  Picture1.SetPicture(skin::JogDial());
  Picture1.SetAutoRedraw(true);
  SetCursor(Picture1, skin::DialCursor());
}

void Form1::DesignHolders() {
  Holder(Image1, skin::ModeBackground(0));
  static constexpr int kModeOfForm[5] = {2, 3, 1, 4, 5};  // ImgForm(i) is the background of mode
  for (size_t i = 0; i < ImgForm.size(); ++i) Holder(*ImgForm[i], skin::ModeBackground(kModeOfForm[i]));
  Holder(ImgRplayOn, skin::ReverseButton(true));
  Holder(ImgRplayOff, skin::ReverseButton(false));
  Holder(ImgTopOn, skin::RewindButton(true));
  Holder(ImgTopOff, skin::RewindButton(false));
  Holder(ImgPlayOn, skin::PlayButton(true));
  Holder(ImgPlayOff, skin::PlayButton(false));
  Holder(ImgStopOn, skin::StopButton(true));
  Holder(ImgStopOff, skin::StopButton(false));
  Holder(ImgLastOn, skin::ForwardButton(true));
  Holder(ImgLastOff, skin::ForwardButton(false));
  Holder(ImgAllOff, skin::SizeBar(false));
  Holder(ImgAllOn, skin::SizeBar(true));
  Holder(ImgCaptureOff, skin::CaptureButton(false));
  Holder(ImgCaptureOn, skin::CaptureButton(true));
  Holder(ImgCenter, skin::ShuttleRing(skin::RingTurn::Center));
  Holder(ImgLeft, skin::ShuttleRing(skin::RingTurn::Left));
  Holder(ImgRight, skin::ShuttleRing(skin::RingTurn::Right));
  Holder(Image3, skin::JogDial());
  for (int i = 11; i <= 18; ++i) Holder(*arrow[size_t(i)], skin::Lamp(i));
}

void Form1::DesignTimers() {
  Timer1.SetInterval(kPollInterval);
  Timer1.SetEnabled(true);
  TimerJog.SetInterval(kShuttleInterval);
  TimerJog.SetEnabled(false);
  TimerKoma.SetInterval(kDialInterval);
  TimerKoma.SetEnabled(false);
}

}  // namespace orb
