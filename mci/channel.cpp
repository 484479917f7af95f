// The media command channel: the three calls over the installed backend, and the trace file.
#include <QByteArray>
#include <QFile>

#include "mci/errors.h"
#include "mci/mci.h"
#include "platform/dialogs.h"

namespace mci {
namespace {

Backend* g_backend = nullptr;  // the installed backend; owned by whoever installed it

// Control characters (line breaks, tabs, escapes, and the C1 ones) as "\n", "\r", "\t" or
// "\xHH" / "\uHHHH", and backslashes doubled, so that a command or an answer holding a file's
// name stays on its one line and cannot forge another.
QString EscapedForTrace(const QString& text) {
  QString out;
  out.reserve(text.size());
  for (QChar c : text) {
    if (c == QLatin1Char('\\')) out += QStringLiteral("\\\\");
    else if (c == QLatin1Char('\n')) out += QStringLiteral("\\n");
    else if (c == QLatin1Char('\r')) out += QStringLiteral("\\r");
    else if (c == QLatin1Char('\t')) out += QStringLiteral("\\t");
    else if (c.category() == QChar::Other_Control || c == QChar::LineSeparator || c == QChar::ParagraphSeparator)
      out += c.unicode() < 0x100 ? QStringLiteral("\\x%1").arg(c.unicode(), 2, 16, QLatin1Char('0'))
                                 : QStringLiteral("\\u%1").arg(c.unicode(), 4, 16, QLatin1Char('0'));
    else out += c;
  }
  return out;
}

// Writes `text` so that it stays on one line and its end is visible: quotes are escaped too.
QString QuotedForTrace(const QString& text) {
  QString out = EscapedForTrace(text);
  out.replace(QLatin1Char('"'), QStringLiteral("\\\""));
  return QLatin1Char('"') + out + QLatin1Char('"');
}

// Appends one line to the file named by ORBELLE_MCI_LOG, if any:
//   COMMAND -> CODE "ANSWER"            and for a failure also   (ERROR TEXT)
// The file is opened for each line so that a person can follow it, move it or delete it while the
// player runs; any failure to write is ignored, as the trace must never disturb playback.
void TraceCommand(const QString& command, uint32_t code, const QString& answer) {
  const QString path = qEnvironmentVariable("ORBELLE_MCI_LOG");
  if (path.isEmpty()) return;
  QFile file(path);
  if (!file.open(QIODevice::WriteOnly | QIODevice::Append | QIODevice::Text)) return;
  QString line = EscapedForTrace(command) + QStringLiteral(" -> ") + QString::number(code) + QLatin1Char(' ') +
                 QuotedForTrace(answer);
  if (code != 0) line += QStringLiteral(" (") + EscapedForTrace(mciGetErrorStringA(0)) + QLatin1Char(')');
  file.write((line + QLatin1Char('\n')).toUtf8());
  file.flush();
}

}  // namespace

Backend* SetBackend(Backend* backend) {
  Backend* previous = g_backend;
  g_backend = backend;
  return previous;
}

Backend* CurrentBackend() { return g_backend; }

uint32_t mciSendStringA(const QString& command, QString& answer) {
  answer.clear();
  uint32_t code = kNoBackend;
  if (Backend* backend = g_backend) code = backend->Send(command, answer);
  if (answer.size() > kAnswerLength) answer.truncate(kAnswerLength);
  TraceCommand(command, code, answer);
  return code;
}

int mciExecute(const QString& command) {
  QString answer;
  const uint32_t code = mciSendStringA(command, answer);
  if (code == 0) return 1;
  // The backend's text of its last failure carries the detail of this one.
  QString text = mciGetErrorStringA(0);
  if (text.isEmpty()) text = mciGetErrorStringA(code);
  ui::CurrentDialogs().DeviceError(text);
  return 0;
}

QString mciGetErrorStringA(uint32_t code) {
  QString text;
  if (Backend* backend = g_backend) text = backend->ErrorText(code);
  else text = ErrorText(code == 0 ? kNoBackend : code);
  if (text.size() > kAnswerLength) text.truncate(kAnswerLength);
  return text;
}

}  // namespace mci
