// The side windows and the stored settings, by file. (settings_keys.h lists the stored keys.)
#pragma once

#include <cstdint>
#include <QString>

#include "engine/player.h"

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

}  // namespace orb
