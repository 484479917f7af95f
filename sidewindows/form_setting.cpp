// The settings window as designed: every control at its place, with its text and colour.
#include "sidewindows/form_setting.h"

#include <QMenu>

#include "platform/colors.h"

namespace orb {

namespace {

// Colours, COLORREF 0x00BBGGRR.
constexpr uint32_t kOrange = 0x000080FF;
// Red sits in the low byte, so full red and green make yellow; read as RGB the same number would
// be cyan.
constexpr uint32_t kYellow = 0x0000FFFF;
constexpr uint32_t kRed = 0x000000FF;
constexpr uint32_t kLightGrey = 0x00E0E0E0;

// Sizes in twips.
constexpr int kWidth = 3615;        // one page wide
// The three button rows end at 2 * 240 + 255 = 735, which leaves 1860 twips for a page of 1695.
constexpr int kBodyHeight = 2595;   // the buttons and the page on view
// Slightly more than the spacing of 1800 across and 240 down, so neighbouring buttons overlap by
// 15 twips. The right column ends at 1800 + 1815 = 3615, the window's width.
constexpr float kButtonWidth = 1815, kButtonHeight = 255;
constexpr float kPageWidth = 3615, kPageHeight = 1695;
// Has to stay above kBodyHeight (2595), or the top of a waiting page would show under the page on
// view.
constexpr float kPageWaiting = 2840;  // pages wait below the visible part
constexpr float kCheckHeight = 255;
constexpr float kDistanceWidth = 735, kDistanceHeight = 270;
constexpr float kListHeight = 315;

void Colour(ui::Control& c, uint32_t fore) {
  c.SetForeColor(fore);
  c.SetBackColor(ui::kBlack);
}

void Check(ui::CheckBox& box, const QString& caption, float left, float top, float width, uint32_t fore,
           bool bold = false, float height = kCheckHeight) {
  box.Move(left, top, width, height);
  // Only the weight changes; the box keeps its font name and size.
  if (bold) box.SetFontSpec(box.FontName(), box.FontSize(), true);
  box.SetCaption(caption);
  Colour(box, fore);
}

// Puts a page at its waiting place. The constructor leaves all six there, so bringing one into
// view is a separate step after it.
void Page(ui::Frame& page, const QString& caption) {
  page.Move(0, kPageWaiting, kPageWidth, kPageHeight);
  page.SetCaption(caption);
  Colour(page, ui::kWhite);
}

void Distance(ui::TextBox& box, float left, float top) {
  box.Move(left, top, kDistanceWidth, kDistanceHeight);
  box.SetAlignment(Qt::AlignRight | Qt::AlignVCenter);
  // A distance starts as a valid number, not as empty text.
  box.SetText(QStringLiteral("0"));
}

// The parent owns the label, so callers keep the pointer only to reach it. Being transparent, it
// shows the black of the frame behind it.
ui::Label* NewLabel(QWidget* parent, const QString& caption, float left, float top, float width) {
  auto* label = new ui::Label(parent);
  label->Move(left, top, width, 255);
  label->SetCaption(caption);
  label->SetTransparent(true);
  label->SetForeColor(ui::kWhite);
  return label;
}

}  // namespace

// The page buttons' step also places, titles and colours the pages; the later steps fill them. A
// step that wants another colour for something set earlier has to run after it, as DesignMainPage
// does within itself.
FormSetting::FormSetting() : ui::Window(ui::Scale::Twips) {
  DesignWindow();
  DesignPageButtons();
  DesignFilePage();
  DesignMainPage();
  DesignControlPage();
  DesignCapturePage();
  DesignKeysPage();
  DesignDdePage();
}

FormSetting::~FormSetting() = default;

void FormSetting::DesignWindow() {
  SetCaption(tr("ORBL起動時の設定"));
  SetToolWindow(true);
  SetFixedSize(true);
  SetKeyPreview(true);
  SetBackColor(ui::kBlack);
  MnuHelp = MenuBar.AddMenu(tr("ヘルプ(&H)"));
  MnuHelpOfSetFile = MnuHelp->addAction(tr("設定情報ファイルについて"));
  // Read once the menu is in the bar. The body starts below this height and the client area grows
  // by it, so a taller menu bar takes nothing from the pages.
  const float bar = MenuBar.Height();
  MenuBar.Move(0, 0, kWidth, bar);
  Body.Move(0, bar, kWidth, kBodyHeight);
  SetClientSizeTwips(kWidth, int(bar) + kBodyHeight);
}

void FormSetting::DesignPageButtons() {
  // Same order as Pages() and CmdSelect: one index picks the button, its page and the caption they
  // share.
  const QString captions[6] = {tr("ファイル再生"), tr("メインフォーム"), tr("制御パネル"),
                               tr("キャプチャウィンドウ"), tr("キーカスタマイズ"), tr("ＤＤＥ")};
  for (size_t i = 0; i < CmdSelect.size(); ++i) {
    auto* b = new ui::Button(&Body);
    CmdSelect[i] = b;
    // Even indexes go left and odd ones right, two to a row: index 3 lands at left 1800, top 240.
    b->Move(i % 2 == 0 ? 0 : 1800, float(240 * (i / 2)), kButtonWidth, kButtonHeight);
    b->SetCaption(captions[i]);
    Page(*Pages()[i], captions[i]);
  }
}

void FormSetting::DesignFilePage() {
  Check(ChkFile0, tr("再生終了と同時にORBLを閉じる "), 120, 240, 1740, kOrange, true, 570);
  Check(ChkFilePlay, tr("起動時に自動再生"), 120, 840, 1740, kYellow);
  ChkFilePlay.SetValue(1);
  Check(ChkFileRevers, tr("逆転再生"), 720, 1080, 1140, kYellow);
  Check(ChkFileRepeat, tr("REPEAT"), 120, 1320, 1740, kRed, true);
  Frame5.Move(1920, 240, 1575, 975);
  Frame5.SetCaption(tr("ﾋﾞﾃﾞｵｳｨﾝﾄﾞｳ位置"));
  Colour(Frame5, ui::kWhite);
  // Laid out as the numeric keypad: 7 8 9 on top, 1 2 3 at the bottom.
  for (int digit = 1; digit <= 9; ++digit) {
    auto* o = new ui::OptionButton(&Frame5);
    // Indexed by the digit itself, so slot 0 gets no button and a loop over the options has to
    // start at 1.
    Option4[size_t(digit)] = o;
    // Digit 7 gives row 2 - 6 / 3 = 0 and column 0, the top left; digit 3 gives row 2 and column
    // 2, the bottom right.
    const int row = 2 - (digit - 1) / 3, column = (digit - 1) % 3;
    o->Move(float(360 + 240 * column), float(240 + 240 * row), 240, 240);
    o->SetBackColor(ui::kBlack);
  }
  Option4[5]->SetValue(true);  // the design's choice
  Check(ChkFullScreen, tr("フルスクリーン"), 1920, 1320, 1575, kLightGrey);
}

// A "表示位置設定" frame: the anchor list and the two distances with their labels.
void FormSetting::DesignPlaceFrame(ui::Frame& frame, ui::ComboBox& anchor, ui::TextBox& x, ui::TextBox& y,
                                   size_t labelX, size_t labelY) {
  // One layout for the main window, control panel and capture pages, so a change here moves all
  // three.
  frame.Move(1680, 240, 1815, 1335);
  frame.SetCaption(tr("表示位置設定"));
  Colour(frame, ui::kWhite);
  // The list is only placed here; it gets no entries in this step.
  anchor.Move(120, 240, 1575, kListHeight);
  Label1[labelX] = NewLabel(&frame, tr("水平方向"), 120, 615, 840);
  Distance(x, 960, 600);
  Label1[labelY] = NewLabel(&frame, tr("垂直方向"), 120, 975, 840);
  Distance(y, 960, 960);
}

void FormSetting::DesignMainPage() {
  Check(ChkMain0, tr("表示位置を保存"), 120, 240, 1500, kOrange);
  DesignPlaceFrame(Frame2, Combo2, TxtMainX, TxtMainY, 0, 1);
  // Has to follow DesignPlaceFrame, which colours each frame white.
  Frame2.SetForeColor(kYellow);
  Combo1.Move(120, 1200, 1380, kListHeight);
}

void FormSetting::DesignControlPage() {
  Check(ChkCont0, tr("表示位置を保存"), 120, 240, 1500, kOrange);
  Check(ChkCont1, tr("起動時に表示"), 120, 480, 1500, kYellow);
  Check(ChkSoftpeg, tr("SoftMpeg・・・"), 120, 960, 1500, kRed);
  Check(ChkHardpeg, tr("HardwareMpeg"), 120, 1320, 1500, kRed);
  // The label slots run the other way round here: 3 is horizontal and 2 vertical, while the other
  // two pages put the horizontal one first. The panel's own code looks up its place under keys
  // spelled like ChkCont0 and these three controls.
  DesignPlaceFrame(Frame1, CboCont0, TxtContX, TxtContY, 3, 2);
}

void FormSetting::DesignCapturePage() {
  Check(ChkPict0, tr("表示位置を保存"), 120, 240, 1500, kOrange);
  Check(ChkPict1, tr("起動時に表示"), 120, 480, 1500, kYellow);
  // Slots 4 and 5 complete Label1; each of the slots 0 to 5 is used by one frame only.
  DesignPlaceFrame(Frame4, CboPict0, TxtPictX, TxtPictY, 4, 5);
}

// The key customisation page: its look only; it and its entry controls cannot be used.
void FormSetting::DesignKeysPage() {
  List1.Move(120, 240, 1200, 1335);
  Text1.Move(1440, 240, 900, kDistanceHeight);
  Label2.Move(2400, 255, 1095, 255);
  Label2.SetCaption(tr("KeyCode ："));
  Label2.SetTransparent(true);
  Label2.SetForeColor(ui::kWhite);
  Text2.Move(1440, 600, 900, kDistanceHeight);
  const QString pcs[4] = {tr("PC/AT"), tr("PC-98"), tr("Towns"), tr("NotePC")};
  for (size_t i = 0; i < CmdPC.size(); ++i) {
    auto* b = new ui::Button(&FraKeys);
    CmdPC[i] = b;
    // Two columns of two: index 3 lands at left 2460, top 1350 and ends at 1650, inside the page
    // height of 1695.
    b->Move(float(1440 + 1020 * (i % 2)), float(1020 + 330 * (i / 2)), 975, 300);
    b->SetCaption(pcs[i]);
  }
  // Qt disables child widgets along with their parent, so the buttons created above need no call
  // of their own.
  FraKeys.SetEnabled(false);
}

// The DDE page: its look only, disabled as the key page.
void FormSetting::DesignDdePage() {
  LblddeTopic.Move(120, 315, 720, 255);
  LblddeTopic.SetCaption(tr("Topic"));
  LblddeItem.Move(120, 735, 720, 255);
  LblddeItem.SetCaption(tr("Item"));
  for (ui::Label* l : {&LblddeTopic, &LblddeItem}) {
    l->SetTransparent(true);
    l->SetForeColor(ui::kWhite);
  }
  TxtDde0.Move(840, 300, 2535, kDistanceHeight);
  TxtDde1.Move(840, 720, 2535, kDistanceHeight);
  Cmddde0.Move(840, 1140, 1095, 330);
  Cmddde0.SetCaption(tr("default"));
  FraDDE.SetEnabled(false);
}

// The list is kept by hand and includes the boxes on the two disabled pages. A text box added to
// this window counts only once it is named here.
bool FormSetting::TextBoxHasFocus() const {
  for (const ui::TextBox* box : {&TxtMainX, &TxtMainY, &TxtContX, &TxtContY, &TxtPictX, &TxtPictY, &Text1,
                                 &Text2, &TxtDde0, &TxtDde1})
    if (box->HasFocus()) return true;
  return false;
}

}  // namespace orb
