// The transport controls of the main window, by file.
#pragma once

#include <cstdint>

#include "engine/player.h"

namespace orb {

// volume.cpp: the stereo volume meter and its "L" and "R".
void DrawVolume(Player& p, int16_t channel, int16_t value);  // 0 scale, 1 left, 2 both, 3 right
void VolumeMouseDown(Player& p, int button, int shift, float x, float y);  // PicVol press
void VolumeMouseMove(Player& p, int button, int shift, float x, float y);  // PicVol move
void ClickVolLeft(Player& p);   // LblVolLeft: mute toggle of the left channel
void ClickVolRight(Player& p);  // LblVolRight

// transport.cpp: the transport buttons Image4 (play/stop), ImgRplayButton (reverse play), Image5
// (rewind) and Image6 (fast forward). Buttons 1 left, 2 right, 4 middle; the places are not used.
// The keyboard raises the same handlers with button 1.
void PlayMouseDown(Player& p, int button, int shift, float x, float y);
void PlayMouseUp(Player& p, int button, int shift, float x, float y);
void ReverseMouseDown(Player& p, int button, int shift, float x, float y);
void ReverseMouseUp(Player& p, int button, int shift, float x, float y);
void RewindMouseDown(Player& p, int button, int shift, float x, float y);
void RewindMouseUp(Player& p, int button, int shift, float x, float y);
void RewindDblClick(Player& p);   // to frame 1
void ForwardMouseDown(Player& p, int button, int shift, float x, float y);
void ForwardMouseUp(Player& p, int button, int shift, float x, float y);
void ForwardDblClick(Player& p);  // to the end, or one frame short of it while repeat is on

// seek.cpp: the seek bar Picture2 (x in frames, its scale) and the display boxes Text1 and Text2
// (x in twips from the box's left edge; `boxLeft` is the box's left edge in the window, pixels).
void SeekBarMouseDown(Player& p, int button, int shift, float x, float y);
void SeekBarMouseMove(Player& p, int button, int shift, float x, float y);
void SeekBarMouseUp(Player& p, int button, int shift, float x, float y);
void DisplayMouseDown(Player& p, float boxLeft, int button, int shift, float x, float y);
void DisplayMouseMove(Player& p, float boxLeft, int button, int shift, float x, float y);
void DisplayMouseUp(Player& p, float boxLeft, int button, int shift, float x, float y);

// sections.cpp: section repeat ("A", "B", "⇔") and whole-movie repeat ("repeat").
// The set half of the "A" and "B" clicks, shared with the "/A" and "/B" switches and the control
// panel's mark boxes: sets the mark at `frame`, lights its label, draws its tick and, with the other
// mark set, makes the section (SectionRepeat, "⇔", band). A mark on the wrong side of the other one
// is refused and changes nothing. A caller whose movie plays restarts play for a new section.
enum class MarkSet { Refused, Alone, Section };
MarkSet SetMarkA(Player& p, int32_t frame);
MarkSet SetMarkB(Player& p, int32_t frame);
void ClickMarkA(Player& p);         // Label8: clears mark A, or sets it at the current position
void ClickMarkB(Player& p);         // Label10: the same for mark B
void ClickClearSection(Player& p);  // Label9: clears both marks
void ClickRepeat(Player& p);        // Label7: turns whole-movie repeat on or off

// shuttle.cpp: the shuttle ring Image2, its timer TimerJog and the lamps arrow(0)..arrow(10).
// Pointer places arrive in twips from the ring's top left.
void ShuttleMouseDown(Player& p, int button, int shift, float x, float y);
void ShuttleMouseMove(Player& p, int button, int shift, float x, float y);
void ShuttleMouseUp(Player& p, int button, int shift, float x, float y);
void ShuttleDblClick(Player& p);  // the second press of a double click
void ShuttleTimerTick(Player& p);  // TimerJog: ShuttleTick with a movie, ShuttleIdleTick without
void ShuttleTick(Player& p);
void ShuttleIdleTick(Player& p);
void ShowShuttleLamps(Player& p, int16_t level, int16_t range);  // level -5..5, range 1..3

// jog.cpp: the jog dial Picture1 (40 x 40 units) and its timer TimerKoma.
void JogMouseDown(Player& p, int button, int shift, float x, float y);
void JogMouseMove(Player& p, int button, int shift, float x, float y);
void JogMouseUp(Player& p, int button, int shift, float x, float y);
void JogDblClick(Player& p);  // the second press of a double click
void JogTick(Player& p);  // TimerKoma
void JogStep(Player& p);
int16_t DialSectorOf(float angle, bool rightHalf);  // sector 1..16 of an angle in radians

// keys.cpp: the main window's key preview (Windows virtual-key codes, modifier state 1 Shift,
// 2 Ctrl, 4 Alt). A held key repeats its key-down; Z, X, C, V and Space act once a keystroke.
void MainKeyDown(Player& p, int& keyCode, int shift);
void MainKeyUp(Player& p, int& keyCode, int shift);
// The window lost the focus: a key still held ends its wind or its hold of the ring now, since
// its key-up will go to another window.
void MainKeysFocusLost(Player& p);

}  // namespace orb
