// The settings window's life: reading the store into the controls when it opens, the enabling
// rules, the page slide, its keys, and writing every key when it closes.
#include <initializer_list>
#include <QPointer>

#include "platform/controls.h"
#include "platform/settings_store.h"
#include "shell/shell.h"
#include "sidewindows/form_setting.h"
#include "sidewindows/settings_keys.h"
#include "sidewindows/sidewindows.h"
#include "startup/startup.h"
#include "video/video.h"

namespace orb {

namespace {

constexpr int kPageOnView = 840;     // twips from the top of the window's body
constexpr int kPageWaiting = 2840;   // below the visible part
constexpr int kSlideStep = 100;

// Keys (key up).
constexpr int kKeyK = 75, kKeyJ = 74, kKeyP = 80, kKeyQ = 81;

// The controls behind the stored keys, in the order of the key table.
enum class Kind { Check, Option, List, Distance };
struct Binding {
  const char* key;
  Kind kind;
  ui::Control& (*control)(FormSetting&);
};

#define ORB_CONTROL(name) [](FormSetting& f) -> ui::Control& { return f.name; }
const Binding kBindings[] = {
    {"ChkFile0", Kind::Check, ORB_CONTROL(ChkFile0)},
    {"ChkFilePlay", Kind::Check, ORB_CONTROL(ChkFilePlay)},
    {"ChkFileRevers", Kind::Check, ORB_CONTROL(ChkFileRevers)},
    {"ChkFileRepeat", Kind::Check, ORB_CONTROL(ChkFileRepeat)},
    {"ChkFullScreen", Kind::Check, ORB_CONTROL(ChkFullScreen)},
    {"Option4", Kind::Option, ORB_CONTROL(Frame5)},
    {"ChkMain0", Kind::Check, ORB_CONTROL(ChkMain0)},
    {"Combo1", Kind::List, ORB_CONTROL(Combo1)},
    {"Combo2", Kind::List, ORB_CONTROL(Combo2)},
    {"TxtMainX", Kind::Distance, ORB_CONTROL(TxtMainX)},
    {"TxtMainY", Kind::Distance, ORB_CONTROL(TxtMainY)},
    {"ChkCont0", Kind::Check, ORB_CONTROL(ChkCont0)},
    {"ChkCont1", Kind::Check, ORB_CONTROL(ChkCont1)},
    {"ChkSoftpeg", Kind::Check, ORB_CONTROL(ChkSoftpeg)},
    {"ChkHardpeg", Kind::Check, ORB_CONTROL(ChkHardpeg)},
    {"CboCont0", Kind::List, ORB_CONTROL(CboCont0)},
    {"TxtContX", Kind::Distance, ORB_CONTROL(TxtContX)},
    {"TxtContY", Kind::Distance, ORB_CONTROL(TxtContY)},
    {"ChkPict0", Kind::Check, ORB_CONTROL(ChkPict0)},
    {"ChkPict1", Kind::Check, ORB_CONTROL(ChkPict1)},
    {"CboPict0", Kind::List, ORB_CONTROL(CboPict0)},
    {"TxtPictX", Kind::Distance, ORB_CONTROL(TxtPictX)},
    {"TxtPictY", Kind::Distance, ORB_CONTROL(TxtPictY)},
};
#undef ORB_CONTROL
static_assert(std::size(kBindings) == std::tuple_size_v<decltype(kStoredKeys)>);

// A stored whole number within [low, high]; false for anything else (not a number, a fraction,
// out of range), which the control then does not take.
bool StoredWhole(const QString& key, int low, int high, int& value) {
  double number = 0;
  if (!ReadNumberText(ReadStored(key), number) || number != double(int64_t(number))) return false;
  if (number < low || number > high) return false;
  value = int(number);
  return true;
}

// The number of the first chosen option button 1..9, or 10 when none is chosen.
int ChosenDigit(FormSetting& f) {
  for (int digit = 1; digit <= 9; ++digit)
    if (f.Option4[size_t(digit)]->Value()) return digit;
  return 10;
}

// A check box takes 0 or 1; a list one of its entries; the option buttons a digit 1..9 (else the
// design's choice stays); a distance box the stored text (the edit rule makes it a number). A
// missing key gives the table's default, except the distances, which read a missing key as empty
// text. Values that are not numbers or lie outside what the control can show leave the control
// at the key's default.
void ShowStoredValue(FormSetting& f, const Binding& b) {
  const QString key = QLatin1String(b.key);
  ui::Control& c = b.control(f);
  int value = 0;
  switch (b.kind) {
    case Kind::Check:
      static_cast<ui::CheckBox&>(c).SetValue(StoredWhole(key, 0, 1, value) ? value : StoredDefault(key).toInt());
      break;
    case Kind::Option:
      if (StoredWhole(key, 1, 9, value)) f.Option4[size_t(value)]->SetValue(true);
      break;
    case Kind::List: {
      auto& list = static_cast<ui::ComboBox&>(c);
      list.SetListIndex(StoredWhole(key, 0, list.ListCount() - 1, value) ? value : 0);
      break;
    }
    case Kind::Distance:
      static_cast<ui::TextBox&>(c).SetText(ui::GetSetting(kSettingsApplication, kSettingsSection, key, QString()));
      break;
  }
}

QString ControlValueText(FormSetting& f, const Binding& b) {
  ui::Control& c = b.control(f);
  switch (b.kind) {
    case Kind::Check: return QString::number(static_cast<ui::CheckBox&>(c).Value());
    case Kind::Option: return QString::number(ChosenDigit(f));
    case Kind::List: return QString::number(std::max(0, static_cast<ui::ComboBox&>(c).ListIndex()));
    case Kind::Distance: return static_cast<ui::TextBox&>(c).Text();
  }
  return QString();
}

void FillList(ui::ComboBox& list, const QStringList& entries) {
  list.Clear();
  for (const QString& e : entries) list.AddItem(e);
  list.SetListIndex(0);  // runs its change action
}

// ---- The page slide ------------------------------------------------------------------------------

bool StillOpen(Player& p, const QPointer<FormSetting>& f) {
  return f && p.win.formSetting == f.data();
}

// Moves a page out of view or into view, 100 twips a step, letting pending events run after each
// step; false when the window went meanwhile (nothing of it is touched again).
bool Slide(Player& p, FormSetting& form, ui::Frame& page, bool in) {
  QPointer<FormSetting> f(&form);
  page.SetLeft(0);
  const int from = in ? kPageWaiting : kPageOnView;
  const int to = in ? kPageOnView : kPageWaiting;
  if (int(page.Top()) != from) return true;  // a page on its way, or already there: left alone
  const int step = in ? -kSlideStep : kSlideStep;
  for (int top = from;; top += step) {
    page.SetTop(float(top));
    ui::DoEvents();
    if (!StillOpen(p, f)) return false;
    if (top == to) return true;
  }
}

// After a page change that others ran inside: the newest page is on view, and only it.
bool SettlePages(Player& p, FormSetting& f) {
  for (;;) {
    const int changes = f.PageChanges;
    ui::Frame* wanted = f.Pages()[size_t(f.WantedPage)];
    for (ui::Frame* page : f.Pages())
      if (page != wanted && !Slide(p, f, *page, false)) return false;
    if (!Slide(p, f, *wanted, true)) return false;
    if (changes == f.PageChanges) return true;
  }
}

}  // namespace

// ---- Opening and closing -------------------------------------------------------------------------

namespace {

// The window made and loaded when it is not, and shown; nullptr without a main window.
FormSetting* ShowLoaded(Player& p) {
  if (!p.win.form1) return nullptr;
  if (!p.win.formSetting) {
    p.win.formSetting = new FormSetting();
    WireSettingWindow(p, *p.win.formSetting);
  }
  FormSetting* f = p.win.formSetting;
  f->EnsureLoaded();
  f->show();
  return f;
}

}  // namespace

void ShowSettingWindow(Player& p) {
  if (FormSetting* f = ShowLoaded(p)) f->TakeFocus();
}

void FocusOrShowSettingWindow(Player& p) {
  if (p.st.SettingOpen == 1 && p.win.formSetting) {
    p.win.formSetting->show();
    p.win.formSetting->TakeFocus();
    return;
  }
  if (ShowLoaded(p)) FocusMainWindow(p);
}

void SettingWindowLoad(Player& p) {
  FormSetting* f = p.win.formSetting;
  if (!f) return;
  p.st.SettingOpen = 1;
  for (ui::Frame* page : f->Pages()) page->Move(0, kPageWaiting, page->Width(), page->Height());
  f->FraFile.SetTop(kPageOnView);
  FillList(f->Combo1, {QStringLiteral("mode 0"), QStringLiteral("mode 1"), QStringLiteral("mode 2"),
                       QStringLiteral("mode 3"), QStringLiteral("mode 4"), QStringLiteral("mode 5")});
  FillList(f->Combo2, {FormSetting::tr("標準"), FormSetting::tr("左上を基点として"),
                       FormSetting::tr("左下を基点として"), FormSetting::tr("右上を基点として"),
                       FormSetting::tr("右下を基点として")});
  const QStringList anchors = {FormSetting::tr("自律的判断"), FormSetting::tr("メインフォームを基点として"),
                               FormSetting::tr("左上を基点として"), FormSetting::tr("左下を基点として"),
                               FormSetting::tr("右上を基点として"), FormSetting::tr("右下を基点として")};
  FillList(f->CboCont0, anchors);
  FillList(f->CboPict0, anchors);
  ShowStoredSettings(p);
}

void ShowStoredSettings(Player& p) {
  FormSetting* f = p.win.formSetting;
  if (!f) return;
  for (const Binding& b : kBindings) ShowStoredValue(*f, b);
}

void StoreSettings(Player& p) {
  FormSetting* f = p.win.formSetting;
  if (!f) return;
  for (const Binding& b : kBindings) WriteStored(QLatin1String(b.key), ControlValueText(*f, b));
}

void SettingWindowUnload(Player& p) {
  FormSetting* f = p.win.formSetting;
  if (!f) return;
  StoreSettings(p);
  p.st.SettingOpen = 0;
  p.win.formSetting = nullptr;
  f->deleteLater();
}

void UnloadSettingWindow(Player& p) {
  FormSetting* f = p.win.formSetting;
  if (!f) return;
  f->close();  // its Unload stores the settings
  if (p.win.formSetting == f) SettingWindowUnload(p);
}

// ---- Enabling rules ------------------------------------------------------------------------------

void SettingPlayAtStartChanged(Player& p) {
  if (FormSetting* f = p.win.formSetting) f->ChkFileRevers.SetEnabled(f->ChkFilePlay.Value() == 1);
}

void SettingRememberChanged(Player& p, ui::CheckBox& box, ui::Frame& frame) {
  if (p.win.formSetting) frame.SetEnabled(box.Value() != 1);
}

void SettingAnchorChanged(Player& p, ui::ComboBox& list, ui::TextBox& x, ui::TextBox& y, ui::Label& labelX,
                          ui::Label& labelY) {
  if (!p.win.formSetting) return;
  const bool distances = list.ListIndex() != 0;
  for (ui::Control* c : std::initializer_list<ui::Control*>{&x, &y, &labelX, &labelY}) c->SetEnabled(distances);
}

void SettingDistanceChanged(Player&, ui::TextBox& box) {
  double value = 0;
  if (!ReadNumberText(box.Text(), value)) box.SetText(QStringLiteral("0"));
}

// ---- Pages and keys ------------------------------------------------------------------------------

void SettingPageClick(Player& p, int page) {
  FormSetting* form = p.win.formSetting;
  if (!form || page < 0 || page >= int(form->Pages().size())) return;
  const int change = ++form->PageChanges;
  form->WantedPage = page;
  for (ui::Frame* frame : form->Pages())
    if (!Slide(p, *form, *frame, false)) return;
  if (!Slide(p, *form, *form->Pages()[size_t(page)], true)) return;
  if (change != form->PageChanges) SettlePages(p, *form);  // others ran inside this one
}

void SettingWindowKeyUp(Player& p, int& keyCode, int) {
  FormSetting* f = p.win.formSetting;
  if (!f || f->TextBoxHasFocus()) return;
  switch (keyCode) {
    case kKeyK: FocusMainWindow(p); break;
    case kKeyJ: FocusOrShowControlPanel(p); break;
    case kKeyP: FocusOrShowCaptureWindow(p); break;
    case kKeyQ: UnloadSettingWindow(p); break;
    default: break;
  }
}

}  // namespace orb
