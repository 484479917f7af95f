// The tick of Timer1: the player learns where the movie is by asking, and keeps sections and
// repeats going, ends play, moves through the command-line list and quits at the end.
#include "engine/engine.h"
#include "mci/mci.h"
#include "platform/controls.h"
#include "shell/form1.h"
#include "startup/startup.h"

namespace orb {
namespace {

// Handlers run inside the tick (pending events, message boxes) may quit or close the movie.
bool MovieStillOpen(const Player& p) { return p.win.form1 != nullptr && p.st.FileOpen != 0; }

// A device that goes round the section itself shows A and B as any frame of it while it plays
// on; a play that has stopped at an end, or one outside, is restarted as the poll always does.
bool DeviceKeepsTheSection(const Player& p, int32_t pos) {
  const PlayerState& st = p.st;
  if (!p.study.DeviceLoops || pos < st.MarkA || pos > st.MarkB) return false;
  return (st.MarkA < pos && pos < st.MarkB) || QueryPlaying() == 1;
}

// Step 4: keeps play inside the A-B section. Both tests use the position read by this tick.
void KeepInSection(Player& p, int32_t pos) {
  PlayerState& st = p.st;
  if (st.SectionRepeat != 1) return;
  if (st.Stopped == 1) {
    int32_t& home = st.Reverse != 0 ? st.MarkB : st.MarkA;  // the mark a stopped movie goes back to
    if (st.MarkB < pos) SeekTo(p, home);
    if (pos < st.MarkA) SeekTo(p, home);
    return;
  }
  if (DeviceKeepsTheSection(p, pos)) return;
  if (pos >= st.MarkB) PlayMovie(p);
  if (st.MarkA >= pos) PlayMovie(p);
}

// Step 6: the end of the movie, with and without repeat.
void HandleMovieEnd(Player& p, int32_t& pos) {
  PlayerState& st = p.st;
  if (st.RepeatOn == 0) {
    if (st.Stopped == 0 && pos == st.TotalLength) {
      StopMovie(p);
      st.Stopped = 0;
    }
    return;
  }
  if (st.Reverse != 0) {
    if (pos != 0) return;
    SeekTo(p, st.TotalLength);
    pos = st.TotalLength;
  } else {
    if (pos != st.TotalLength) return;
    int32_t firstFrame = 1;  // frame 1, not 0
    SeekTo(p, firstFrame);
    pos = 1;
  }
  if (st.Stopped == 0) PlayMovie(p);
}

// The final length of a big file, once the device has read it all: the display and the seek
// bar's scale follow. Asked without an error box, until the answer is a count.
void TakeFinalLength(Player& p) {
  if (p.study.LengthFinal) return;
  QString answer;
  if (mci::mciSendStringA(QStringLiteral("status MovieFile final length"), answer) != 0) {
    p.study.LengthFinal = true;  // a device without the item: its length is what it said
    return;
  }
  double length = 0;
  if (!ReadLeadingNumber(answer, length)) return;  // "unknown": still reading
  p.study.LengthFinal = true;
  if (ReadNumber(answer) == p.st.TotalLength) return;
  p.st.TotalLength = ReadNumber(answer);
  ShowLength(p, p.st.TotalLength);
}

bool AtEntryEnd(const PlayerState& st, int32_t pos) {
  return (st.Reverse == 0 && pos == st.TotalLength) || (st.Reverse == 1 && pos < 2);
}

bool AtQuitEnd(const PlayerState& st, int32_t pos) {
  return (st.Reverse == 0 && pos == st.TotalLength) || (st.Reverse == 1 && pos <= 1);
}

// Step 8: the next file of the command-line list. Returns true when it replaced the movie.
bool MoveToNextEntry(Player& p, int32_t pos) {
  if (p.st.PlaylistMode != 1 || !AtEntryEnd(p.st, pos)) return false;
  p.st.PlaylistIndex += 1;
  CloseMovie(p);
  OpenNextPlaylistEntry(p);
  return true;
}

// Step 9: quit at the end under /CLOSE.
void QuitAtEnd(Player& p, int32_t pos) {
  if (p.st.CloseAtEnd == 1 && AtQuitEnd(p.st, pos)) QuitAll(p);
}

}  // namespace

// The position of this tick is the main window's LastPolledPosition, kept up to date as the steps
// clamp or replace it.
void PollTick(Player& p) {
  ui::DoEvents();
  if (!MovieStillOpen(p)) return;
  int32_t pos = QueryPosition();
  p.win.form1->LastPolledPosition = pos;
  KeepInSection(p, pos);
  if (!MovieStillOpen(p)) return;
  TakeFinalLength(p);
  if (pos > p.st.TotalLength) pos = p.st.TotalLength;
  HandleMovieEnd(p, pos);
  if (!MovieStillOpen(p)) return;
  ShowPosition(p, pos);
  p.win.form1->LastPolledPosition = pos;
  if (MoveToNextEntry(p, pos)) return;
  QuitAtEnd(p, pos);
}

}  // namespace orb
