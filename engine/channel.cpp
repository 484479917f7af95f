// Reading the answers of the media command channel, and the two queries many handlers share.
#include <cmath>
#include <limits>

#include "engine/engine.h"
#include "mci/mci.h"
#include "startup/startup.h"

namespace orb {
namespace {

// A value as a 32-bit whole number: nearest, an exact half to the even neighbour; out-of-range
// values stop at the ends of the range.
int32_t RoundToWhole(double v) {
  constexpr double lo = std::numeric_limits<int32_t>::min();
  constexpr double hi = std::numeric_limits<int32_t>::max();
  const double r = std::nearbyint(v);
  if (!(r >= lo)) return std::numeric_limits<int32_t>::min();  // also NaN
  if (r > hi) return std::numeric_limits<int32_t>::max();
  return int32_t(r);
}

constexpr int16_t kWhereFields = 4;  // left, top, width, height

}  // namespace

bool ReadLeadingNumber(const QString& text, double& value) {
  value = 0;
  qsizetype i = 0;
  const qsizetype n = text.size();
  while (i < n && text[i] == u' ') ++i;
  const qsizetype start = i;
  if (i < n && (text[i] == u'-' || text[i] == u'+')) ++i;
  bool anyDigit = false, point = false;
  for (; i < n; ++i) {
    const QChar c = text[i];
    if (c >= u'0' && c <= u'9') anyDigit = true;
    else if (c == u'.' && !point) point = true;
    else break;
  }
  if (!anyDigit) return false;
  bool ok = false;
  value = text.mid(start, i - start).toDouble(&ok);
  if (!ok) value = 0;
  return ok;
}

double ReadDecimal(const QString& answer) {
  double v = 0;
  ReadLeadingNumber(answer, v);
  return v;
}

int32_t ReadNumber(const QString& answer) { return RoundToWhole(ReadDecimal(answer)); }

bool ReadWhere(const QString& answer, WhereRect& rect) {
  int32_t* fields[kWhereFields] = {&rect.x, &rect.y, &rect.w, &rect.h};
  bool all = true;
  for (int16_t n = 1; n <= kWhereFields; ++n) {
    double v = 0;
    const bool found = ReadLeadingNumber(NthField(answer, n, QStringLiteral(" ")), v);
    *fields[n - 1] = found ? RoundToWhole(v) : 0;
    all = all && found;
  }
  return all;
}

QString SignedText(int32_t n) {
  return n >= 0 ? QStringLiteral(" ") + QString::number(n) : QString::number(n);
}

int32_t QueryPosition() {
  QString answer;
  if (mci::mciSendStringA(QStringLiteral("status MovieFile position"), answer) != 0) return -1;
  return ReadNumber(answer);
}

int16_t QueryPlaying() {
  QString answer;
  if (mci::mciSendStringA(QStringLiteral("status MovieFile mode"), answer) != 0) return -1;
  return answer.left(7) == QStringLiteral("playing") ? 1 : 0;
}

}  // namespace orb
