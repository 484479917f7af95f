// The one record of the player's state, and the context that operations receive.
//
// Every window handler, timer and operation reads and writes PlayerState in place, on the UI thread.
// Fields keep their order and widths; flags are int16 values holding 0 or 1.
#pragma once

#include <cstdint>
#include <QString>

namespace orb {

// Scratch texts used while a switch value is read. Numbers are held as decimal text.
struct ParseGroup {
  int16_t OpenResult = 0;  // result of OpenMovie for this open (nonzero: opened)
  QString SwitchAt;        // 1-based position of the switch word in CmdLine, "0" when absent
  QString RawValue;        // the characters that follow the switch word
  QString SlashAt;         // position of the first "/" in RawValue, "0" when none
  QString SwitchValue;     // RawValue cut before that "/", trimmed, clamped or replaced
};

struct ParseScratch {
  ParseGroup StartUp;    // first group: the start-up sequence
  ParseGroup NextEntry;  // second group: opening the next playlist entry
};

struct PlayerState {
  int16_t PlaylistIndex = 0;   // 1-based number of the current entry of the command-line file list
  QString CmdFileList;         // file-list part of the working command line
  QString CmdCurrentFile;      // file-list token of the current playlist entry
  QString CmdOptions;          // switch part of the working command line
  QString CmdLine;             // the working command line; all switches are searched in it
  ParseScratch Scratch;        // scratch texts of switch reading
  QString MovieFileName;       // full path of the movie opened last
  int32_t TotalLength = 0;     // length of the open movie, frames
  int32_t WinWidth = 0;        // width field of the video window's "where" answer at open, pixels
  int32_t WinHeight = 0;       // height field of that answer, pixels
  int32_t FrameExtraX = 0;     // WinWidth - SourceWidth, pixels
  int32_t FrameExtraY = 0;     // WinHeight - SourceHeight, pixels
  int32_t SourceWidth = 0;     // width field of the "source max" answer at open, pixels
  int32_t SourceHeight = 0;    // height field of that answer, pixels
  int16_t SysVolLeft = 0;      // left volume (0..1000) found at open; put back at close
  int16_t SysVolRight = 0;     // right volume found at open; put back at close
  int16_t VolLeft = 0;         // current left volume, 0..1000
  int16_t VolRight = 0;        // current right volume, 0..1000
  int16_t Stopped = 0;         // 1 while the player counts as stopped, 0 after a play command
  int16_t FileOpen = 0;        // 1 from a successful open until close
  int16_t FullScreen = 0;      // 1: play commands carry "fullscreen"
  int16_t Reverse = 0;         // 1: play backwards
  int16_t SavedReverse = 0;    // Reverse kept while a wind button or the shuttle ring is held
  int32_t MarkA = 0;           // section start, frames
  int32_t MarkB = 0;           // section end, frames
  int16_t SectionRepeat = 0;   // 1 while both marks are set: play loops between MarkA and MarkB
  int16_t ShowRemain = 0;      // 1: the position display shows the remaining part ("Rem")
  int16_t ShowTime = 0;        // 1: the displays show seconds ("Time") instead of frames
  int16_t CloseAtEnd = 0;      // 1: quit when play reaches the end (/CLOSE)
  int16_t PlaylistMode = 0;    // 1 when the file-list part names two or more files
  int32_t Speed = 0;           // play speed in thousandths of normal speed (1000 is normal)
  int16_t MarkASet = 0;        // mark A is set
  int16_t MarkBSet = 0;        // mark B is set
  float DragX = 0;             // last pointer x of a drag (ring: 1/15 screen pixel; dial: 40x40 scale)
  float DragY = 0;             // last pointer y of the same drag
  int16_t ShuttleButton = 0;   // mouse button of the current shuttle press after the role swap
  int16_t RewindButton = 0;    // mouse button that pressed the rewind button
  int16_t ForwardButton = 0;   // mouse button that pressed the forward button
  int16_t RewindHeld = 0;      // the rewind button is held
  int16_t ForwardHeld = 0;     // the forward button is held
  int16_t ShuttleSpeedMode = 0;  // 1 when the shuttle press chose speed mode, 0 for frame mode
  float DialAngle = 0;         // jog dial angle, radians
  float DialLastDx = 0;        // dx of the last jog tick with dx != 0
  int16_t DialSector = 0;      // sector 1..16 of the current jog pointer
  int16_t DialPrevSector = 0;  // sector 1..16 of the previous jog pointer
  int16_t RepeatOn = 0;        // whole-movie repeat is on
  int16_t HelpOpen = 0;        // the help window is shown
  int16_t CaptureOpen = 0;     // the capture window is shown
  int16_t ControlOpen = 0;     // the control panel is shown
  int16_t SettingOpen = 0;     // the settings window is shown
  QString DeviceKind;          // first three characters of the file's extension, upper-cased
  int16_t ScrollWidthIndex = 0;  // control panel's speed-range option 0..5 (top speed 1000 * 2^i)
  int16_t SpeedScroll = 0;     // control panel's speed scroll bar value, Speed / 10
  int16_t SoftMpeg = 0;        // software-MPEG box value
  int16_t HardMpeg = 0;        // hardware-MPEG option value
  int16_t RewindWinding = 0;   // the held rewind button winds (its press took the wind case)
  int16_t ForwardWinding = 0;  // the same for the forward button
  int16_t DragButtons = 0;     // mouse buttons down in a seek-bar or display drag (1, 2, 4 added)
};

}  // namespace orb
