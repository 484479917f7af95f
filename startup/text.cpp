// The text helpers of the switch grammar: the file-list and switch parts of a command line, the
// n-th token of a blank-separated list and the n-th field of a split text.
#include "startup/startup.h"

namespace orb {

QString TrimBlanks(const QString& text) {
  qsizetype first = 0;
  qsizetype last = text.size();
  while (first < last && text.at(first) == QLatin1Char(' ')) ++first;
  while (last > first && text.at(last - 1) == QLatin1Char(' ')) --last;
  return text.mid(first, last - first);
}

QString FileListPart(const QString& text) {
  const qsizetype slash = text.indexOf(QLatin1Char('/'));
  return TrimBlanks(slash < 0 ? text : text.left(slash));
}

QString SwitchPart(const QString& text) {
  const qsizetype slash = text.indexOf(QLatin1Char('/'));
  return slash < 0 ? QString() : TrimBlanks(text.mid(slash));
}

// Tokens are counted from 1; any n of 10 or more, or below 1, gives the tenth token.
QString NthToken(QString& list, const QString& separator, int16_t n) {
  constexpr int kLastCounter = 10;  // the counter past which the current token is returned
  list = TrimBlanks(list);
  QString w = list + separator;
  for (int i = 2;; ++i) {
    const qsizetype k = w.indexOf(separator, 0, Qt::CaseInsensitive);
    if (w == separator || k < 0) return QString();
    const QString token = TrimBlanks(w.left(k));
    if (i == n + 1 || i > kLastCounter) return token;
    w = TrimBlanks(w.mid(k + separator.size())) + separator;
  }
}

// Pieces are counted from 1 and are not trimmed; the separator's search respects letter case.
QString NthField(const QString& text, int16_t n, const QString& separator) {
  if (separator.isEmpty()) return n <= 1 ? text : QString();
  qsizetype start = 0;
  int passed = 0;
  for (; passed < n - 1; ++passed) {
    const qsizetype found = text.indexOf(separator, start, Qt::CaseSensitive);
    if (found < 0) break;
    start = found + separator.size();
  }
  const qsizetype next = text.indexOf(separator, start, Qt::CaseSensitive);
  if (next >= 0) return text.mid(start, next - start);
  if (n <= 1 || passed == n - 1) return text.mid(start);
  return QString();
}

}  // namespace orb
