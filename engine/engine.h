// The playback engine's operations, by file. Each takes the player's context first.
#pragma once

#include <cstdint>
#include <QString>

#include "engine/player.h"

namespace ui {
class TextBox;
}

namespace orb {

// channel.cpp: reading answers of the media command channel, and the shared queries.
int32_t ReadNumber(const QString& answer);  // leading number, rounded (a half to even); no number: 0
int32_t QueryPosition();   // "status MovieFile position"; -1 when the send fails
int16_t QueryPlaying();    // "status MovieFile mode": 1 playing, 0 not, -1 when the send fails
// The leading decimal number of a text: blanks skipped, an optional sign, digits with at most one
// decimal point; reading stops at the first character that cannot continue the number. False
// (and 0) when there is no digit. Answers and switch values are both read with it.
bool ReadLeadingNumber(const QString& text, double& value);
double ReadDecimal(const QString& answer);  // leading decimal number, unrounded; no number gives 0
// The four numbers of a "where" answer (left, top, width, height, pixels), split at single blanks.
struct WhereRect {
  int32_t x = 0, y = 0, w = 0, h = 0;
};
// Reads the fields as whole numbers; a field that holds no number reads as 0. Returns false when
// any of the four holds no number (as for a device without a window).
bool ReadWhere(const QString& answer, WhereRect& rect);
// A number written with a sign position: a blank before 0 or more, "-" before a negative number.
QString SignedText(int32_t n);

// open_close.cpp: opening and closing a movie, the open dialog, the video-property command.
int16_t OpenMovie(Player& p, QString& path);
// The boxes of a failed open: the reason, then the player's own text (OpenMovie shows them itself).
void ReportUnopenable(Player& p, const QString& reason);
void QueryLength(Player& p);
void ShowMovieWindow(Player& p);
void SetControlsActive(Player& p, int16_t state);
void CloseMovie(Player& p);
void OpenFromDialog(Player& p);
void ShowVideoProperties(Player& p);  // MnuProperty: "configure MovieFile"
QString FolderOfPath(QString& path);
QString FileNameOfPath(Player& p, QString& path);
QString ExtensionOfPath(QString& path);

// playback.cpp: the four operations that move the movie.
void PlayMovie(Player& p);
void StopMovie(Player& p);
void SeekTo(Player& p, int32_t& target);
void StepBy(Player& p, int16_t& step);

// poll.cpp: the tick of Timer1.
void PollTick(Player& p);

// display.cpp: the position display.
void ShowPosition(Player& p, int32_t& pos);
void ShowLength(Player& p, int32_t& len);
// Draws the position and length boxes' texts narrower or smaller where they would not fit whole;
// the display calls it with every text, the layout with every change of the boxes' size or font.
void FitDisplayText(ui::TextBox& box);
void FitDisplayDigits(Form1& f);
void ClickNowRem(Player& p);     // click on Label5
void ClickFrameTime(Player& p);  // click on Label6
void Text2Changed(Player& p);    // change of Text2

}  // namespace orb
