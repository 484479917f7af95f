// The grammar of command strings, as the interpreter reads them:
//
//   verb device [flags...]
//
// Words are separated by runs of blanks (trailing blanks are fine); a word that begins with a
// double quote runs to the next double quote that is not doubled and may hold blanks; a doubled
// quote inside it stands for one quote ("a ""b"" c" is the name a "b" c). The verb is matched without
// regard to case. "wait" and "notify" may stand anywhere after the device name; they set the flags
// of Command and are not passed on. Numbers may carry a sign.
//
//   open ELEMENT [alias NAME] [type NAME] [flags...]
//
// The element is a quoted name, or else everything up to the first " alias ", " type " or
// " style " (so a file name may hold blanks); a trailing "wait" or "notify" word of an unquoted
// element is taken as the flag. The device reads the remaining flags (e.g. "style overlapped").
#pragma once

#include <cstdint>
#include <QString>
#include <QStringList>

#include "mci/device.h"

namespace mci {

// A name as one quoted word: in double quotes, each double quote in it doubled. Every name that
// a command string carries (file names above all) is written so.
QString QuotedName(const QString& name);

// Splits a command into its words (quotes removed). Returns 0, or kBadParameter when a quote is
// not closed. `quoted` (optional) receives, per word, whether it was written in quotes.
uint32_t SplitWords(const QString& text, QStringList& words, QList<bool>* quoted = nullptr);

// Whether `verb` (any case) is a command that some media device understands.
bool IsKnownVerb(const QString& verb);

// Parses any command but "open". Returns 0, kMissingParameter (empty command), kUnknownCommand,
// kNoDeviceName or kBadParameter (unclosed quote). `detail` receives a short explanation of a
// failure.
uint32_t ParseCommand(const QString& text, Command& command, QString& detail);

// Parses an "open" command into its request; `wait` and `notify` receive the flags. Returns 0,
// kMissingParameter (a flag without its value), kNoDeviceName (no element), kBadParameter.
uint32_t ParseOpen(const QString& text, OpenRequest& request, bool& wait, QString& detail);

// Reads a decimal whole number with an optional sign ("+5", "-40", "300"); false when the word is
// not one or does not fit in 32 bits.
bool ReadInteger(const QString& word, int32_t& value);

}  // namespace mci
