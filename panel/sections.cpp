// Section repeat: the "A", "B" and "⇔" labels with their ticks and band on the seek bar's mark
// strip, and the "repeat" label for whole-movie repeat.
#include "engine/engine.h"
#include "panel/panel.h"
#include "shell/form1.h"
#include "sidewindows/sidewindows.h"

namespace orb {
namespace {

constexpr uint32_t kMarkOn = 0x0000FFFF;      // "A", "B", "repeat" while on; ticks and band
constexpr uint32_t kMarkOff = 0x00008080;     // "A", "B", "repeat" while off
constexpr uint32_t kSectionOn = 0x00C0C000;   // "⇔" while both marks are set
constexpr uint32_t kSectionOff = 0x00404000;  // "⇔" otherwise
constexpr uint32_t kStripGreen = 0x00008000;  // the mark strip's background

enum class Mark { A, B };

// The control panel's box of a mark mirrors it while the panel is open.
void ShowInPanel(Player& p, Mark m, const QString& text) {
  ShowMarkInPanel(p, m == Mark::A ? 1 : 2, text);
}

ui::Label* MarkLabel(Player& p, Mark m) {
  if (!p.win.form1) return nullptr;
  return m == Mark::A ? &p.win.form1->Label8 : &p.win.form1->Label10;
}

void Colour(ui::Label* label, uint32_t colorref) {
  if (label) label->SetForeColor(colorref);
}

void ColourSection(Player& p, uint32_t colorref) {
  if (p.win.form1) p.win.form1->Label9.SetForeColor(colorref);
}

// The mark strip is rows 0 to 1 of the seek bar.
void StripBox(Player& p, int32_t from, int32_t to, uint32_t colorref) {
  if (p.win.form1) p.win.form1->Picture2.FillBox(float(from), 0, float(to), 1, colorref);
}

void DrawTick(Player& p, int32_t at) { StripBox(p, at - 1, at + 1, kMarkOn); }
void DrawBand(Player& p) { StripBox(p, p.st.MarkA - 1, p.st.MarkB + 1, kMarkOn); }
void ClearStrip(Player& p) { StripBox(p, 0, p.st.TotalLength, kStripGreen); }

// The shared set half of both marks. `frame` is the new mark; nothing changes when refused.
MarkSet SetMark(Player& p, Mark m, int32_t frame) {
  PlayerState& st = p.st;
  const bool refused = m == Mark::A ? st.MarkBSet == 1 && frame >= st.MarkB
                                    : st.MarkASet == 1 && st.MarkA >= frame;
  if (refused) return MarkSet::Refused;
  (m == Mark::A ? st.MarkA : st.MarkB) = frame;
  (m == Mark::A ? st.MarkASet : st.MarkBSet) = 1;
  Colour(MarkLabel(p, m), kMarkOn);
  DrawTick(p, frame);
  const int16_t other = m == Mark::A ? st.MarkBSet : st.MarkASet;
  MarkSet result = MarkSet::Alone;
  if (other == 1) {
    st.SectionRepeat = 1;
    ColourSection(p, kSectionOn);
    DrawBand(p);
    result = MarkSet::Section;
  }
  ShowInPanel(p, m, QString::number(frame));
  return result;
}

// The click on "A" or "B": clears a set mark, else sets it at the current position.
void ClickMark(Player& p, Mark m) {
  PlayerState& st = p.st;
  if (st.FileOpen != 1) return;
  int16_t& set = m == Mark::A ? st.MarkASet : st.MarkBSet;
  int32_t& value = m == Mark::A ? st.MarkA : st.MarkB;
  if (set != 0) {
    set = 0;
    Colour(MarkLabel(p, m), kMarkOff);
    ClearStrip(p);
    const int16_t other = m == Mark::A ? st.MarkBSet : st.MarkASet;
    if (other == 1) {
      st.SectionRepeat = 0;
      if (st.Stopped == 0) PlayMovie(p);
      ColourSection(p, kSectionOff);
      DrawTick(p, m == Mark::A ? st.MarkB : st.MarkA);
    }
    ShowInPanel(p, m, QString());
    return;
  }
  value = QueryPosition();  // a refused mark keeps the new value, unset
  if (SetMark(p, m, value) == MarkSet::Section && st.Stopped == 0) PlayMovie(p);
}

}  // namespace

MarkSet SetMarkA(Player& p, int32_t frame) { return SetMark(p, Mark::A, frame); }
MarkSet SetMarkB(Player& p, int32_t frame) { return SetMark(p, Mark::B, frame); }

void ClickMarkA(Player& p) { ClickMark(p, Mark::A); }
void ClickMarkB(Player& p) { ClickMark(p, Mark::B); }

void ClickClearSection(Player& p) {
  PlayerState& st = p.st;
  if (st.FileOpen != 1) return;
  st.MarkASet = 0;
  st.MarkBSet = 0;
  Colour(MarkLabel(p, Mark::A), kMarkOff);
  Colour(MarkLabel(p, Mark::B), kMarkOff);
  ClearStrip(p);
  st.SectionRepeat = 0;
  if (st.Stopped == 0) PlayMovie(p);
  ColourSection(p, kSectionOff);
  ShowInPanel(p, Mark::A, QString());
  ShowInPanel(p, Mark::B, QString());
}

void ClickRepeat(Player& p) {
  p.st.RepeatOn = p.st.RepeatOn != 0 ? 0 : 1;
  Colour(p.win.form1 ? &p.win.form1->Label7 : nullptr, p.st.RepeatOn ? kMarkOn : kMarkOff);
}

}  // namespace orb
