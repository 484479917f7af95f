// The title label: moving the window, the pop-up menu at the pointer, the activation colours; and
// the hover explanations that every control of the main window writes into the help window.
#include <cmath>

#include <QCursor>

#include "platform/colors.h"
#include "platform/keys.h"
#include "platform/screen.h"
#include "shell/form1.h"
#include "shell/form2.h"
#include "shell/form3.h"
#include "shell/shell.h"
#include "skin/skin.h"

namespace orb {

namespace {


// Activation colours, COLORREF.
constexpr uint32_t kGrey = 0x00808080;

#define ORB_CONTROL(name) [](Form1& f) -> ui::Control& { return f.name; }

}  // namespace

// The main window's controls and the box of the help window each explains itself with.
const std::array<HoverControl, 20> kHoverControls = {{
    {ORB_CONTROL(Label2), 2},           // title
    {ORB_CONTROL(Label4), 3},           // file name
    {ORB_CONTROL(Text1), 4},            // position display
    {ORB_CONTROL(Text2), 5},            // length display
    {ORB_CONTROL(Label8), 6},           // "A"
    {ORB_CONTROL(Label10), 7},          // "B"
    {ORB_CONTROL(Label9), 8},           // "⇔"
    {ORB_CONTROL(Label7), 9},           // "repeat"
    {ORB_CONTROL(Image5), 10},          // rewind
    {ORB_CONTROL(Image6), 11},          // forward
    {ORB_CONTROL(Image4), 12},          // play/stop
    {ORB_CONTROL(Image2), 13},          // shuttle ring
    {ORB_CONTROL(Picture1), 14},        // jog dial
    {ORB_CONTROL(Picture2), 15},        // seek bar
    {ORB_CONTROL(PicVol), 16},          // volume meter
    {ORB_CONTROL(ImageCapture), 17},    // capture button
    {ORB_CONTROL(Image7), 17},          // size bar
    {ORB_CONTROL(Label5), 18},          // "Now" / "Rem"
    {ORB_CONTROL(Label6), 19},          // "Frame" / "Time"
    {ORB_CONTROL(ImgRplayButton), 20},  // reverse play
}};

#undef ORB_CONTROL

// ---- Window move ---------------------------------------------------------------------------------

// The left press takes the window: the move pointer shows, and the window system's move (or the
// window following the pointer) begins with the first move of the pointer while the button is
// held. A press and release without a move, as in a double click, leave the window alone, so the
// window system never takes the second click of a double click for the end of a move.
void TitleMouseDown(Player& p, int button, int, float, float) {
  Form1* f = p.win.form1;
  if (!f || button != ui::kLeftButton) return;
  f->Label2.SetStandardCursor(Qt::SizeAllCursor);
  f->titleShowsMoveCursor = true;
  f->titleHeld = true;
  f->titlePressedAt = QCursor::pos();
}

// With the left button held since a press on the title, the window moves with the pointer from
// here on, the point grabbed at the press staying under it (the way the pointer went before this
// first move included). Any other move gives the title its own pointer back.
void TitleMouseMove(Player& p, int button, int, float, float) {
  Form1* f = p.win.form1;
  if (!f) return;
  if (f->titleHeld && (button & ui::kLeftButton) != 0) {
    f->titleHeld = false;
    if (f->Moving()) return;
    // The window has not moved yet: the press's point in it is where the pointer was then. Once
    // the pointer has gone from there, the window follows it itself, as the window system's move
    // would take the point under the pointer now for the one grabbed.
    const QPoint grabbed = f->titlePressedAt - f->frameGeometry().topLeft();
    if (QCursor::pos() == f->titlePressedAt) f->BeginMove();
    else f->FollowPointerFrom(grabbed);
    return;
  }
  if (!f->titleShowsMoveCursor || (button & ui::kLeftButton) != 0) return;
  const skin::Cursor cursor = skin::TitleCursor();
  f->Label2.SetCursorImage(cursor.image, cursor.hotSpot.x(), cursor.hotSpot.y());
  f->titleShowsMoveCursor = false;
}

void TitleMouseUp(Player& p, int button, int, float x, float y) {
  Form1* f = p.win.form1;
  if (f && button == ui::kLeftButton) f->titleHeld = false;
  if (button == ui::kRightButton) ShowTitleMenu(p, x, y);
}

// ---- The pop-up menu -----------------------------------------------------------------------------

// The menu opens at the pointer given in the label's twips plus the window's place in twips,
// turned into screen pixels.
void ShowTitleMenu(Player& p, float x, float y) {
  Form1* f = p.win.form1;
  Form2* menuForm = p.win.form2;
  if (!f || !menuForm || menuForm->PoppedUp()) return;
  const int tx = ui::TwipsPerPixelX(), ty = ui::TwipsPerPixelY();
  const int sx = int(std::lround(x + float(f->LeftTwips()))) / tx;
  const int sy = int(std::lround(y + float(f->TopTwips()))) / ty;
  menuForm->Popup(QPoint(sx, sy));
}

// ---- Activation colours --------------------------------------------------------------------------

void ShowTitleActive(Player& p, bool active) {
  Form1* f = p.win.form1;
  if (!f) return;
  f->Label2.SetForeColor(active ? ui::kBlack : kGrey);
  f->Label1.SetForeColor(active ? ui::kWhite : ui::kBlack);
}

// ---- Hover explanations --------------------------------------------------------------------------

void ShowHoverHelp(Player& p, int box) {
  Form3* help = p.win.form3;
  if (p.st.HelpOpen != 1 || !help || box < Form3::kFirstBox || box > Form3::kLastBox) return;
  help->Text1.SetText(help->Text(box).Text());
}

void ClearHoverHelp(Player& p) {
  Form3* help = p.win.form3;
  if (p.st.HelpOpen != 1 || !help) return;
  help->Text1.SetText(QString());
}

}  // namespace orb
