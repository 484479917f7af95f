// The main window shell, by file.
#pragma once

#include <array>
#include <cstdint>
#include <QPoint>

#include "engine/player.h"

namespace ui { class Control; }

namespace orb {

// layout.cpp: the six style modes.
void InitialLayout(Player& p);
void ApplyStyleMode(Player& p, int16_t mode);
void PlaceControl(ui::Control& control, float width, float height, float left, float top);
// Font sizes in points for the screen's twips per pixel tx.
struct FontSizes {
  int title;   // Label1, Label2
  int text;    // file name, display, marks, "L", "R"
  int repeat;  // Label7
};
FontSizes FontSizesFor(int tx);
// The remembered main-window place (TxtMainX, TxtMainY), brought back onto the primary screen when
// it lies on no screen any more (its monitor unplugged).
void PlaceAtRememberedPosition(Form1& f);

// outline.cpp: the window outlines.
using Outline = std::array<QPoint, 10>;
extern const Outline kTallOutline;  // start-up and modes 0..3
extern const Outline kBarOutline;   // mode 4
extern const Outline kWideOutline;  // mode 5
void ApplyWindowOutline(Player& p, const Outline& outline);

// title.cpp: the title label, the pop-up menu, the activation colours, the hover explanations.
void TitleMouseDown(Player& p, int button, int shift, float x, float y);  // left: window move
void TitleMouseMove(Player& p, int button, int shift, float x, float y);  // the title's pointer back
void TitleMouseUp(Player& p, int button, int shift, float x, float y);    // right: pop-up menu
void ShowTitleMenu(Player& p, float x, float y);  // at the pointer, given in the title's twips
void ShowTitleActive(Player& p, bool active);     // Form1 activated / deactivated
void ShowHoverHelp(Player& p, int box);  // while HelpOpen: the help window shows box 2..20
void ClearHoverHelp(Player& p);          // a move over the bare main window
struct HoverControl {
  ui::Control& (*control)(Form1&);
  int box;  // the help window's box that explains the control
};
extern const std::array<HoverControl, 20> kHoverControls;

// menu.cpp: the menu's own commands, the help window and the version dialog.
void FocusMainWindow(Player& p);     // the keyboard focus back to the main window
void MinimizeMainWindow(Player& p);  // MnuIcon
void ShowHelpWindow(Player& p);      // MnuHowto: shows Form3 (loading it first), focus back
void HelpWindowLoad(Player& p);      // Form3's Load: placed below the main window, HelpOpen 1
void HelpWindowUnload(Player& p);    // Form3's Unload: HelpOpen 0, the window goes
void UnloadHelpWindow(Player& p);    // closes Form3 if it is loaded
void ShowVersionDialog(Player& p);   // MnuVer: Form4, modal; returns when it is closed
void VersionDialogUnload(Player& p); // Form4's Unload
void UnloadVersionDialog(Player& p); // closes Form4 if it is loaded ("OK", quitting)

}  // namespace orb
