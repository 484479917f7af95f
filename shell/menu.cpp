// The pop-up menu's commands that belong to the shell, the help window's life and place, and the
// version dialog.
#include <algorithm>

#include "platform/screen.h"
#include "shell/form1.h"
#include "shell/form3.h"
#include "shell/form4.h"
#include "shell/shell.h"
#include "startup/startup.h"

namespace orb {

namespace {

constexpr int kHelpGap = 50;        // twips between the main window and the help window below it
constexpr int kHelpRoomBelow = 2000;  // twips the help window needs below the main window
constexpr int kHelpTopAlone = 50;   // the help window's top when there is no room below

// A window of the player's record goes: the record forgets it and it is deleted once the running
// handlers are done with it.
template <typename W>
void ForgetWindow(W*& slot) {
  W* window = slot;
  if (!window) return;
  slot = nullptr;
  window->deleteLater();
}

// Closes a loaded window, which runs its Unload; a window whose Unload did not let it go is let
// go here.
template <typename W>
void CloseWindow(Player& p, W* const& slot, void (*unloaded)(Player&)) {
  W* window = slot;
  if (!window) return;
  window->close();
  if (slot == window) unloaded(p);
}

}  // namespace

void FocusMainWindow(Player& p) {
  if (p.win.form1) p.win.form1->TakeFocus();
}

void MinimizeMainWindow(Player& p) {
  if (p.win.form1) p.win.form1->Minimize();
}

// ---- The help window ---------------------------------------------------------------------------

void ShowHelpWindow(Player& p) {
  if (!p.win.form1) return;
  if (!p.win.form3) {
    p.win.form3 = new Form3();
    WireHelpWindow(p, *p.win.form3);
  }
  Form3* help = p.win.form3;
  help->EnsureLoaded();  // placed before it is first shown; an open window stays where it is
  help->show();
  FocusMainWindow(p);
}

// Width and height are Text1's: the box fills the window's inside. The window opens below the
// main window, at its left, when there is room; else at the top of the screen.
void HelpWindowLoad(Player& p) {
  Form3* help = p.win.form3;
  Form1* main = p.win.form1;
  if (!help) return;
  help->SetClientSizeTwips(int(help->Text1.Width()), int(help->Text1.Height()));
  if (main) {
    help->SetLeftTwips(main->LeftTwips());
    const int below = main->TopTwips() + main->HeightTwips();
    help->SetTopTwips(below + kHelpRoomBelow < ui::ScreenHeightTwips() ? below + kHelpGap
                                                                       : kHelpTopAlone);
  }
  p.st.HelpOpen = 1;
}

void HelpWindowUnload(Player& p) {
  p.st.HelpOpen = 0;
  ForgetWindow(p.win.form3);
}

void UnloadHelpWindow(Player& p) { CloseWindow(p, p.win.form3, HelpWindowUnload); }

// ---- The version dialog ------------------------------------------------------------------------

// Modal: returns when the dialog is closed. It opens at the middle of the screen.
void ShowVersionDialog(Player& p) {
  Form1* main = p.win.form1;
  if (!main || p.win.form4) return;
  auto* dialog = new Form4(main);
  p.win.form4 = dialog;
  WireVersionDialog(p, *dialog);
  dialog->EnsureLoaded();
  dialog->SetLeftTwips(std::max(0, (ui::ScreenWidthTwips() - dialog->WidthTwips()) / 2));
  dialog->SetTopTwips(std::max(0, (ui::ScreenHeightTwips() - dialog->HeightTwips()) / 2));
  dialog->ShowModal();  // the dialog may be gone now: not touched again
}

void VersionDialogUnload(Player& p) { ForgetWindow(p.win.form4); }

// The dialog's close ends its modal wait.
void UnloadVersionDialog(Player& p) { CloseWindow(p, p.win.form4, VersionDialogUnload); }

}  // namespace orb
