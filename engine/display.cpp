// The position display: Text1 (current or remaining position), Text2 (length), the seek bar
// Picture2, and the two labels that switch them ("Now"/"Rem", "Frame"/"Time").
#include <algorithm>
#include <cstdint>

#include <QFontMetricsF>
#include <QLineEdit>
#include <QCoreApplication>

#include "engine/engine.h"
#include "engine/timecode.h"
#include "mci/mci.h"
#include "shell/form1.h"

namespace orb {
namespace {

constexpr uint32_t kBarBack = 0x00008000;  // the bar's empty part, green
constexpr uint32_t kBarFill = 0x0000FF00;  // the part up to the position, bright green
constexpr float kBarTop = 3;               // rows 3..10 of the seek bar hold the position bar
constexpr float kBarBottom = 10;

// Milliseconds as seconds and tenths, each with its sign position: 83 456 ms is " 83. 4".
QString TimeText(int64_t ms) {
  const int32_t s = int32_t(ms / 1000);
  const int32_t t = int32_t(ms / 100 - int64_t(s) * 10);
  return SignedText(s) + QStringLiteral(".") + SignedText(t);
}

// The device counts in milliseconds only for the length of one display call.
void TimeFormatMilliseconds() { mci::mciExecute(QStringLiteral("set MovieFile time format milliseconds")); }
void TimeFormatFrames() { mci::mciExecute(QStringLiteral("set MovieFile time format frames")); }

// "status MovieFile length" read as a whole number; a failed query reads what the answer holds.
int32_t QueryLengthNow() {
  QString answer;
  mci::mciSendStringA(QStringLiteral("status MovieFile length"), answer);
  return ReadNumber(answer);
}

void DrawSeekBar(Form1& f, int32_t total, int32_t pos) {
  f.Picture2.FillBox(0, kBarTop, float(total), kBarBottom, kBarBack);
  f.Picture2.FillBox(0, kBarTop, float(pos), kBarBottom, kBarFill);
}

// The position in seconds, asked afresh from the device (current or remaining part).
QString PositionTimeText(Player& p) {
  TimeFormatMilliseconds();
  const int32_t m = QueryPosition();
  const int64_t r = p.st.ShowRemain == 1 ? int64_t(QueryLengthNow()) - m : m;
  const QString text = TimeText(r);
  TimeFormatFrames();
  return text;
}

QString LengthTimeText() {
  TimeFormatMilliseconds();
  const QString text = TimeText(QueryLengthNow());
  TimeFormatFrames();
  return text;
}

// The narrowest face and the smallest size the digits are drawn at before they would be cut.
constexpr int kNarrowestStretch = 50;     // per cent of the face's own width
constexpr qreal kSmallestPoints = 4;
constexpr int kEditMargins = 2 * 2 + 1;   // the one-line editor's inner margins and its cursor

// Whether the text fits the box drawn in this font, the editor's margins and the font's
// overhanging ink allowed for.
bool FitsIn(const QFont& font, const QString& text, int boxWidth) {
  const QFontMetrics whole(font);
  const int overhang = std::max(0, -whole.minLeftBearing()) + std::max(0, -whole.minRightBearing());
  return QFontMetricsF(font).horizontalAdvance(text) <= qreal(boxWidth - kEditMargins - overhang);
}

// The timecode form: the current frame's timecode from the movie's start timecode, the remaining
// part and the length as durations from 00:00:00:00.
QString PositionTimecodeText(const Player& p, int32_t pos) {
  if (p.st.ShowRemain == 1) return TimecodeText(int64_t(p.st.TotalLength) - pos, p.study.Rate);
  return TimecodeText(p.study.StartFrame + pos, p.study.Rate);
}

}  // namespace

// The stand-in font runs wider than the face the panel was laid out for: a number that would not
// fit its box is drawn in a narrower face of the same font, then, if need be, a smaller size, so
// that every digit shows. The box keeps its own font; only what it draws with is narrowed.
void FitDisplayText(ui::TextBox& box) {
  auto* edit = box.findChild<QLineEdit*>(QString(), Qt::FindDirectChildrenOnly);
  if (!edit) return;
  QFont font = box.font();
  font.setStretch(QFont::Unstretched);
  const QString text = edit->text();
  const int width = box.width();
  if (width > 0 && !FitsIn(font, text, width)) {
    for (int stretch = 95; stretch >= kNarrowestStretch && !FitsIn(font, text, width); stretch -= 5)
      font.setStretch(stretch);
    while (!FitsIn(font, text, width) && font.pointSizeF() > kSmallestPoints)
      font.setPointSizeF(std::max(kSmallestPoints, font.pointSizeF() - 0.25));
  }
  if (edit->font() != font) edit->setFont(font);
}

void FitDisplayDigits(Form1& f) {
  FitDisplayText(f.Text1);
  FitDisplayText(f.Text2);
}

void ShowPosition(Player& p, int32_t& pos) {
  if (pos < 0) pos = 0;
  Form1* f = p.win.form1;
  if (!f) return;
  DrawSeekBar(*f, p.st.TotalLength, pos);
  if (p.study.ShowTimecode) {
    f->Text1.SetText(PositionTimecodeText(p, pos));
    FitDisplayText(f->Text1);
    return;
  }
  if (p.st.ShowTime == 0) {
    const int64_t shown = p.st.ShowRemain == 1 ? int64_t(p.st.TotalLength) - pos : pos;
    f->Text1.SetText(QString::number(shown));
    FitDisplayText(f->Text1);
    return;
  }
  f->Text1.SetText(PositionTimeText(p));
  FitDisplayText(f->Text1);
}

void ShowLength(Player& p, int32_t& len) {
  if (len < 0) len = 0;
  Form1* f = p.win.form1;
  if (!f) return;
  if (p.study.ShowTimecode) {
    ReadTimecodeFacts(p);  // a new movie's rate and start
    f->Text2.SetText(TimecodeText(len, p.study.Rate));
    FitDisplayText(f->Text2);
    return;
  }
  f->Text2.SetText(p.st.ShowTime == 0 ? QString::number(len) : LengthTimeText());
  FitDisplayText(f->Text2);
}

void ClickNowRem(Player& p) {
  Form1* f = p.win.form1;
  if (!f) return;
  p.st.ShowRemain = p.st.ShowRemain == 1 ? 0 : 1;
  f->Label5.SetCaption(p.st.ShowRemain == 1 ? QStringLiteral("Rem") : QStringLiteral("Now"));
  if (p.st.FileOpen != 1) return;
  int32_t pos = QueryPosition();
  ShowPosition(p, pos);
}

void ClickFrameTime(Player& p) {
  Form1* f = p.win.form1;
  if (!f) return;
  if (p.study.DeviceTimecode && p.st.ShowTime == 1) {
    // Time goes on to the timecode (shown with ShowTime 0), which goes back to frames.
    p.st.ShowTime = 0;
    p.study.ShowTimecode = true;
    f->Label6.SetCaption(QCoreApplication::translate("Form1", "TC"));
    if (p.st.FileOpen != 1) return;
    ShowLength(p, p.st.TotalLength);
    int32_t pos = QueryPosition();
    return ShowPosition(p, pos);
  }
  const bool fromTimecode = p.study.ShowTimecode;
  p.study.ShowTimecode = false;
  p.st.ShowTime = p.st.ShowTime == 1 || fromTimecode ? 0 : 1;
  f->Label6.SetCaption(p.st.ShowTime == 1 ? QStringLiteral("Time") : QStringLiteral("Frame"));
  if (p.st.FileOpen != 1) return;
  ShowLength(p, p.st.TotalLength);
}

// The seek bar's user scale follows the length.
void Text2Changed(Player& p) {
  Form1* f = p.win.form1;
  if (!f || f->Text2.Text().isEmpty()) return;
  f->Picture2.SetScaleWidth(float(p.st.TotalLength));
}

}  // namespace orb
