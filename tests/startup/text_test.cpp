// The text helpers of the switch grammar, as tables of cases.
#include <gtest/gtest.h>

#include "startup/startup.h"

namespace orb {
namespace {

// One call of NthToken, with n counted from 1.
struct TokenCase {
  const char* list;
  int16_t n;
  const char* expected;
  const char* trimmedList;  // the caller's list after the call
};

// At most ten tokens can be reached, and an n outside 1 to 10 asks for the tenth. So 12 gives "10"
// from a list of eleven, but nothing from "1 2 3", which has no tenth token.
TEST(NthToken, PicksTheNthBlankSeparatedTokenAndTrimsTheCallersList) {
  const TokenCase cases[] = {
      {"A.AVI B.AVI", 1, "A.AVI", "A.AVI B.AVI"},
      {"A.AVI B.AVI", 2, "B.AVI", "A.AVI B.AVI"},
      {"A.AVI B.AVI", 3, "", "A.AVI B.AVI"},              // fewer tokens than asked
      {"  A.AVI   B.AVI  ", 2, "B.AVI", "A.AVI   B.AVI"},  // runs of blanks count as one
      {"", 1, "", ""},
      {"   ", 1, "", ""},
      {"ONE", 1, "ONE", "ONE"},
      {"1 2 3 4 5 6 7 8 9 10 11", 9, "9", "1 2 3 4 5 6 7 8 9 10 11"},
      {"1 2 3 4 5 6 7 8 9 10 11", 10, "10", "1 2 3 4 5 6 7 8 9 10 11"},
      {"1 2 3 4 5 6 7 8 9 10 11", 12, "10", "1 2 3 4 5 6 7 8 9 10 11"},  // capped at the tenth
      {"1 2 3 4 5 6 7 8 9 10 11", 0, "10", "1 2 3 4 5 6 7 8 9 10 11"},   // below 1: the tenth
      {"1 2 3", 12, "", "1 2 3"},
  };
  for (const TokenCase& c : cases) {
    // NthToken trims the list that it is given, so each row works on a copy of its own, which is
    // compared after the call.
    QString list = QString::fromUtf8(c.list);
    EXPECT_EQ(NthToken(list, QStringLiteral(" "), c.n), QString::fromUtf8(c.expected))
        << "list '" << c.list << "' n " << c.n;
    EXPECT_EQ(list, QString::fromUtf8(c.trimmedList)) << "list '" << c.list << "'";
  }
}

// Runs count as one only for blanks: the two commas in "a,b,,c" enclose an empty third token. The
// second call reuses the list, which has no outer blanks to lose.
TEST(NthToken, WorksWithOtherSeparators) {
  QString list = QStringLiteral("a,b,,c");
  EXPECT_EQ(NthToken(list, QStringLiteral(","), 2), QStringLiteral("b"));
  EXPECT_EQ(NthToken(list, QStringLiteral(","), 3), QString());  // an empty piece
}

struct FieldCase {
  const char* text;
  int16_t n;
  const char* separator;
  const char* expected;
};

// Unlike NthToken, this keeps blanks and counts each separator, so "a..b" has "b" as its third
// piece. An n of 0 gives the first piece. An empty result can mean an empty piece or one past the
// end, and the caller can't tell which.
TEST(NthField, SplitsAtTheSeparatorWithoutTrimming) {
  const FieldCase cases[] = {
      {"0 0 320 240", 3, " ", "320"},
      {"0 0 320 240", 4, " ", "240"},
      {"0 0 320 240", 5, " ", ""},
      {"1.2", 1, ".", "1"},
      {"1.2", 2, ".", "2"},
      {"1.2", 3, ".", ""},
      {"100.50", 1, ".", "100"},
      {"LAST.LAST", 2, ".", "LAST"},
      {"a..b", 2, ".", ""},      // two separators in a row give an empty piece
      {"a..b", 3, ".", "b"},
      {" a . b ", 2, ".", " b "},  // pieces keep their blanks
      {"abc", 1, ".", "abc"},
      {"abc", 0, ".", "abc"},
      {"abc", 2, ".", ""},
      {"aXbxc", 2, "x", "c"},    // the separator's case counts
      {"", 1, ".", ""},
  };
  for (const FieldCase& c : cases)
    EXPECT_EQ(NthField(QString::fromUtf8(c.text), c.n, QString::fromUtf8(c.separator)),
              QString::fromUtf8(c.expected))
        << "'" << c.text << "' n " << c.n << " sep '" << c.separator << "'";
}

struct PartCase {
  const char* text;
  const char* files;
  const char* switches;
};

// The slash belongs to the switches and needs no blank before it. Both parts lose their outer
// blanks: " A /B 5 /C " gives "A" and "/B 5 /C", and only the first slash divides.
TEST(CommandLineParts, SplitAtTheFirstSlash) {
  const PartCase cases[] = {
      {"A.AVI B.AVI /SPEED 2000", "A.AVI B.AVI", "/SPEED 2000"},
      {"  A.AVI  ", "A.AVI", ""},
      {"/STOP", "", "/STOP"},
      {"A.AVI/CLOSE", "A.AVI", "/CLOSE"},
      {" A /B 5 /C ", "A", "/B 5 /C"},
      {"", "", ""},
  };
  for (const PartCase& c : cases) {
    EXPECT_EQ(FileListPart(QString::fromUtf8(c.text)), QString::fromUtf8(c.files)) << c.text;
    EXPECT_EQ(SwitchPart(QString::fromUtf8(c.text)), QString::fromUtf8(c.switches)) << c.text;
  }
}

// Tabs stay, so QString::trimmed, which removes all white space, can't take this function's place.
// A text of blanks alone becomes empty.
TEST(TrimBlanks, RemovesOnlyBlanksAtTheEnds) {
  EXPECT_EQ(TrimBlanks(QStringLiteral("  a b  ")), QStringLiteral("a b"));
  EXPECT_EQ(TrimBlanks(QStringLiteral("\ta\t")), QStringLiteral("\ta\t"));
  EXPECT_EQ(TrimBlanks(QStringLiteral("   ")), QString());
}

}  // namespace
}  // namespace orb
