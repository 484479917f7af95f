// The control panel: speed by bar or number and the bar's range, the typed section marks, the MPEG
// options, the volume kept for close, AVI functions for any file and the recovery of stuck devices.
// Its values live in PlayerState while it is closed: it copies them in when it loads and back when
// it unloads.
#include <algorithm>
#include <cmath>

#include "engine/engine.h"
#include "mci/mci.h"
#include "panel/panel.h"
#include "platform/keys.h"
#include "shell/form1.h"
#include "sidewindows/form_control.h"
#include "sidewindows/settings_keys.h"
#include "sidewindows/sidewindows.h"
#include "startup/startup.h"
#include "video/video.h"

namespace orb {

namespace {

constexpr int kSoftMpegPollMs = 2000;  // the position poll while SoftMpeg is ticked
constexpr int kPollMs = 200;           // and once it is cleared again
constexpr int16_t kWideRange = 2;      // "4000": the range the speed keys widen to
constexpr int kWideTop = 400;

const SideWindowKeys kPanelKeys{"ChkCont0", "CboCont0", "TxtContX", "TxtContY"};

// The panel's default place, in twips: left of the main window when there is room, else near the
// screen's right edge; below the main window when there is room, else near the top.
QPoint DefaultPlace(Player& p) {
  const ScreenTwips s = PrimaryScreenTwips();
  Form1* main = p.win.form1;
  const int mainLeft = main ? main->LeftTwips() - s.left : 0;
  const int mainTop = main ? main->TopTwips() - s.top : 0;
  const int mainHeight = main ? main->HeightTwips() : 0;
  const int left = mainLeft - 3000 > 0 ? mainLeft - 5600 : s.width - 6500;
  const int top = mainTop + mainHeight + 2000 < s.height ? mainTop + mainHeight + 100 : 50;
  return {s.left + left, s.top + top};
}

// Loads the panel without showing it: creates the window, wires it and runs its Load.
FormControl& LoadControlPanel(Player& p) {
  if (!p.win.formControl) {
    auto* f = new FormControl();
    p.win.formControl = f;
    WireControlPanel(p, *f);
  }
  p.win.formControl->EnsureLoaded();
  return *p.win.formControl;
}

void GiveFocusToMain(Player& p) {
  if (p.win.form1) p.win.form1->TakeFocus();
}

// The text of a mark box as a frame: a number with blanks or line breaks around it, rounded with
// halves to even and kept inside the movie. False for empty or non-numeric text.
bool MarkFromText(Player& p, const QString& text, int32_t& frame) {
  double value = 0;
  if (!ReadNumberText(text, value)) return false;
  const double rounded = std::nearbyint(value);
  frame = int32_t(std::clamp(rounded, 0.0, double(std::max(p.st.TotalLength, 0))));
  return true;
}

// A mark box's text applied as if Enter had been pressed in it.
void ApplyMarkBox(Player& p, int16_t mark) {
  FormControl* f = p.win.formControl;
  if (!f || p.st.FileOpen == 0) return;
  ui::TextBox& box = mark == 1 ? f->TxtMarkA : f->TxtMarkB;
  int32_t n = 0;
  if (!MarkFromText(p, box.Text(), n)) return;
  const MarkSet set = mark == 1 ? SetMarkA(p, n) : SetMarkB(p, n);
  if (set == MarkSet::Refused) return;  // the typed text stays
  if (set == MarkSet::Section && p.st.Stopped == 0) PlayMovie(p);  // play goes on inside it
  if (p.win.formControl) box.SetText(QString::number(mark == 1 ? p.st.MarkA : p.st.MarkB));
}

void ToggleCheck(ui::CheckBox& box) { box.SetValue(box.Value() == 1 ? 0 : 1); }  // runs its Click

}  // namespace

void ShowControlPanel(Player& p) {
  FormControl& f = LoadControlPanel(p);
  f.show();
  GiveFocusToMain(p);
}

void FocusOrShowControlPanel(Player& p) {
  if (p.st.ControlOpen == 1 && p.win.formControl) {
    p.win.formControl->show();
    p.win.formControl->TakeFocus();
    return;
  }
  ShowControlPanel(p);
}

void UnloadControlPanel(Player& p) {
  FormControl* f = p.win.formControl;
  if (!f) return;
  if (f->Loaded()) ControlPanelUnload(p);
  p.win.formControl = nullptr;  // from here the window's own close handler sees it unloaded
  f->close();
  f->deleteLater();
}

void SetSpeedBarFromKey(Player& p, int16_t value, bool widen) {
  const bool wasOpen = p.st.ControlOpen == 1 && p.win.formControl;
  FormControl& f = LoadControlPanel(p);
  if (widen && f.HScroll1.Max() < kWideTop) f.Option1[kWideRange]->SetValue(true);
  f.HScroll1.SetValue(value);
  if (!wasOpen) UnloadControlPanel(p);
}

void ShowSpeedInPanel(Player& p, const QString& text) {
  if (p.st.ControlOpen == 1 && p.win.formControl) p.win.formControl->TxtSpeed.SetText(text);
}

void ShowMarkInPanel(Player& p, int16_t mark, const QString& text) {
  FormControl* f = p.win.formControl;
  if (p.st.ControlOpen != 1 || !f) return;
  (mark == 1 ? f->TxtMarkA : f->TxtMarkB).SetText(text);
}

void ControlPanelLoad(Player& p) {
  FormControl* f = p.win.formControl;
  if (!f) return;
  p.st.ControlOpen = 1;
  const QPoint place = DefaultPlace(p);
  if (p.st.MarkASet == 1) f->TxtMarkA.SetText(QString::number(p.st.MarkA));
  if (p.st.MarkBSet == 1) f->TxtMarkB.SetText(QString::number(p.st.MarkB));
  for (ui::OptionButton* o : f->Option1) o->SetValue(false);
  const int16_t range = p.st.ScrollWidthIndex >= 0 && p.st.ScrollWidthIndex < 6 ? p.st.ScrollWidthIndex : 1;
  f->Option1[size_t(range)]->SetValue(true);
  f->HScroll1.SetValue(p.st.SpeedScroll);  // held to the bar's range
  f->Check1.SetValue(p.st.SoftMpeg);
  f->Check2.SetValue(p.st.HardMpeg);
  PlaceSideWindow(p, *f, kPanelKeys, place.x(), place.y());
}

void ControlPanelUnload(Player& p) {
  FormControl* f = p.win.formControl;
  if (!f) return;
  p.st.ControlOpen = 0;
  if (f->ChosenRange() >= 0) p.st.ScrollWidthIndex = int16_t(f->ChosenRange());
  p.st.SpeedScroll = int16_t(f->HScroll1.Value());
  p.st.SoftMpeg = int16_t(f->Check1.Value());
  p.st.HardMpeg = int16_t(f->Check2.Value());
  StoreSideWindowPlace(*f, kPanelKeys);
}

void SpeedBarChange(Player& p) {
  FormControl* f = p.win.formControl;
  if (!f) return;
  p.st.Speed = f->HScroll1.Value() * 10;
  const QString speed = QString::number(p.st.Speed);
  f->TxtSpeed.SetText(speed);
  if (p.st.FileOpen == 1) mci::mciExecute(QStringLiteral("set MovieFile speed ") + speed);
}

// The typed speed goes to the device as typed (blanks and line breaks around it left out);
// Speed and the bar stay as they are.
void ClickSetSpeed(Player& p) {
  FormControl* f = p.win.formControl;
  if (!f || p.st.FileOpen != 1) return;
  const QString text = f->TxtSpeed.Text().trimmed();
  double value = 0;
  if (!ReadNumberText(text, value)) return;
  mci::mciExecute(QStringLiteral("set MovieFile speed ") + text);
}

// Enter sends the typed speed; it leaves no line break in the box.
void SpeedBoxKeyDown(Player& p, int& keyCode, int) {
  if (keyCode != ui::kVkReturn) return;
  keyCode = 0;
  ClickSetSpeed(p);
}

void ClickRange(Player& p, int16_t index) {
  FormControl* f = p.win.formControl;
  if (!f || index < 0 || index > 5) return;
  f->HScroll1.SetRange(f->HScroll1.Min(), (1000 << index) / 10);  // a value above drops to the top
}

void MarkBoxKeyUp(Player& p, int16_t mark, int& keyCode, int) {
  if (keyCode != ui::kVkReturn) return;
  ApplyMarkBox(p, mark);
}

void ClickSoftMpeg(Player& p) {
  FormControl* f = p.win.formControl;
  if (!f || !p.win.form1) return;
  p.win.form1->Timer1.SetInterval(f->Check1.Value() == 1 ? kSoftMpegPollMs : kPollMs);
}

// The value reaches HardMpeg when the panel closes.
void ClickHardMpeg(Player&) {}

void ClickSysVolSet(Player& p) {
  p.st.SysVolLeft = p.st.VolLeft;
  p.st.SysVolRight = p.st.VolRight;
}

void ClickTryMpeg(Player& p) { p.st.DeviceKind = QStringLiteral("AVI"); }

// Closes stuck devices; the player still counts the movie as open.
void ClickRecover(Player&) {
  mci::mciExecute(QStringLiteral("close MovieFile"));
  mci::mciExecute(QStringLiteral("close cdaudio"));
}

void ControlPanelKeyDown(Player& p, int& keyCode, int) {
  FormControl* f = p.win.formControl;
  if (!f || f->TextBoxHasFocus()) return;
  switch (keyCode) {
    case 'A': ApplyMarkBox(p, 1); break;
    case 'B': ApplyMarkBox(p, 2); break;
    case 'S': ToggleCheck(f->Check1); break;
    case 'H': ToggleCheck(f->Check2); break;
    case 'V': ClickSysVolSet(p); break;
    default:
      if (keyCode >= '1' && keyCode <= '6') f->Option1[size_t(keyCode - '1')]->SetValue(true);
      break;
  }
}

void ControlPanelKeyUp(Player& p, int& keyCode, int) {
  FormControl* f = p.win.formControl;
  if (!f || f->TextBoxHasFocus()) return;
  switch (keyCode) {
    case 'K': GiveFocusToMain(p); break;
    case 'P': FocusOrShowCaptureWindow(p); break;
    case 'L': FocusOrShowSettingWindow(p); break;
    case 'Q': UnloadControlPanel(p); break;
    default: break;
  }
}

}  // namespace orb
