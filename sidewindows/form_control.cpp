// The control panel as designed: every control at its place (twips) with its text and settings.
#include "sidewindows/form_control.h"

#include <QCoreApplication>

#include "platform/fonts.h"
#include "platform/screen.h"

namespace orb {

namespace {


// The panel's size: the area that holds its controls, in twips.
constexpr int kWidth = 5190;
// The lowest controls end at 1680 + 375 = 2055 and the rightmost at 3840 + 1335 = 5175, which
// leaves 15 twips at both edges.
constexpr int kHeight = 2070;

// The speed bar: speed in tens, 1 to the chosen range's top.
constexpr int kScrollMin = 1;
// Must agree with kDesignRange: ClickRange gives option 1 a top of (1000 << 1) / 10 = 200.
constexpr int kScrollMax = 200;
constexpr int kScrollLarge = 10;
// Stands for speed 1000, the text the speed box starts with.
constexpr int kScrollValue = 100;
constexpr int kDesignRange = 1;  // "2000"

// The six range options inside the frame: three columns of two rows.
constexpr float kOptionLeft = 120, kOptionTop = 240, kOptionWidth = 1150, kOptionHeight = 270;
// Option 4 falls in column 1, row 1: left 120 + 1160 = 1280, top 240 + 285 = 525.
constexpr float kOptionColumn = 1160, kOptionRow = 285;

void Place(ui::Control& c, float left, float top, float width, float height) {
  c.Move(left, top, width, height);
}

// A multi-line box can take line breaks from Enter, so code that reads these numbers has to allow
// for them around the text.
void NumberBox(ui::TextBox& box, const QString& text) {
  box.SetMultiLine(true);
  box.SetAlignment(Qt::AlignRight);
  box.SetText(text);
}

}  // namespace

// The options are created first because DesignRanges uses them; Frame1 owns them as their parent.
// LoadControlPanel wires the panel after this constructor, and ControlPanelLoad then replaces
// these starting values with the player's.
FormControl::FormControl() : ui::Window(ui::Scale::Twips) {
  for (auto& o : Option1) o = new ui::OptionButton(&Frame1);
  DesignWindow();
  DesignSpeed();
  DesignRanges();
  DesignMarks();
  DesignButtons();
  DesignOptions();
}

void FormControl::DesignWindow() {
  SetCaption(tr("制御パネル"));
  SetToolWindow(true);
  // Letters and digits typed into a box also reach the window, which is why the panel's key
  // handlers ask TextBoxHasFocus first.
  SetKeyPreview(true);
  SetFontSpec(ui::kDefaultFontName, 9, false);
  setObjectName(QStringLiteral("FormControl"));
  // Fixed: the inside holds the controls whatever the window system's frame adds around it.
  setFixedSize(kWidth / ui::TwipsPerPixelX(), kHeight / ui::TwipsPerPixelY());
}

void FormControl::DesignSpeed() {
  Place(HScroll1, 0, 0, 3735, 255);
  // The range comes before the value, since a value is held to the range in force.
  HScroll1.SetRange(kScrollMin, kScrollMax);
  HScroll1.SetSteps(1, kScrollLarge);
  HScroll1.SetValue(kScrollValue);
  Place(TxtSpeed, 3840, 0, 735, 270);
  NumberBox(TxtSpeed, QStringLiteral("1000"));
  Place(CmdSet, 4680, 0, 495, 255);
  CmdSet.SetCaption(tr("Set"));
}

void FormControl::DesignRanges() {
  Place(Frame1, 0, 360, 3615, 855);
  Frame1.SetCaption(tr("ScrollBarWidth－ｽｸﾛｰﾙﾊﾞｰ最大値設定"));
  // In the order ClickRange relies on: index i means 1000 << i, so index 3 is 8000.
  static const char* const kCaptions[6] = {"1000", "2000", "4000", "8000", "16000", "32000"};
  for (int i = 0; i < 6; ++i) {
    ui::OptionButton& o = *Option1[size_t(i)];
    Place(o, kOptionLeft + kOptionColumn * float(i % 3), kOptionTop + kOptionRow * float(i / 3),
          kOptionWidth, kOptionHeight);
    o.SetCaption(QLatin1String(kCaptions[i]));
  }
  Option1[kDesignRange]->SetValue(true);
}

void FormControl::DesignMarks() {
  Place(LblMarkA, 3720, 390, 705, 255);
  LblMarkA.SetCaption(tr("MarkA"));
  Place(TxtMarkA, 4440, 360, 735, 270);
  // An empty box means the mark is not set; ControlPanelLoad fills in only marks that are.
  NumberBox(TxtMarkA, QString());
  Place(LblMarkB, 3720, 750, 705, 255);
  LblMarkB.SetCaption(tr("MarkB"));
  Place(TxtMarkB, 4440, 720, 735, 270);
  NumberBox(TxtMarkB, QString());
}

void FormControl::DesignButtons() {
  Place(CmdRecover, 3840, 1080, 1335, 375);
  CmdRecover.SetCaption(tr("トラブル復旧"));
  Place(CmdKavi, 3840, 1440, 1335, 255);
  CmdKavi.SetCaption(tr("TryMpeg"));
  Place(Command1, 3840, 1680, 1335, 375);
  Command1.SetCaption(tr("SysVolSet"));
}

void FormControl::DesignOptions() {
  Place(Check1, 0, 1320, 2175, 375);
  Check1.SetCaption(tr("SoftMpeg(CPU負荷減)"));
  Place(Check2, 2160, 1320, 1575, 375);
  Check2.SetCaption(tr("Hardware Mpeg"));
  Place(Check3, 2160, 1680, 1455, 375);
  Check3.SetCaption(tr("MMX Pentium"));
  Check3.SetEnabled(false);
  Place(Check4, 0, 1680, 1935, 375);
  Check4.SetCaption(tr("MPEG2 , DVD-Video"));
  Check4.SetEnabled(false);
}

// On -1 ControlPanelUnload leaves the stored range index as it was.
int FormControl::ChosenRange() const {
  for (size_t i = 0; i < Option1.size(); ++i)
    if (Option1[i]->Value()) return int(i);
  return -1;
}

// Without this test, typing a digit from 1 to 6 into a box would also choose a speed range.
bool FormControl::TextBoxHasFocus() const {
  return TxtSpeed.HasFocus() || TxtMarkA.HasFocus() || TxtMarkB.HasFocus();
}

}  // namespace orb
