// The main window: a borderless panel drawn from the skin, with every control of the remote
// control, the hidden picture holders that carry the rest of the skin, and the window's timers.
// Controls are declared back to front: a later control lies above an earlier one.
#pragma once

#include <array>
#include <cstdint>

#include "platform/controls.h"
#include "platform/dialogs.h"

namespace orb {

class Form1 : public ui::Window {
  Q_OBJECT
 public:
  Form1();
  ~Form1() override;

  // Title and its shadow (shadow first, so it lies behind).
  ui::Label Label1{this};
  ui::Label Label2{this};
  // File name and its dark box with the black shadow text.
  ui::Label Label3{this};
  ui::Label Label4{this};
  // Display: "Now"/"Rem", "Frame"/"Time", position and length boxes, seek bar.
  ui::Label Label5{this};
  ui::Label Label6{this};
  ui::TextBox Text1{this};
  ui::TextBox Text2{this};
  ui::PictureBox Picture2{this};
  // Section marks "A", "⇔", "B" and the "repeat" toggle.
  ui::Label Label8{this};
  ui::Label Label9{this};
  ui::Label Label10{this};
  ui::Label Label7{this};
  // Volume meter with its "L" and "R".
  ui::Label LblVolLeft{this};
  ui::Label LblVolRight{this};
  ui::PictureBox PicVol{this};
  // Transport buttons: play/stop, rewind, forward, reverse play.
  ui::Image Image4{this};
  ui::Image Image5{this};
  ui::Image Image6{this};
  ui::Image ImgRplayButton{this};
  // Capture button and size bar of the video window.
  ui::Image ImageCapture{this};
  ui::Image Image7{this};
  // Shuttle ring and jog dial.
  ui::Image Image2{this};
  ui::PictureBox Picture1{this};
  // The shuttle lamps arrow(0)..arrow(10), and the lamp pictures arrow(11)..arrow(18) (hidden).
  std::array<ui::Image*, 19> arrow{};

  // Hidden picture holders: backgrounds, button faces, ring turns, the dial's copy.
  ui::Image Image1{this};
  std::array<ui::Image*, 5> ImgForm{};
  ui::Image ImgRplayOn{this}, ImgRplayOff{this};
  ui::Image ImgTopOn{this}, ImgTopOff{this};
  ui::Image ImgPlayOn{this}, ImgPlayOff{this};
  ui::Image ImgStopOn{this}, ImgStopOff{this};
  ui::Image ImgLastOn{this}, ImgLastOff{this};
  ui::Image ImgAllOff{this}, ImgAllOn{this};
  ui::Image ImgCaptureOff{this}, ImgCaptureOn{this};
  ui::Image ImgCenter{this}, ImgLeft{this}, ImgRight{this};
  ui::Image Image3{this};

  // Timers: the position poll, the shuttle ring, the jog dial.
  ui::Timer Timer1{this};
  ui::Timer TimerJog{this};
  ui::Timer TimerKoma{this};

  // The open dialog.
  ui::CommonDialog File1;

  // Window-level values.
  int32_t LastPolledPosition = 0;  // the position read by the latest poll, frames
  int16_t WasStopped = 0;          // Stopped at the press of a transport control
  int16_t ShuttlePressButton = 0;  // the mouse button of the ring's press, as it came (not mapped)
  int16_t DragOfDial = 0;          // 1 while DragX/DragY hold the dial's units (its own last move)
  float RingPointerX = 0;          // the pointer's last place over the ring, twips (for a double click)
  float RingPointerY = 0;
  // The keyboard: held keys and the virtual pointer of the shuttle ring held by Space.
  int16_t RewindKeyHeld = 0;       // Z is down: its press was passed on, its repeats are ignored
  int16_t ReverseKeyHeld = 0;      // the same for X
  int16_t PlayKeyHeld = 0;         // the same for C
  int16_t ForwardKeyHeld = 0;      // the same for V
  int16_t KeyShuttleActive = 0;    // Space holds the shuttle ring
  float KeyShuttleX = 0;           // the virtual pointer on the ring, twips from its top left
  float KeyShuttleY = 0;
  bool titleShowsMoveCursor = false;  // the title shows the move pointer of its last press
  bool titleHeld = false;             // the left button is held since a press on the title
  QPoint titlePressedAt;              // the pointer on the screen at that press, in pixels

 private:
  // The design: the window's properties and each group of controls as they look before the
  // first layout.
  void DesignWindow();
  void DesignTitleAndFileName();
  void DesignDisplay();
  void DesignMarksAndVolume();
  void DesignTransport();
  void DesignHolders();
  void DesignTimers();
};

}  // namespace orb
