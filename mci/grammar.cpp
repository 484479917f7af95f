// Reading command strings: words, verbs, the device name, flags and the open command's element.
#include "mci/grammar.h"

#include <QRegularExpression>
#include <QSet>

#include "mci/errors.h"

namespace mci {
namespace {

// Every verb of the media command set; a device answers kUnsupportedFunction for the ones it does
// not do, anything else is an unknown command.
const QSet<QString>& KnownVerbs() {
  static const QSet<QString> verbs = {
      "break",   "capability", "capture", "close",   "configure", "copy",    "cue",     "cut",     "delete",
      "escape",  "freeze",  "info",    "list",      "load",    "monitor", "open",    "paste",
      "pause",   "play",    "put",     "quality",   "realize", "record",  "reserve", "restore",
      "resume",  "save",    "seek",    "set",       "setaudio", "settimecode", "settuner",
      "setvideo", "signal", "spin",    "status",    "step",    "stop",    "sysinfo", "undo",
      "unfreeze", "update", "where",   "window",
  };
  return verbs;
}

bool IsBlank(QChar c) { return c.isSpace(); }

// Reads the quoted word whose opening quote is at `pos` into `word` (doubled quotes made single);
// returns the position after its closing quote, or -1 when it has none.
qsizetype ReadQuoted(const QString& text, qsizetype pos, QString& word) {
  word.clear();
  for (qsizetype at = pos + 1;;) {
    const qsizetype quote = text.indexOf(QLatin1Char('"'), at);
    if (quote < 0) return -1;
    word += QStringView(text).mid(at, quote - at);
    if (quote + 1 < text.size() && text[quote + 1] == QLatin1Char('"')) {
      word += QLatin1Char('"');
      at = quote + 2;
      continue;
    }
    return quote + 1;
  }
}

// Reads the word starting at `pos` (not a blank) into `word`; returns the position after it, or -1
// when a quoted word has no closing quote.
qsizetype ReadWord(const QString& text, qsizetype pos, QString& word, bool& quoted) {
  quoted = text[pos] == QLatin1Char('"');
  if (quoted) return ReadQuoted(text, pos, word);
  qsizetype end = pos;
  while (end < text.size() && !IsBlank(text[end])) ++end;
  word = text.mid(pos, end - pos);
  return end;
}

// Takes "wait" and "notify" (unquoted, any case) out of `words` into the flags.
QStringList TakeFlags(const QStringList& words, const QList<bool>& quoted, qsizetype from,
                      bool& wait, bool& notify) {
  QStringList rest;
  for (qsizetype i = from; i < words.size(); ++i) {
    const QString lower = words[i].toLower();
    if (!quoted[i] && lower == QLatin1String("wait")) wait = true;
    else if (!quoted[i] && lower == QLatin1String("notify")) notify = true;
    else rest.append(words[i]);
  }
  return rest;
}

// The text behind the first word, without blanks on either side.
QString TextAfterVerb(const QString& text) {
  qsizetype pos = 0;
  while (pos < text.size() && IsBlank(text[pos])) ++pos;
  if (pos >= text.size()) return QString();
  QString verb;
  bool quoted = false;
  const qsizetype end = ReadWord(text, pos, verb, quoted);
  return end < 0 ? QString() : text.mid(end).trimmed();
}

// Splits "open ..." into the element and the text behind it.
uint32_t SplitOpenElement(const QString& rest, QString& element, QString& tail, bool& quoted,
                          QString& detail) {
  quoted = rest.startsWith(QLatin1Char('"'));
  if (quoted) {
    const qsizetype end = ReadQuoted(rest, 0, element);
    if (end < 0) {
      detail = QStringLiteral("A closing double quote is missing.");
      return kBadParameter;
    }
    tail = rest.mid(end);
    return kOk;
  }
  static const QRegularExpression keyword(QStringLiteral("(?:^|\\s)(?:alias|type|style)(?:\\s|$)"),
                                          QRegularExpression::CaseInsensitiveOption);
  const QRegularExpressionMatch match = keyword.match(rest);
  const qsizetype end = match.hasMatch() ? match.capturedStart() : rest.size();
  element = rest.left(end).trimmed();
  tail = rest.mid(end);
  return kOk;
}

// A trailing "wait" or "notify" word of an unquoted element is the flag, not part of the name.
void TakeTrailingFlags(QString& element, bool& wait, bool& notify) {
  static const QRegularExpression flag(QStringLiteral("(?:^|\\s+)(wait|notify)$"),
                                       QRegularExpression::CaseInsensitiveOption);
  for (;;) {
    const QRegularExpressionMatch match = flag.match(element);
    if (!match.hasMatch()) return;
    (match.captured(1).toLower() == QLatin1String("wait") ? wait : notify) = true;
    element = element.left(match.capturedStart()).trimmed();
  }
}

// Reads "alias NAME" and "type NAME" out of the open command's flags.
uint32_t TakeOpenNames(const QStringList& words, OpenRequest& request, QString& detail) {
  for (qsizetype i = 0; i < words.size(); ++i) {
    const QString lower = words[i].toLower();
    QString* target = lower == QLatin1String("alias") ? &request.alias
                      : lower == QLatin1String("type") ? &request.type
                                                       : nullptr;
    if (!target) {
      request.args.append(words[i]);
      continue;
    }
    if (i + 1 >= words.size() || words[i + 1].isEmpty()) {
      detail = QStringLiteral("\"%1\" needs a name after it.").arg(lower);
      return kMissingParameter;
    }
    *target = words[++i];
  }
  return kOk;
}

}  // namespace

QString QuotedName(const QString& name) {
  QString doubled = name;
  doubled.replace(QLatin1Char('"'), QLatin1String("\"\""));
  return QLatin1Char('"') + doubled + QLatin1Char('"');
}

uint32_t SplitWords(const QString& text, QStringList& words, QList<bool>* quoted) {
  words.clear();
  if (quoted) quoted->clear();
  qsizetype pos = 0;
  while (pos < text.size()) {
    if (IsBlank(text[pos])) {
      ++pos;
      continue;
    }
    QString word;
    bool isQuoted = false;
    pos = ReadWord(text, pos, word, isQuoted);
    if (pos < 0) return kBadParameter;
    words.append(word);
    if (quoted) quoted->append(isQuoted);
  }
  return kOk;
}

bool IsKnownVerb(const QString& verb) { return KnownVerbs().contains(verb.toLower()); }

uint32_t ParseCommand(const QString& text, Command& command, QString& detail) {
  command = Command{};
  command.text = text;
  QStringList words;
  QList<bool> quoted;
  if (SplitWords(text, words, &quoted) != kOk) {
    detail = QStringLiteral("A closing double quote is missing.");
    return kBadParameter;
  }
  if (words.isEmpty()) {
    detail = QStringLiteral("The command is empty.");
    return kMissingParameter;
  }
  command.verb = words[0].toLower();
  if (!IsKnownVerb(command.verb)) {
    detail = QStringLiteral("\"%1\" is not a command.").arg(words[0]);
    return kUnknownCommand;
  }
  if (words.size() < 2 || words[1].isEmpty()) {
    detail = QStringLiteral("\"%1\" needs a device name.").arg(command.verb);
    return kNoDeviceName;
  }
  command.device = words[1];
  command.args = TakeFlags(words, quoted, 2, command.wait, command.notify);
  return kOk;
}

uint32_t ParseOpen(const QString& text, OpenRequest& request, bool& wait, QString& detail) {
  request = OpenRequest{};
  wait = false;
  bool notify = false;
  const QString rest = TextAfterVerb(text);
  QString tail;
  bool quoted = false;
  if (const uint32_t code = SplitOpenElement(rest, request.element, tail, quoted, detail)) return code;
  if (!quoted) TakeTrailingFlags(request.element, wait, notify);
  request.elementQuoted = quoted;
  if (request.element.isEmpty()) {
    detail = QStringLiteral("\"open\" needs a file or device name.");
    return kNoDeviceName;
  }
  QStringList words;
  QList<bool> wordQuoted;
  if (SplitWords(tail, words, &wordQuoted) != kOk) {
    detail = QStringLiteral("A closing double quote is missing.");
    return kBadParameter;
  }
  return TakeOpenNames(TakeFlags(words, wordQuoted, 0, wait, notify), request, detail);
}

bool ReadInteger(const QString& word, int32_t& value) {
  static const QRegularExpression integer(QStringLiteral("^[+-]?[0-9]+$"));
  if (!integer.match(word).hasMatch()) return false;
  bool ok = false;
  const qlonglong number = word.toLongLong(&ok);
  if (!ok || number < INT32_MIN || number > INT32_MAX) return false;
  value = static_cast<int32_t>(number);
  return true;
}

}  // namespace mci
