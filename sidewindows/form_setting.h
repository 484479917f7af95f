// The settings window: a small fixed tool window, black with white text, one page wide. Six page
// buttons at the top choose which of the six pages slides into view; the pages hold the start-up
// preferences and the opening places of the windows. Places are in twips; it sees its keys before
// its controls.
#pragma once

#include <array>

#include "platform/controls.h"

class QMenu;

namespace orb {

class FormSetting : public ui::Window {
  Q_OBJECT
 public:
  FormSetting();
  ~FormSetting() override;

  // The menu bar: "ヘルプ(&H)" with "設定情報ファイルについて" (no action).
  ui::MenuBar MenuBar{this};
  QMenu* MnuHelp = nullptr;
  QAction* MnuHelpOfSetFile = nullptr;
  // Everything below the menu bar: the page buttons and the pages, in the window's twips.
  ui::Control Body{this};

  std::array<ui::Button*, 6> CmdSelect{};

  // Page "ファイル再生".
  ui::Frame FraFile{&Body};
  ui::CheckBox ChkFile0{&FraFile};
  ui::CheckBox ChkFilePlay{&FraFile};
  ui::CheckBox ChkFileRevers{&FraFile};
  ui::CheckBox ChkFileRepeat{&FraFile};
  ui::Frame Frame5{&FraFile};
  std::array<ui::OptionButton*, 10> Option4{};  // (1) ... (9): keypad digits; (0) unused
  ui::CheckBox ChkFullScreen{&FraFile};

  // Page "メインフォーム".
  ui::Frame FraMain{&Body};
  ui::CheckBox ChkMain0{&FraMain};
  ui::Frame Frame2{&FraMain};
  ui::ComboBox Combo2{&Frame2};
  ui::TextBox TxtMainX{&Frame2};
  ui::TextBox TxtMainY{&Frame2};
  ui::ComboBox Combo1{&FraMain};

  // Page "制御パネル".
  ui::Frame FraCont{&Body};
  ui::CheckBox ChkCont0{&FraCont};
  ui::CheckBox ChkCont1{&FraCont};
  ui::CheckBox ChkSoftpeg{&FraCont};
  ui::CheckBox ChkHardpeg{&FraCont};
  ui::Frame Frame1{&FraCont};
  ui::ComboBox CboCont0{&Frame1};
  ui::TextBox TxtContX{&Frame1};
  ui::TextBox TxtContY{&Frame1};

  // Page "キャプチャウィンドウ".
  ui::Frame FraPict{&Body};
  ui::CheckBox ChkPict0{&FraPict};
  ui::CheckBox ChkPict1{&FraPict};
  ui::Frame Frame4{&FraPict};
  ui::ComboBox CboPict0{&Frame4};
  ui::TextBox TxtPictX{&Frame4};
  ui::TextBox TxtPictY{&Frame4};

  // The labels "水平方向" and "垂直方向": (0), (1) main window, (3), (2) control panel,
  // (4), (5) capture window.
  std::array<ui::Label*, 6> Label1{};

  // Page "キーカスタマイズ", shown disabled.
  ui::Frame FraKeys{&Body};
  ui::ListBox List1{&FraKeys};
  ui::TextBox Text1{&FraKeys};
  ui::TextBox Text2{&FraKeys};
  ui::Label Label2{&FraKeys};
  std::array<ui::Button*, 4> CmdPC{};

  // Page "ＤＤＥ", shown disabled.
  ui::Frame FraDDE{&Body};
  ui::TextBox TxtDde0{&FraDDE};
  ui::TextBox TxtDde1{&FraDDE};
  ui::Label LblddeTopic{&FraDDE};  // Lbldde0(6) "Topic"
  ui::Label LblddeItem{&FraDDE};   // Lbldde0(0) "Item"
  ui::Button Cmddde0{&FraDDE};

  // The six pages in the order of their buttons.
  std::array<ui::Frame*, 6> Pages() { return {&FraFile, &FraMain, &FraCont, &FraPict, &FraKeys, &FraDDE}; }
  // The six distance boxes.
  std::array<ui::TextBox*, 6> DistanceBoxes() {
    return {&TxtMainX, &TxtMainY, &TxtContX, &TxtContY, &TxtPictX, &TxtPictY};
  }
  // One of the window's text boxes has the keyboard focus (its keys are then not used).
  bool TextBoxHasFocus() const;

  // Page changes in progress: the newest one's page, and how many have begun.
  int WantedPage = 0;
  int PageChanges = 0;

 private:
  void DesignWindow();
  void DesignPageButtons();
  void DesignFilePage();
  void DesignMainPage();
  void DesignPlaceFrame(ui::Frame& frame, ui::ComboBox& anchor, ui::TextBox& x, ui::TextBox& y,
                        size_t labelX, size_t labelY);
  void DesignControlPage();
  void DesignCapturePage();
  void DesignKeysPage();
  void DesignDdePage();
};

}  // namespace orb
