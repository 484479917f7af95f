// The grammar of command strings: words, quotes, flags, the open command's element and numbers.
#include <gtest/gtest.h>

#include "mci/errors.h"
#include "mci/grammar.h"

namespace {

// A row with an error code is checked only for that code and for a detail that is not empty; its
// other columns are not compared.
struct CommandCase {
  const char* text;
  uint32_t code;
  const char* verb;
  const char* device;
  QStringList args;
  bool wait;
  bool notify;
};

// The verb comes out in lower case, while the device keeps its spelling and numbers stay words
// with their sign. An unquoted wait or notify is lifted out of the arguments wherever it stands:
// "seek MovieFile wait to 120" leaves "to" and "120". In quotes, "wait" is an ordinary argument.
// Four quotes in a row are an opening quote, a doubled pair and a closing quote, so the word is a
// single quote. In "a"" mode the pair belongs to the word, which then never closes, and the result
// is kBadParameter.
const CommandCase kCommandCases[] = {
    {"play MovieFile", mci::kOk, "play", "MovieFile", {}, false, false},
    {"play MovieFile ", mci::kOk, "play", "MovieFile", {}, false, false},
    {"play MovieFile  reverse ", mci::kOk, "play", "MovieFile", {"reverse"}, false, false},
    {"  PLAY   MovieFile   from  -5   to +12  ", mci::kOk, "play", "MovieFile", {"from", "-5", "to", "+12"}, false, false},
    {"seek MovieFile wait to 120", mci::kOk, "seek", "MovieFile", {"to", "120"}, true, false},
    {"setaudio MovieFile left volume to 500 wait ", mci::kOk, "setaudio", "MovieFile", {"left", "volume", "to", "500"}, true, false},
    {"play x notify wait", mci::kOk, "play", "x", {}, true, true},
    {"play x WAIT", mci::kOk, "play", "x", {}, true, false},
    {"status \"my movie\" position", mci::kOk, "status", "my movie", {"position"}, false, false},
    {"status x \"wait\"", mci::kOk, "status", "x", {"wait"}, false, false},
    {"put MovieFile window at  332  219  360  330 wait ", mci::kOk, "put", "MovieFile", {"window", "at", "332", "219", "360", "330"}, true, false},
    {"put MovieFile window at -40  0  1064  330 wait ", mci::kOk, "put", "MovieFile", {"window", "at", "-40", "0", "1064", "330"}, true, false},
    {"status\tx\tmode", mci::kOk, "status", "x", {"mode"}, false, false},
    {"", mci::kMissingParameter, "", "", {}, false, false},
    {"    ", mci::kMissingParameter, "", "", {}, false, false},
    {"foo bar", mci::kUnknownCommand, "foo", "", {}, false, false},
    {"play", mci::kNoDeviceName, "play", "", {}, false, false},
    {"stop   ", mci::kNoDeviceName, "stop", "", {}, false, false},
    {"play \"\"", mci::kNoDeviceName, "play", "", {}, false, false},
    {"status \"x position", mci::kBadParameter, "", "", {}, false, false},
    // A doubled quote inside a quoted word is one quote of the word.
    {"status \"a \"\"b\"\" c\" mode", mci::kOk, "status", "a \"b\" c", {"mode"}, false, false},
    {"status \"\"\"\"\"\" mode", mci::kOk, "status", "\"\"", {"mode"}, false, false},
    {"status x \"\"\"\" wait", mci::kOk, "status", "x", {"\""}, true, false},
    {"status \"a\"\" mode", mci::kBadParameter, "", "", {}, false, false},
};

TEST(Grammar, CommandsSplitIntoVerbDeviceArgsAndFlags) {
  for (const CommandCase& c : kCommandCases) {
    SCOPED_TRACE(c.text);
    // A new command for each row keeps flags and arguments of an earlier row from passing for
    // results of this one.
    mci::Command command;
    QString detail;
    const uint32_t code = mci::ParseCommand(QString::fromUtf8(c.text), command, detail);
    EXPECT_EQ(code, c.code);
    if (code != mci::kOk) {
      // Each refusal has to give a reason besides its code.
      EXPECT_FALSE(detail.isEmpty());
      continue;
    }
    // The text is kept exactly as sent, with its blanks and capitals, even where the verb was
    // changed to lower case.
    EXPECT_EQ(command.text, QString::fromUtf8(c.text));
    EXPECT_EQ(command.verb, QString::fromUtf8(c.verb));
    EXPECT_EQ(command.device, QString::fromUtf8(c.device));
    EXPECT_EQ(command.args, c.args);
    EXPECT_EQ(command.wait, c.wait);
    EXPECT_EQ(command.notify, c.notify);
  }
}

// There is no column for notify: ParseOpen reports only wait, through a parameter outside the
// request, and a notify that follows the element does not turn up in the arguments.
struct OpenCase {
  const char* text;
  uint32_t code;
  const char* element;
  const char* alias;
  const char* type;
  QStringList args;
  bool wait;
};

// An unquoted element runs on over blanks up to a keyword standing as a word of its own, so
// "/tmp/my  movie.mpg" keeps both inner blanks and "/films/typed.avi" is not split at "type". In
// quotes, keywords are part of the name. What is left after alias and type goes to the arguments
// in order. The errors differ by what is lacking: no element gives kNoDeviceName, a keyword
// without its value kMissingParameter, an unclosed quote kBadParameter.
const OpenCase kOpenCases[] = {
    {"open \"/tmp/a b.avi\" alias MovieFile style overlapped", mci::kOk, "/tmp/a b.avi", "MovieFile", "", {"style", "overlapped"}, false},
    {"open /tmp/a b.avi alias MovieFile style overlapped", mci::kOk, "/tmp/a b.avi", "MovieFile", "", {"style", "overlapped"}, false},
    {"open /tmp/my  movie.mpg style overlapped alias M", mci::kOk, "/tmp/my  movie.mpg", "M", "", {"style", "overlapped"}, false},
    {"open C:/x.avi type avivideo alias m wait", mci::kOk, "C:/x.avi", "m", "avivideo", {}, true},
    {"open x TYPE null ALIAS y length 300", mci::kOk, "x", "y", "null", {"length", "300"}, false},
    {"open cdaudio", mci::kOk, "cdaudio", "", "", {}, false},
    {"open cdaudio wait", mci::kOk, "cdaudio", "", "", {}, true},
    {"open \"wait\" notify", mci::kOk, "wait", "", "", {}, false},
    {"  open   null   alias   x  ", mci::kOk, "null", "x", "", {}, false},
    {"open \"/a/alias b.avi\" alias \"my movie\"", mci::kOk, "/a/alias b.avi", "my movie", "", {}, false},
    {"open /films/typed.avi alias m", mci::kOk, "/films/typed.avi", "m", "", {}, false},
    {"open", mci::kNoDeviceName, "", "", "", {}, false},
    {"open   ", mci::kNoDeviceName, "", "", "", {}, false},
    {"open alias x", mci::kNoDeviceName, "", "", "", {}, false},
    {"open \"\" alias x", mci::kNoDeviceName, "", "", "", {}, false},
    {"open x alias", mci::kMissingParameter, "", "", "", {}, false},
    {"open x type", mci::kMissingParameter, "", "", "", {}, false},
    {"open \"x alias y", mci::kBadParameter, "", "", "", {}, false},
    {"open x alias \"y", mci::kBadParameter, "", "", "", {}, false},
    {"open \"a \"\"b\"\" c.avi\" alias MovieFile style overlapped", mci::kOk, "a \"b\" c.avi", "MovieFile", "", {"style", "overlapped"}, false},
    {"open \"\"\"q\"\"\" wait", mci::kOk, "\"q\"", "", "", {}, true},
    {"open \"x\"\" alias m", mci::kBadParameter, "", "", "", {}, false},
};

TEST(Grammar, OpenTakesElementAliasAndType) {
  for (const OpenCase& c : kOpenCases) {
    SCOPED_TRACE(c.text);
    mci::OpenRequest request;
    // The flag starts as false for each row, so a true result can only come from the row being
    // parsed.
    bool wait = false;
    QString detail;
    const uint32_t code = mci::ParseOpen(QString::fromUtf8(c.text), request, wait, detail);
    EXPECT_EQ(code, c.code);
    if (code != mci::kOk) {
      EXPECT_FALSE(detail.isEmpty());
      continue;
    }
    EXPECT_EQ(request.element, QString::fromUtf8(c.element));
    EXPECT_EQ(request.alias, QString::fromUtf8(c.alias));
    EXPECT_EQ(request.type, QString::fromUtf8(c.type));
    EXPECT_EQ(request.args, c.args);
    EXPECT_EQ(wait, c.wait);
  }
}

// Every name the player sends is written with QuotedName: it comes back whole from the open
// command and as a device name, whatever words, quotes, blanks or characters it holds.
TEST(Grammar, QuotedNamesComeBackWhole) {
  // Sent without quotes, most of these would break: "/films/x alias y type z style w.avi" would
  // end at "/films/x" and take "y" as its alias, and "  blanks around  " would lose its outer
  // blanks.
  const QString names[] = {
      QStringLiteral("/tmp/a \"b\" c.avi"),
      QStringLiteral("\""),
      QStringLiteral("\"\"leading and trailing\"\""),
      QStringLiteral("/films/x alias y type z style w.avi"),
      QStringLiteral("/films/ alias  type  style .avi"),
      QStringLiteral("/films/wait"),
      QStringLiteral("/films/play to end wait notify"),
      QStringLiteral("-x --mode=3 /SPEED 2000.avi"),
      QStringLiteral("//server/share/a.avi"),
      QStringLiteral("  blanks around  "),
      QStringLiteral("tab\there"),
      QStringLiteral("/映画/日本語 ファイル「一」.avi"),
      QString(QChar(0xDCFF)) + QStringLiteral(".avi"),  // a byte that is not UTF-8, kept as its escape
  };
  for (const QString& name : names) {
    SCOPED_TRACE(name.toStdString());
    mci::OpenRequest request;
    bool wait = false;
    QString detail;
    // The command is put together from QString parts and never passes through UTF-8, which cannot
    // hold the lone surrogate in the last name. The words after the name show that its closing
    // quote was found in the right place: alias and wait must still work there, though the same
    // words inside the name must not. The check is an ASSERT because the fields mean nothing after
    // a refusal.
    ASSERT_EQ(mci::ParseOpen(QStringLiteral("open ") + mci::QuotedName(name) + QStringLiteral(" alias m wait"),
                             request, wait, detail),
              mci::kOk)
        << detail.toStdString();
    EXPECT_EQ(request.element, name);
    EXPECT_EQ(request.alias, QStringLiteral("m"));
    EXPECT_TRUE(request.args.isEmpty());
    EXPECT_TRUE(wait);
    mci::Command command;
    // ParseCommand splits words by another rule than the open command, so the same name is tried
    // as a device too.
    ASSERT_EQ(mci::ParseCommand(QStringLiteral("status ") + mci::QuotedName(name) + QStringLiteral(" mode"),
                                command, detail),
              mci::kOk);
    EXPECT_EQ(command.device, name);
    EXPECT_EQ(command.args, QStringList{QStringLiteral("mode")});
  }
  // The round trip would also pass with any other escaping both sides agreed on, so the written
  // form is fixed here: outer quotes are added and each inner quote is doubled.
  EXPECT_EQ(mci::QuotedName(QStringLiteral("a \"b\" c.avi")), QStringLiteral("\"a \"\"b\"\" c.avi\""));
}

// The range is that of a signed 32-bit number. 2147483648 is one too many, yet -2147483648 is
// accepted, so the sign has to be taken into account before the range is checked. Blanks,
// fractions, trailing letters and a second sign are refused, not skipped.
TEST(Grammar, IntegersMayCarryASign) {
  const struct {
    const char* word;
    bool ok;
    int32_t value;
  } cases[] = {
      {"0", true, 0},          {"300", true, 300},   {"+12", true, 12},   {"-40", true, -40},
      {"007", true, 7},        {"2147483647", true, 2147483647},          {"-2147483648", true, INT32_MIN},
      {"2147483648", false, 0}, {"", false, 0},      {"-", false, 0},     {"+", false, 0},
      {"1.5", false, 0},       {"12a", false, 0},    {" 12", false, 0},   {"--1", false, 0},
      {"99999999999999999999999", false, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.word);
    int32_t value = 0;
    EXPECT_EQ(mci::ReadInteger(QString::fromUtf8(c.word), value), c.ok);
    // After a refusal the value is not looked at, so callers should go by the result alone.
    if (c.ok) {
      EXPECT_EQ(value, c.value);
    }
  }
}

TEST(Grammar, KnownVerbsAnyCaseOthersUnknown) {
  // Known does not mean that each device can do it: the null device answers "configure" with
  // kUnsupportedFunction, while a word outside this list gives kUnknownCommand before a device is
  // looked for.
  for (const char* verb : {"open", "close", "play", "stop", "pause", "resume", "seek", "status", "set",
                           "setaudio", "setvideo", "where", "put", "window", "realize", "update",
                           "capture", "capability", "configure", "info", "sysinfo", "cue", "step", "PLAY", "Status"})
    EXPECT_TRUE(mci::IsKnownVerb(QString::fromUtf8(verb))) << verb;
  // The whole word has to match, so neither a longer word such as "plays" nor one with quotes
  // still in it counts as a verb.
  for (const char* verb : {"", "foo", "plays", "open2", "MovieFile", "\"play\"x"})
    EXPECT_FALSE(mci::IsKnownVerb(QString::fromUtf8(verb))) << verb;
}

}  // namespace
