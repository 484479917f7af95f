// The go-to entry: each form of the place typed, the bad ones refused, Escape, and the key Y.
#include "tests/engine/engine_fixture.h"

#include <QKeyEvent>
#include <QLineEdit>
#include <QTest>

#include "panel/goto_entry.h"
#include "panel/panel.h"

namespace orb {
namespace {

// Prepares a 3000-frame movie at 29.97 frames a second whose own timecode starts at one hour, with
// 120 in the position display. The expected frames below all rest on these answers.
class GoTo : public testing::PlayerFixture {
 protected:
  GoTo() {
    Opened(3000);
    f.Text1.SetText(QStringLiteral("120"));
    // The rate is given in thousandths: 29970 is 29.97 frames a second.
    rec.Answer(QStringLiteral("status MovieFile frame rate"), QStringLiteral("29970"));
    rec.Answer(QStringLiteral("status MovieFile start timecode"), QStringLiteral("01:00:00;00"));
    rec.Answer(QStringLiteral("status MovieFile mode"), QStringLiteral("stopped"));
  }
  // Opens the entry, types the text and presses Enter, as a person does.
  void Type(const QString& text) {
    // The ASSERT here leaves only this helper, not the calling test, so the tests check the entry
    // again themselves.
    OpenGoToEntry(p);
    QLineEdit* entry = GoToEntry(p);
    ASSERT_NE(entry, nullptr);
    // Without this the empty case of the refusal test would submit the 120 the entry opened with.
    entry->selectAll();
    QTest::keyClick(entry, Qt::Key_Backspace);  // what it opened with goes
    QTest::keyClicks(entry, text);
    QTest::keyClick(entry, Qt::Key_Return);
  }
  // Other commands, such as status queries, are left out, so an empty list means that no seek was
  // sent.
  QStringList Seeks() const {
    QStringList out;
    for (const QString& c : rec.Sent())
      if (c.startsWith(QStringLiteral("seek "))) out << c;
    return out;
  }
};

TEST_F(GoTo, EachFormSeeksExactlyToItsFrame) {
  // A plain number is a frame, while a decimal point, an s or a colon makes it a time. Times round
  // down: 2 s x 29.97 = 59.94 gives 59, where rounding to the nearest would give 60. Timecodes
  // count 30 frames a second but skip ;00 and ;01 at the start of a minute, so 01:01:00;02 is
  // frame 60 x 30 = 1800 from the movie's start.
  const struct Case {
    const char* typed;
    const char* seek;
  } cases[] = {
      {"1234", "seek MovieFile wait to 1234"},
      {"0", "seek MovieFile to start"},
      {"3000", "seek MovieFile to end"},
      {"10", "seek MovieFile wait to 10"},
      {"83.4", "seek MovieFile wait to 2499"},     // 83.4 s at 29.97: frame 2499.5 is showing 2499
      {"83.4s", "seek MovieFile wait to 2499"},
      {"2s", "seek MovieFile wait to 59"},         // 59.94
      {"1:23.4", "seek MovieFile wait to 2499"},
      {"0:10", "seek MovieFile wait to 299"},      // 299.7
      {"01:00:01;00", "seek MovieFile wait to 30"},  // the movie's own timecode
      {"01:01:00;02", "seek MovieFile wait to 1800"},
      {"00:00:02;00", "seek MovieFile wait to 60"},  // before its start: counted from zero
      {" 77 ", "seek MovieFile wait to 77"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.typed);
    rec.Clear();
    Type(QString::fromUtf8(c.typed));
    // Comparing the whole list also catches a second seek.
    EXPECT_EQ(Seeks(), QStringList{QString::fromUtf8(c.seek)});
    EXPECT_EQ(GoToEntry(p), nullptr) << "the entry closes";
  }
  EXPECT_TRUE(dialogs.shown.empty());
}

TEST_F(GoTo, ABadEntryIsRefusedWithTheBoxTurningBack) {
  // 3001 is one past the end, and 1:75 has too many seconds. Frame numbers run from 0 to 29, which
  // rules out ;30, and 00:01:00;00 is one of the numbers drop-frame timecode skips. The last value
  // doesn't fit in 32 bits.
  const char* bad[] = {"",      "abc",        "3001",        "-5",          "12x",   "1:75",
                       "1.2.3", "01:00:00;30", "00:01:00;00", "00:00:00:00:00", "99999999999"};
  for (const char* typed : bad) {
    SCOPED_TRACE(typed);
    rec.Clear();
    Type(QString::fromUtf8(typed));
    QLineEdit* entry = GoToEntry(p);
    ASSERT_NE(entry, nullptr) << "the entry stays for another try";
    // The old position comes back selected, so the next attempt simply types over it.
    EXPECT_EQ(entry->text(), QStringLiteral("120"));
    EXPECT_TRUE(entry->hasSelectedText());
    EXPECT_TRUE(Seeks().isEmpty());
    // The refused entry is still open; closing it lets the next case start from a newly opened
    // one.
    CloseGoToEntry(p);
  }
  EXPECT_TRUE(dialogs.shown.empty()) << "no error box";
}

TEST_F(GoTo, EscapeLeavesEverythingAsItWas) {
  OpenGoToEntry(p);
  QLineEdit* entry = GoToEntry(p);
  ASSERT_NE(entry, nullptr);
  EXPECT_EQ(entry->text(), QStringLiteral("120"));
  EXPECT_EQ(entry->geometry(), f.Text1.geometry()) << "over the position display";
  // Cleared after opening, so the check below covers just the typing and Escape, and it allows no
  // command of any kind.
  rec.Clear();
  QTest::keyClicks(entry, QStringLiteral("500"));
  QTest::keyClick(entry, Qt::Key_Escape);
  // Lets events queued by Escape run before the entry is looked up.
  QCoreApplication::processEvents();
  EXPECT_EQ(GoToEntry(p), nullptr);
  EXPECT_TRUE(rec.Sent().isEmpty());
  EXPECT_EQ(f.Text1.Text(), QStringLiteral("120"));
}

// Y opens it with a movie open, not without; the digits typed go into it, not to the style keys.
TEST_F(GoTo, TheKeyYOpensItOverTheDisplay) {
  f.show();
  f.activateWindow();
  // The entry counts as visible only while the window holding it is shown.
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&f));
  p.st.FileOpen = 0;
  int y = 'Y';
  MainKeyDown(p, y, 0);
  EXPECT_EQ(GoToEntry(p), nullptr);
  p.st.FileOpen = 1;
  // Set again so that the second press starts from Y whatever the first call left in the variable.
  y = 'Y';
  MainKeyDown(p, y, 0);
  QLineEdit* entry = GoToEntry(p);
  ASSERT_NE(entry, nullptr);
  EXPECT_TRUE(entry->isVisible());
  rec.Clear();
  const QSize size = f.size();
  // Nothing is selected or deleted first: getting exactly 250 shows that typing replaces the text
  // the entry opened with.
  QTest::keyClicks(entry, QStringLiteral("250"));
  EXPECT_EQ(entry->text(), QStringLiteral("250"));
  EXPECT_EQ(f.size(), size) << "the digits went to the entry, not to the style keys";
  // This is the keypad's Enter; the other tests confirm with Return.
  QTest::keyClick(entry, Qt::Key_Enter);
  EXPECT_EQ(Seeks(), QStringList{QStringLiteral("seek MovieFile wait to 250")});
}

}  // namespace
}  // namespace orb
