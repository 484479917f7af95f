// The four operations that move the open movie: play, stop, seek and step.
#include <algorithm>
#include <limits>

#include "engine/engine.h"
#include "mci/mci.h"
#include "shell/form1.h"

namespace orb {
namespace {

// Where play starts relative to an A-B section.
enum class Place { Any, Inside, Outside };

// One form of the play command. "{A}" and "{B}" stand for MarkA and MarkB. The blanks are part of
// the device's expected text, including the two before "reverse" in the forms without a section.
struct PlayForm {
  int16_t section;     // SectionRepeat
  int16_t fullScreen;  // FullScreen
  int16_t reverse;     // Reverse
  Place place;         // position against the section (Any without a section)
  const char* text;
};

constexpr PlayForm kPlayForms[] = {
    {0, 0, 0, Place::Any, "play MovieFile "},
    {0, 0, 1, Place::Any, "play MovieFile  reverse "},
    {0, 1, 0, Place::Any, "play MovieFile fullscreen "},
    {0, 1, 1, Place::Any, "play MovieFile  reverse fullscreen "},
    {1, 0, 0, Place::Inside, "play MovieFile to {B}"},
    {1, 0, 0, Place::Outside, "play MovieFile from {A} to {B}"},
    {1, 0, 1, Place::Inside, "play MovieFile reverse to {A}"},
    {1, 0, 1, Place::Outside, "play MovieFile reverse from {B} to {A}"},
    {1, 1, 0, Place::Inside, "play MovieFile fullscreen to {B}"},
    {1, 1, 0, Place::Outside, "play MovieFile fullscreen from {A} to {B}"},
    {1, 1, 1, Place::Inside, "play MovieFile reverse fullscreen to {A}"},
    {1, 1, 1, Place::Outside, "play MovieFile reverse fullscreen from {B} to {A}"},
};

// Inside means strictly between the marks; a failed position query (-1) is tested as it is.
Place SectionPlace(const PlayerState& st) {
  if (st.SectionRepeat != 1) return Place::Any;
  const int32_t pos = QueryPosition();
  return st.MarkA < pos && pos < st.MarkB ? Place::Inside : Place::Outside;
}

QString PlayCommand(const PlayerState& st) {
  const Place place = SectionPlace(st);
  const int16_t section = st.SectionRepeat == 1 ? 1 : 0;
  const int16_t full = st.FullScreen == 1 ? 1 : 0;
  const int16_t reverse = st.Reverse == 1 ? 1 : 0;
  for (const PlayForm& form : kPlayForms) {
    if (form.section != section || form.fullScreen != full || form.reverse != reverse) continue;
    if (form.place != place) continue;
    QString text = QString::fromUtf8(form.text);
    text.replace(QStringLiteral("{A}"), QString::number(st.MarkA));
    text.replace(QStringLiteral("{B}"), QString::number(st.MarkB));
    return text;
  }
  return QStringLiteral("play MovieFile ");  // not reached: the table covers every state
}

void ShowPlayButton(Player& p, bool playing) {
  Form1* f = p.win.form1;
  if (!f) return;
  f->Image4.SetPicture(playing ? f->ImgStopOff.Picture() : f->ImgPlayOff.Picture());
}

// "seek" for a target, clamped into 0..TotalLength in the caller's variable.
QString SeekCommand(int32_t& target, int32_t total) {
  if (target > 0 && target < total) return QStringLiteral("seek MovieFile wait to ") + QString::number(target);
  if (target > 0) {
    target = total;
    return QStringLiteral("seek MovieFile to end");
  }
  target = 0;
  return QStringLiteral("seek MovieFile to start");
}

// MPEG played by a hardware decoder steps back no less than this many frames.
constexpr int16_t kMpegShortestBackStep = -30;

// Where the device goes round by itself, it is told the section before each play: a play inside
// it towards its far end then loops without leaving it. Once the section is gone it is told so,
// once. Sent without an error box, since the section's play works without it.
void TellDeviceTheSection(Player& p) {
  if (!p.study.DeviceLoops) return;
  const PlayerState& st = p.st;
  const bool section = st.SectionRepeat == 1 && st.MarkA < st.MarkB;
  if (!section && !p.study.SectionTold) return;
  QString answer;
  mci::mciSendStringA(section ? QStringLiteral("set MovieFile loop from %1 to %2").arg(st.MarkA).arg(st.MarkB)
                              : QStringLiteral("set MovieFile loop off"),
                      answer);
  p.study.SectionTold = section;
}

}  // namespace

void PlayMovie(Player& p) {
  TellDeviceTheSection(p);
  mci::mciExecute(PlayCommand(p.st));
  p.st.Stopped = 0;
  ShowPlayButton(p, true);
}

void StopMovie(Player& p) {
  mci::mciExecute(QStringLiteral("stop MovieFile"));
  p.st.Stopped = 1;
  ShowPlayButton(p, false);
  const int32_t pos = QueryPosition();
  if (p.win.form1) p.win.form1->Text1.SetText(QString::number(pos));
}

void SeekTo(Player& p, int32_t& target) {
  const int16_t playing = QueryPlaying();
  mci::mciExecute(SeekCommand(target, p.st.TotalLength));
  if (playing == 1) PlayMovie(p);
  int32_t pos = QueryPosition();
  ShowPosition(p, pos);
}

void StepBy(Player& p, int16_t& step) {
  if (p.st.FileOpen == 0) return;
  if (p.st.DeviceKind == QStringLiteral("MPG") && p.st.HardMpeg == 1 && kMpegShortestBackStep < step &&
      step < 0) {
    step = kMpegShortestBackStep;
  }
  const int64_t sum = int64_t(QueryPosition()) + step;
  int32_t target = int32_t(std::clamp<int64_t>(sum, std::numeric_limits<int32_t>::min(),
                                               std::numeric_limits<int32_t>::max()));
  SeekTo(p, target);
}

}  // namespace orb
