/*
 * Converts between frame counts and timecode text, and reads typed positions into frame numbers.
 * The device's rate answer becomes a TimecodeRate first, because both directions of the conversion
 * depend on its whole-number fps and its drop flag. Formatting is left to libavutil, while parsing
 * is done here with patterns and integer arithmetic.
 */
#include "engine/timecode.h"

#include <QRegularExpression>
#include <cmath>

extern "C" {
#include <libavutil/timecode.h>
}

#include "engine/engine.h"
#include "mci/mci.h"

namespace orb {

// A rate of zero or less keeps the default of 25 without drop. 23976 rounds to 24, and 400 would
// round to 0 but is raised to 1.
TimecodeRate RateOfMilliFps(int32_t thousandths) {
  TimecodeRate rate;
  if (thousandths <= 0) return rate;
  rate.fps = std::max(1, int(std::lround(thousandths / 1000.0)));
  // 30000/1001 and 60000/1001 are counted drop-frame; their answers are 29970 and 59940.
  rate.drop = (rate.fps == 30 || rate.fps == 60) && thousandths % 1000 != 0 &&
              std::abs(thousandths - rate.fps * 1000000.0 / 1001) < 2;
  return rate;
}

QString TimecodeText(int64_t frame, const TimecodeRate& rate) {
  AVTimecode tc{};
  tc.fps = unsigned(rate.fps);
  tc.flags = rate.drop ? AV_TIMECODE_FLAG_DROPFRAME : 0;
  tc.rate = AVRational{rate.fps * (rate.drop ? 1000 : 1), rate.drop ? 1001 : 1};
  char text[AV_TIMECODE_STR_SIZE] = {};
  // The library takes an int, so the count is held to 0..INT32_MAX and a negative frame shows as
  // zero.
  av_timecode_make_string(&tc, text, int(std::clamp<int64_t>(frame, 0, INT32_MAX)));
  return QString::fromLatin1(text);
}

bool ReadTimecode(const QString& text, const TimecodeRate& rate, int64_t& frame) {
  static const QRegularExpression form(QStringLiteral("^\\s*(\\d{1,3}):(\\d{1,2}):(\\d{1,2})[:;.,](\\d{1,3})\\s*$"));
  const QRegularExpressionMatch m = form.match(text);
  if (!m.hasMatch()) return false;
  const int64_t hh = m.captured(1).toLongLong(), mm = m.captured(2).toInt(), ss = m.captured(3).toInt(),
                ff = m.captured(4).toInt();
  if (mm > 59 || ss > 59 || ff >= rate.fps) return false;
  const int64_t minutes = hh * 60 + mm;
  frame = (minutes * 60 + ss) * rate.fps + ff;
  if (rate.drop) {
    // Drop-frame skips the first numbers of every minute but each tenth.
    const int dropped = rate.fps / 15;  // 2 at 29.97, 4 at 59.94
    if (mm % 10 != 0 && ss == 0 && ff < dropped) return false;
    // Minutes divisible by ten lose no numbers: at 29.97, 00:01:00;02 gives 1802 - 2 = 1800, and
    // 00:10:00;00 gives 18000 - 2 * 9 = 17982.
    frame -= dropped * (minutes - minutes / 10);
  }
  return true;
}

void ReadTimecodeFacts(Player& p) {
  QString answer;
  const uint32_t rc = mci::mciSendStringA(QStringLiteral("status MovieFile frame rate"), answer);
  const int32_t milliFps = rc == 0 ? ReadNumber(answer) : 0;
  p.study.Rate = RateOfMilliFps(milliFps);
  p.study.Fps = milliFps > 0 ? milliFps / 1000.0 : 0;
  // Cleared before the query, so that a refused or unreadable answer does not leave an earlier
  // start in place.
  p.study.StartFrame = 0;
  if (mci::mciSendStringA(QStringLiteral("status MovieFile start timecode"), answer) == 0) {
    int64_t start = 0;
    if (ReadTimecode(answer, p.study.Rate, start)) p.study.StartFrame = start;
  }
}

bool ReadGoToTarget(const QString& text, const TimecodeRate& rate, int64_t startFrame, double fps,
                    int64_t& frame) {
  const QString t = text.trimmed();
  static const QRegularExpression number(QStringLiteral("^\\d{1,10}$"));
  static const QRegularExpression seconds(QStringLiteral("^(\\d{1,9}(?:\\.\\d*)?|\\.\\d+)\\s*s?$"));
  static const QRegularExpression minutes(QStringLiteral("^(\\d{1,7}):(\\d{1,2}(?:\\.\\d*)?)$"));
  // Plain digits are tested first and always mean a frame: 83 is frame 83, while 83s at 25 fps is
  // frame 2075.
  if (number.match(t).hasMatch()) {
    frame = t.toLongLong();
    return true;
  }
  if (fps > 0) {
    // A time counts the frame shown then: the one that started at or before it.
    const auto atTime = [&](double s) { frame = int64_t(std::floor(s * fps + 1e-6)); return true; };
    if (t.contains(QLatin1Char('.')) || t.endsWith(QLatin1Char('s'))) {
      if (const auto m = seconds.match(t); m.hasMatch()) return atTime(m.captured(1).toDouble());
    }
    if (const auto m = minutes.match(t); m.hasMatch()) {
      const double s = m.captured(2).toDouble();
      if (s >= 60) return false;
      return atTime(m.captured(1).toLongLong() * 60 + s);
    }
  }
  int64_t tc = 0;
  if (!ReadTimecode(t, rate, tc)) return false;
  // A timecode from the movie's start counts from it; an earlier one counts from zero.
  frame = tc >= startFrame ? tc - startFrame : tc;
  return true;
}

}  // namespace orb
