// The switches: the table of every switch with its value and effect, the reading of a value, the
// splitting of the command line into file names and switches, and the stored preferences turned
// into switches.
#include <algorithm>
#include <cmath>
#include <cstring>
#include <QFileInfo>

#include "engine/engine.h"
#include "panel/panel.h"
#include "shell/form1.h"
#include "shell/shell.h"
#include "sidewindows/settings_keys.h"
#include "sidewindows/sidewindows.h"
#include "platform/screen.h"
#include "startup/startup.h"
#include "video/video.h"

namespace orb {

namespace {

constexpr int kValueLength = 10;      // characters read after a switch word, then trimmed
constexpr int kMarkValueLength = 6;   // characters read after "/A" and "/B", not trimmed
constexpr int32_t kNormalSpeed = 1000;  // thousandths of normal speed
constexpr int32_t kTopSpeed = 36000;    // the highest speed a switch may give

enum class ValueKind { None, Text, Mark };

// One switch: its word, the kind of value it takes, when it is read and what it does. `apply`
// gets the value read (empty for switches without one) and returns false when the reading of
// the remaining switches ends.
struct SwitchRule {
  const char* word;
  ValueKind kind;
  SwitchStage stage;
  bool onNextEntry;  // read again for every later entry of the file list
  bool (*apply)(Player& p, ParseGroup& scratch, const QString& value);
};

// The whole part of a number (fraction dropped toward minus infinity), within the int32 range.
int32_t WholePart(double value) {
  return int32_t(std::clamp(std::floor(value), -2147483648.0, 2147483647.0));
}

// "/MODE": the style mode, clamped to 0..5.
bool ApplyMode(Player& p, ParseGroup&, const QString& value) {
  double number = 0;
  if (!ReadSwitchNumber(value, number)) return true;
  const int16_t mode = int16_t(std::clamp(WholePart(number), 0, 5));
  ApplyStyleMode(p, mode);
  return true;
}

// One part of "/ORBLPOSITION" in pixels: "LAST" is the room left beside the window.
int PositionPart(const QString& text, int room) {
  if (TrimBlanks(text).compare(QLatin1String("LAST"), Qt::CaseInsensitive) == 0) return room;
  double number = 0;
  return ReadSwitchNumber(text, number) ? WholePart(number) : 0;
}

// "/ORBLPOSITION x.y": the main window's left and top edges in pixels.
bool ApplyWindowPosition(Player& p, ParseGroup& scratch, const QString& value) {
  Form1* f = p.win.form1;
  if (!f) return true;
  const int tx = ui::TwipsPerPixelX(), ty = ui::TwipsPerPixelY();
  scratch.SwitchAt = NthField(value, 1, QStringLiteral("."));
  scratch.RawValue = NthField(value, 2, QStringLiteral("."));
  const int x = PositionPart(scratch.SwitchAt, ui::ScreenWidthPixels() - f->WidthTwips() / tx);
  const int y = PositionPart(scratch.RawValue, ui::ScreenHeightPixels() - f->HeightTwips() / ty);
  // On the primary screen, wherever it lies; a place far outside stays within 32 bits.
  const auto twips = [](int64_t pixels, int t) { return int(std::clamp<int64_t>(pixels * t, INT32_MIN, INT32_MAX)); };
  f->SetLeftTwips(twips(int64_t(ui::ScreenLeftPixels()) + x, tx));
  f->SetTopTwips(twips(int64_t(ui::ScreenTopPixels()) + y, ty));
  return true;
}

// The control panel's speed range that fits a speed: the first bound the speed reaches, from the top.
int16_t ScrollWidthFor(int32_t speed, int16_t current) {
  struct Range { int32_t from; int16_t index; };
  static constexpr Range kRanges[] = {{16000, 5}, {8000, 4}, {4000, 3}, {2000, 2}};
  for (const Range& r : kRanges)
    if (speed >= r.from) return r.index;
  return current;
}

// "/SPEED": the play speed; no speed command is sent here, the open sends it.
bool ApplySpeed(Player& p, ParseGroup& scratch, const QString& value) {
  double number = 0;
  if (!ReadSwitchNumber(value, number)) return true;
  const double rounded = std::nearbyint(number);  // to the nearest, halves to even
  int32_t speed = rounded > kTopSpeed || rounded <= 0 ? kNormalSpeed : int32_t(rounded);
  scratch.SwitchValue = QString::number(speed);
  p.st.Speed = speed;
  p.st.ScrollWidthIndex = ScrollWidthFor(speed, p.st.ScrollWidthIndex);
  p.st.SpeedScroll = int16_t(speed / 10);
  return true;
}

bool ApplySoftMpeg(Player& p, ParseGroup&, const QString&) { p.st.SoftMpeg = 1; return true; }
bool ApplyHardMpeg(Player& p, ParseGroup&, const QString&) { p.st.HardMpeg = 1; return true; }
bool ApplyRepeat(Player& p, ParseGroup&, const QString&) { ClickRepeat(p); return true; }
// "/CONTROL" and "/CAPTURE" show the side windows as their menu entries do.
bool ApplyControl(Player& p, ParseGroup&, const QString&) { ShowControlPanel(p); return true; }
bool ApplyCapture(Player& p, ParseGroup&, const QString&) { ShowCaptureWindow(p); return true; }
bool ApplyClose(Player& p, ParseGroup&, const QString&) { p.st.CloseAtEnd = 1; return true; }
bool ApplyFullScreen(Player& p, ParseGroup&, const QString&) { p.st.FullScreen = 1; return true; }
bool ApplyReverse(Player& p, ParseGroup&, const QString&) { p.st.Reverse = 1; return true; }
// "/STOP" acts by its presence alone: the start-up does not start the movie.
bool ApplyStop(Player&, ParseGroup&, const QString&) { return true; }

// "/VIDEOPOSITION d": the video window's place as a numeric-keypad digit.
bool ApplyVideoPosition(Player& p, ParseGroup& scratch, const QString& value) {
  static constexpr int16_t kAnchorOfDigit[10] = {-1, 2, 7, 4, 6, 0, 8, 1, 5, 3};  // index: digit
  scratch.SwitchValue = TrimBlanks(value);
  const QString& d = scratch.SwitchValue;
  if (d.size() != 1 || d[0] < QLatin1Char('1') || d[0] > QLatin1Char('9')) return true;
  PlaceVideoWindow(p, kAnchorOfDigit[d[0].unicode() - '0']);
  return true;
}

// A frame number of "/POSITION", "/A" and "/B": at most TotalLength, and not before the start.
bool ReadFrame(const QString& value, int32_t total, int32_t& frame) {
  if (TrimBlanks(value).compare(QLatin1String("LAST"), Qt::CaseInsensitive) == 0) {
    frame = total;
    return true;
  }
  double number = 0;
  if (!ReadSwitchNumber(value, number)) return false;
  frame = std::min(WholePart(number), total);
  return true;
}

// "/POSITION": seek to a frame or, with "LAST", to the end.
bool ApplyPosition(Player& p, ParseGroup& scratch, const QString& value) {
  int32_t frame = 0;
  if (!ReadFrame(value, p.st.TotalLength, frame)) return true;
  scratch.SwitchValue = QString::number(frame);
  SeekTo(p, frame);
  return true;
}

// A mark frame of a switch: marks are not put before the movie's start.
bool ReadMarkFrame(Player& p, ParseGroup& scratch, const QString& value, int32_t& frame) {
  if (!ReadFrame(value, p.st.TotalLength, frame)) return false;
  frame = std::max(frame, 0);
  scratch.SwitchValue = QString::number(frame);
  return true;
}

// "/A": mark A. A mark A at or after a set mark B ends the reading ("/B" is skipped).
bool ApplyMarkA(Player& p, ParseGroup& scratch, const QString& value) {
  int32_t frame = 0;
  if (!ReadMarkFrame(p, scratch, value, frame)) return true;
  p.st.MarkA = frame;
  return SetMarkA(p, frame) != MarkSet::Refused;
}

// "/B": mark B; with mark A set at or after it, only MarkB changes.
bool ApplyMarkB(Player& p, ParseGroup& scratch, const QString& value) {
  int32_t frame = 0;
  if (!ReadMarkFrame(p, scratch, value, frame)) return true;
  p.st.MarkB = frame;
  SetMarkB(p, frame);
  return true;
}

using enum SwitchStage;
using enum ValueKind;

// Every switch, in the order in which it is read.
constexpr SwitchRule kSwitches[] = {
    {"/MODE", Text, BeforeOpen, false, ApplyMode},
    {"/ORBLPOSITION", Text, BeforeOpen, false, ApplyWindowPosition},
    {"/SPEED", Text, BeforeOpen, true, ApplySpeed},
    {"/SOFTMPEG", None, BeforeOpen, false, ApplySoftMpeg},
    {"/HARDMPEG", None, BeforeOpen, false, ApplyHardMpeg},
    {"/REPEAT", None, BeforeOpen, true, ApplyRepeat},
    {"/CONTROL", None, BeforeOpen, false, ApplyControl},
    {"/CAPTURE", None, BeforeOpen, false, ApplyCapture},
    {"/CLOSE", None, BeforeOpen, true, ApplyClose},
    {"/FULLSCREEN", None, BeforeOpen, false, ApplyFullScreen},
    {"/VIDEOPOSITION", Text, AfterOpen, false, ApplyVideoPosition},
    {"/REVERSE", None, AfterOpen, false, ApplyReverse},
    {"/POSITION", Text, AfterOpen, false, ApplyPosition},
    {"/A", Mark, AfterOpen, false, ApplyMarkA},
    {"/B", Mark, AfterOpen, false, ApplyMarkB},
    {"/STOP", None, AfterOpen, false, ApplyStop},
};

// Reads one switch; false when the reading of the remaining switches ends.
bool ReadOne(Player& p, ParseGroup& scratch, const SwitchRule& rule) {
  const QString word = QLatin1String(rule.word);
  if (rule.kind == None) {
    scratch.SwitchAt = QString::number(FindSwitch(p.st.CmdLine, word));
    if (scratch.SwitchAt == QLatin1String("0")) return true;
    return rule.apply(p, scratch, QString());
  }
  const QString value = ReadSwitchValue(p.st.CmdLine, word, scratch);
  if (scratch.SwitchAt == QLatin1String("0")) return true;
  return rule.apply(p, scratch, value);
}

// The switch word at the start of `text` (after its "/" or "--"), or null.
const SwitchRule* WordAtStart(const QString& text, qsizetype from) {
  for (const SwitchRule& rule : kSwitches) {
    const QString word = QLatin1String(rule.word + 1);
    if (text.mid(from, word.size()).compare(word, Qt::CaseInsensitive) != 0) continue;
    const qsizetype end = from + word.size();
    if (end == text.size() || !text.at(end).isLetter()) return &rule;
  }
  return nullptr;
}

// A "--word" or "--word=value" argument written as "/word" or "/word value".
QString AsSlashSwitch(const QString& argument) {
  if (!argument.startsWith(QLatin1String("--")) || !WordAtStart(argument, 2)) return argument;
  QString text = QLatin1Char('/') + argument.mid(2);
  const SwitchRule* rule = WordAtStart(argument, 2);
  const qsizetype end = qsizetype(std::strlen(rule->word));
  if (end < text.size() && text.at(end) == QLatin1Char('=')) text[end] = QLatin1Char(' ');
  return text;
}

// "/CLOSE" when a check-box key reads as `when`.
struct FlagSwitch {
  const char* key;
  double when;
  const char* text;
};

constexpr FlagSwitch kFileFlags[] = {
    {"ChkFile0", 1, "/CLOSE"},         {"ChkFilePlay", 0, "/STOP"},
    {"ChkFileRevers", 1, "/Reverse"},  {"ChkFileRepeat", 1, "/REPEAT"},
    {"ChkFullScreen", 1, "/FULLSCREEN"},
};
constexpr FlagSwitch kPanelFlags[] = {
    {"ChkCont1", 1, "/CONTROL"},   {"ChkSoftpeg", 1, "/SOFTMPEG"},
    {"ChkHardpeg", 1, "/HARDMPEG"}, {"ChkPict1", 1, "/CAPTURE"},
};

template <size_t N>
QString FlagSwitches(const FlagSwitch (&flags)[N]) {
  QString text;
  for (const FlagSwitch& f : flags)
    if (StoredReadsAs(QLatin1String(f.key), f.when)) text += QLatin1String(f.text);
  return text;
}

QString VideoPositionSwitch() {
  const QString digit = ReadStoredNumberText(QStringLiteral("Option4"));
  const bool isDigit = digit.size() == 1 && digit[0] >= QLatin1Char('1') && digit[0] <= QLatin1Char('9');
  return isDigit ? QStringLiteral("/VIDEOPOSITION ") + digit : QString();
}

// The main window's opening corner (Combo2 1..4) and its distances from it, in pixels.
QString WindowPositionSwitch() {
  if (StoredReadsAs(QStringLiteral("ChkMain0"), 1)) return QString();
  const int corner = WholePart(ReadStoredNumber(QStringLiteral("Combo2")));
  if (corner < 1 || corner > 4) return QString();
  int64_t x = WholePart(ReadStoredNumber(QStringLiteral("TxtMainX")));
  int64_t y = WholePart(ReadStoredNumber(QStringLiteral("TxtMainY")));
  if (corner == 3 || corner == 4) x = std::clamp<int64_t>(ui::ScreenWidthPixels() - x, INT32_MIN, INT32_MAX);
  if (corner == 2 || corner == 4) y = std::clamp<int64_t>(ui::ScreenHeightPixels() - y, INT32_MIN, INT32_MAX);
  return QStringLiteral("/ORBLPOSITION %1.%2").arg(x).arg(y);
}

}  // namespace

bool ReadSwitchNumber(const QString& value, double& number) {
  double read = 0;
  if (!ReadLeadingNumber(value, read)) return false;
  number = read;
  return true;
}

int FindSwitch(const QString& text, const QString& word) {
  for (qsizetype at = text.indexOf(word, 0, Qt::CaseInsensitive); at >= 0;
       at = text.indexOf(word, at + 1, Qt::CaseInsensitive)) {
    const qsizetype end = at + word.size();
    if (end == text.size() || !text.at(end).isLetter()) return int(at + 1);
  }
  return 0;
}

QString ReadSwitchValue(const QString& cmdLine, const QString& word, ParseGroup& scratch) {
  const int at = FindSwitch(cmdLine, word);
  scratch.SwitchAt = QString::number(at);
  scratch.RawValue.clear();
  scratch.SlashAt = QStringLiteral("0");
  scratch.SwitchValue.clear();
  if (at == 0) return QString();
  const bool mark = word.size() == 2;  // "/A" and "/B"
  const QString after = cmdLine.mid(at - 1 + word.size(), mark ? kMarkValueLength : kValueLength);
  scratch.RawValue = mark ? after : TrimBlanks(after);
  const qsizetype slash = scratch.RawValue.indexOf(QLatin1Char('/'));
  scratch.SlashAt = QString::number(slash + 1);
  scratch.SwitchValue = slash < 0 ? scratch.RawValue : scratch.RawValue.left(slash);
  return scratch.SwitchValue;
}

void ReadSwitches(Player& p, ParseGroup& scratch, SwitchStage stage) {
  for (const SwitchRule& rule : kSwitches)
    if (rule.stage == stage && !ReadOne(p, scratch, rule)) return;
}

void ReadNextEntrySwitches(Player& p, ParseGroup& scratch) {
  for (const SwitchRule& rule : kSwitches)
    if (rule.onNextEntry) ReadOne(p, scratch, rule);
}

bool IsSwitchArgument(const QString& argument) {
  if (argument.startsWith(QLatin1String("--"))) return WordAtStart(argument, 2) != nullptr;
  return argument.startsWith(QLatin1Char('/')) && WordAtStart(argument, 1) != nullptr;
}

CommandLineParts SplitArguments(const QStringList& arguments) {
  CommandLineParts parts;
  QStringList switches;
  for (const QString& argument : arguments) {
    // A file that is there is a file name even where it reads as a switch ("--stop.avi", "/a/b.avi").
    if (switches.isEmpty() && (!IsSwitchArgument(argument) || QFileInfo(argument).isFile())) {
      if (!argument.isEmpty()) parts.files << argument;
      continue;
    }
    switches << AsSlashSwitch(argument);
  }
  parts.switches = switches.join(QLatin1Char(' '));
  return parts;
}

QString SettingsToSwitches() {
  return FlagSwitches(kFileFlags) + VideoPositionSwitch() + WindowPositionSwitch() +
         QStringLiteral("/MODE ") + ReadStoredNumberText(QStringLiteral("Combo1")) +
         FlagSwitches(kPanelFlags);
}

}  // namespace orb
