// The command interpreter and its grammar. The input is text, one command a line. Each line is
// read by the grammar's functions and sent to an interpreter with the built-in null device (no
// files are opened). Checked beyond crashes: a name written with QuotedName comes back whole from
// the open command, whatever it holds.
#include <cstdint>
#include <QString>
#include <QStringList>

#include "mci/device.h"
#include "mci/errors.h"
#include "mci/grammar.h"
#include "mci/interpreter.h"
#include "tests/fuzz/fuzz_support.h"

namespace {

void ReadWithGrammar(const QString& line) {
  QStringList words;
  QList<bool> quoted;
  if (mci::SplitWords(line, words, &quoted) == mci::kOk) {
    FUZZ_CHECK(words.size() == quoted.size());
    int32_t number = 0;
    for (const QString& word : words) mci::ReadInteger(word, number);
  }
  mci::Command command;
  QString detail;
  mci::ParseCommand(line, command, detail);
  mci::OpenRequest request;
  bool wait = false;
  mci::ParseOpen(line, request, wait, detail);
}

// The line as a file name: quoted, it is the open command's element exactly.
void CheckQuotedName(const QString& name) {
  if (name.isEmpty()) return;
  const QString text = QStringLiteral("open ") + mci::QuotedName(name) + QStringLiteral(" alias m wait");
  mci::OpenRequest request;
  bool wait = false;
  QString detail;
  FUZZ_CHECK(mci::ParseOpen(text, request, wait, detail) == mci::kOk);
  FUZZ_CHECK(request.element == name);
  FUZZ_CHECK(request.alias == QLatin1String("m"));
  FUZZ_CHECK(wait);
  QStringList words;
  FUZZ_CHECK(mci::SplitWords(QStringLiteral("status ") + mci::QuotedName(name) + QStringLiteral(" mode"),
                             words) == mci::kOk);
  FUZZ_CHECK(words.size() == 3 && words[1] == name);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzz::StartApplication();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const QString text = QString::fromUtf8(reinterpret_cast<const char*>(data), qsizetype(size));
  mci::Interpreter interpreter;
  for (const QString& line : text.split(QLatin1Char('\n'))) {
    ReadWithGrammar(line);
    CheckQuotedName(line);
    QString answer;
    const uint32_t code = interpreter.Send(line, answer);
    if (code != 0) FUZZ_CHECK(!interpreter.ErrorText(code).isEmpty());
  }
  interpreter.CloseAll();
  return 0;
}
