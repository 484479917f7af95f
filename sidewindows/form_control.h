// The control panel: a small fixed tool window with the speed bar and its ranges, the typed speed,
// the typed section marks, the MPEG options and the volume and recovery buttons. Its places are in
// twips; it sees its keys before its controls.
#pragma once

#include <array>

#include "platform/controls.h"

namespace orb {

class FormControl : public ui::Window {
  Q_OBJECT
 public:
  FormControl();

  // Speed: the bar (speed in tens), the typed speed and its "Set".
  ui::HScrollBar HScroll1{this};
  ui::TextBox TxtSpeed{this};
  ui::Button CmdSet{this};
  // The bar's top speed, one of six ranges.
  ui::Frame Frame1{this};
  std::array<ui::OptionButton*, 6> Option1{};
  // Section marks as numbers.
  ui::Label LblMarkA{this};
  ui::TextBox TxtMarkA{this};
  ui::Label LblMarkB{this};
  ui::TextBox TxtMarkB{this};
  // Recovery, the AVI functions for any file, the volume kept at close.
  ui::Button CmdRecover{this};
  ui::Button CmdKavi{this};
  ui::Button Command1{this};
  // MPEG options; the last two are shown only.
  ui::CheckBox Check1{this};
  ui::CheckBox Check2{this};
  ui::CheckBox Check3{this};
  ui::CheckBox Check4{this};

  // The index of the chosen range option, or -1 when none is chosen.
  int ChosenRange() const;
  // One of the panel's text boxes has the keyboard focus (its key tables are then not used).
  bool TextBoxHasFocus() const;

 private:
  void DesignWindow();
  void DesignSpeed();
  void DesignRanges();
  void DesignMarks();
  void DesignButtons();
  void DesignOptions();
};

}  // namespace orb
