// The side windows and the stored settings, by file. (settings_keys.h lists the stored keys.)
#pragma once

#include <cstdint>
#include <QString>

#include "engine/player.h"

namespace ui { class CheckBox; class ComboBox; class Frame; class Label; class TextBox; }

namespace orb {

// control_panel.cpp: the control panel FormControl.
// Shows the panel without making it modal (loading it first when needed) and gives the focus back
// to the main window: the pop-up menu, "/CONTROL", and the J key while the panel is closed.
void ShowControlPanel(Player& p);
// The J key of the other windows: the focus to the panel when it is open, else ShowControlPanel.
void FocusOrShowControlPanel(Player& p);
// Unloads the panel if it is loaded: its values go back into PlayerState, its place is stored when
// asked to, and the window is destroyed.
void UnloadControlPanel(Player& p);
// The speed keys F1 to F12: sets the speed bar to `value` (first choosing the "4000" range when
// `widen` is true and the bar's top is below 400). A closed panel is loaded without being shown
// for this and unloaded again, so that the new value is kept for its next opening.
void SetSpeedBarFromKey(Player& p, int16_t value, bool widen);
// Writes the speed in force into TxtSpeed while the panel is open (wind buttons, shuttle ring).
void ShowSpeedInPanel(Player& p, const QString& text);
// Writes a mark's text into TxtMarkA (mark 1) or TxtMarkB (mark 2) while the panel is open: the
// position in decimal, or empty text when the mark was cleared.
void ShowMarkInPanel(Player& p, int16_t mark, const QString& text);

// The panel's events (wired in startup/wiring.cpp).
void ControlPanelLoad(Player& p);
void ControlPanelUnload(Player& p);
void SpeedBarChange(Player& p);                          // HScroll1 changed
void ClickSetSpeed(Player& p);                           // CmdSet, or Enter in TxtSpeed
void SpeedBoxKeyDown(Player& p, int& keyCode, int shift);  // TxtSpeed
void ClickRange(Player& p, int16_t index);               // Option1(index)
void MarkBoxKeyUp(Player& p, int16_t mark, int& keyCode, int shift);  // TxtMarkA (1), TxtMarkB (2)
void ClickSoftMpeg(Player& p);                           // Check1
void ClickHardMpeg(Player& p);                           // Check2
void ClickSysVolSet(Player& p);                          // Command1 "SysVolSet"
void ClickTryMpeg(Player& p);                            // CmdKavi "TryMpeg"
void ClickRecover(Player& p);                            // CmdRecover "トラブル復旧"
void ControlPanelKeyDown(Player& p, int& keyCode, int shift);
void ControlPanelKeyUp(Player& p, int& keyCode, int shift);

// settings_window.cpp: the settings window FormSetting.
// Shows the window without making it modal (loading it first when needed); it keeps the focus:
// the pop-up menu.
void ShowSettingWindow(Player& p);
// The L key of the main window and the side windows: the focus to the open settings window, or the
// window shown and the focus given back to the main window.
void FocusOrShowSettingWindow(Player& p);
// Unloads the window if it is loaded: every key is written first.
void UnloadSettingWindow(Player& p);
void ShowStoredSettings(Player& p);  // every stored key into its control
void StoreSettings(Player& p);       // every control into its key, in the order of the key table
// The window's events (wired in startup/wiring.cpp).
void SettingWindowLoad(Player& p);
void SettingWindowUnload(Player& p);
void SettingWindowKeyUp(Player& p, int& keyCode, int shift);
void SettingPageClick(Player& p, int page);  // CmdSelect(page): the page slides into view
void SettingPlayAtStartChanged(Player& p);   // ChkFilePlay: "逆転再生" only with play at start
// ChkMain0, ChkCont0, ChkPict0: a remembered place disables the page's place frame.
void SettingRememberChanged(Player& p, ui::CheckBox& box, ui::Frame& frame);
// Combo2, CboCont0, CboPict0: entry 0 uses no distances.
void SettingAnchorChanged(Player& p, ui::ComboBox& list, ui::TextBox& x, ui::TextBox& y, ui::Label& labelX,
                          ui::Label& labelY);
void SettingDistanceChanged(Player& p, ui::TextBox& box);  // a distance box holds a number text

}  // namespace orb
