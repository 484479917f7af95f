// Reading the switches: the command line's split into file names and switches, the reading of
// a value, and the state that each switch gives, as tables of command lines.
#include <gtest/gtest.h>

#include "shell/shell.h"
#include "video/video.h"
#include "startup_fixture.h"

namespace orb {
namespace {

using testing::StartupFixture;

// One row of the table for SplitArguments: the arguments as the program receives them, the file
// names expected from them, and the one string into which the switches are joined.
struct SplitCase {
  QStringList arguments;
  QStringList files;
  const char* switches;
};

// The first argument that reads as a switch ends the file names; it and all that follow are joined
// with single blanks, so "x.avi" after "/speed2000" lands in the switch string. A "--" word is
// rewritten to the slash form and its "=" to a blank, with the letters' case kept:
// "--POSITION=LAST" becomes "/POSITION LAST". An empty argument is dropped and yields no file
// name.
TEST(SplitArguments, FileNamesComeWholeBeforeTheFirstSwitchArgument) {
  const SplitCase cases[] = {
      {{"a.avi", "b.avi", "/SPEED", "2000"}, {"a.avi", "b.avi"}, "/SPEED 2000"},
      {{"/home/me/My Movie.avi"}, {"/home/me/My Movie.avi"}, ""},  // blanks kept
      {{"Clip.AVI", "/stop"}, {"Clip.AVI"}, "/stop"},               // case kept
      {{"/Applications/a.avi", "/A100"}, {"/Applications/a.avi"}, "/A100"},  // leading "/"
      {{"/speed2000", "x.avi"}, {}, "/speed2000 x.avi"},  // after a switch, all is switches
      {{"/SPEED 2000/REPEAT"}, {}, "/SPEED 2000/REPEAT"},
      {{"a.avi", "--speed", "2000", "--close"}, {"a.avi"}, "/speed 2000 /close"},
      {{"a.avi", "--speed=2000"}, {"a.avi"}, "/speed 2000"},
      {{"a.avi", "--POSITION=LAST", "--stop"}, {"a.avi"}, "/POSITION LAST /stop"},
      {{"--nonsense", "a.avi"}, {"--nonsense", "a.avi"}, ""},  // not a switch word
      {{"/Bin/b.avi", "/STOPPED/c.avi"}, {"/Bin/b.avi", "/STOPPED/c.avi"}, ""},
      {{"", "a.avi"}, {"a.avi"}, ""},
      {{}, {}, ""},
  };
  // The failure text joins the arguments with '|' so that their boundaries stay visible, also
  // where an argument has blanks of its own.
  for (const SplitCase& c : cases) {
    const CommandLineParts parts = SplitArguments(c.arguments);
    EXPECT_EQ(parts.files, c.files) << c.arguments.join('|').toStdString();
    EXPECT_EQ(parts.switches, QString::fromUtf8(c.switches)) << c.arguments.join('|').toStdString();
  }
}

// A switch is "/" or "--", a known word in either case, then the end or a character that is no
// letter. So "/speed2000" and "/A/B" pass, while in "/Applications/a.avi" the "/A" is followed by
// a letter and the argument stays a path.
TEST(IsSwitchArgument, TheWordEndsAtTheEndOrAtANonLetter) {
  for (const char* yes : {"/SPEED", "/speed2000", "/A100", "/a", "/B 50", "/Reverse", "--close",
                          "--speed=5", "/POSITION.5", "/A/B"})
    EXPECT_TRUE(IsSwitchArgument(QLatin1String(yes))) << yes;
  // Each row breaks one part of the rule: "//SPEED" and "-SPEED" have the wrong lead, "--help" has
  // the right lead but an unknown word, and "/SPEEDY" and "/ABBA" go on with a letter after a
  // known word.
  for (const char* no : {"/Applications/a.avi", "/SPEEDY", "/", "//SPEED", "-SPEED", "SPEED",
                         "--help", "--", "/home/x.avi", "/ABBA"})
    EXPECT_FALSE(IsSwitchArgument(QLatin1String(no))) << no;
}

// The expected contents of a ParseGroup, which holds even its positions as text. Positions count
// from 1 and "0" means not found; slashAt counts within rawValue, not within the command line.
struct ValueCase {
  const char* cmdLine;
  const char* word;
  const char* switchAt;
  const char* rawValue;
  const char* slashAt;
  const char* value;
};

// For "/SPEED 2000/REPEAT" the ten characters after the word are " 2000/REPE"; trimmed they are
// "2000/REPE", with the slash at 5, which leaves "2000". For the marks the window is six
// characters and keeps its blanks: "/A 100/B 50" gives " 100/B" and then " 100". The window is
// taken before the trim, so the three blanks before "12345678901" use up room and only seven
// digits remain.
TEST(ReadSwitchValue, TenCharactersTrimmedOrSixForMarksCutBeforeTheNextSlash) {
  const ValueCase cases[] = {
      {"/SPEED 2000", "/SPEED", "1", "2000", "0", "2000"},
      {"/SPEED 2000/REPEAT", "/SPEED", "1", "2000/REPE", "5", "2000"},
      {"/stop/speed   12345678901", "/SPEED", "6", "1234567", "0", "1234567"},
      {"/MODE 3", "/SPEED", "0", "", "0", ""},
      {"/A 100/B 50", "/A", "1", " 100/B", "5", " 100"},
      {"/A 100/B 50", "/B", "7", " 50", "0", " 50"},
      {"/A 123456", "/A", "1", " 12345", "0", " 12345"},  // six characters, untrimmed
      {"/ABBA/A 7", "/A", "6", " 7", "0", " 7"},          // "/ABBA" is not "/A"
      {"/VIDEOPOSITION 4/MODE 0", "/VIDEOPOSITION", "1", "4/MODE 0", "2", "4"},
      {"/POSITION LAST", "/POSITION", "1", "LAST", "0", "LAST"},
      {"/ORBLPOSITION 100.50", "/POSITION", "0", "", "0", ""},  // part of a longer word
      {"/mode 2/MODE 4", "/MODE", "1", "2/MODE 4", "2", "2"},    // the first one wins
  };
  // Each row gets a fresh ParseGroup, so a row whose switch is absent can't pass or fail on what
  // the row before left there. The result is checked twice because it is both returned and stored
  // in SwitchValue.
  for (const ValueCase& c : cases) {
    ParseGroup g;
    const QString value = ReadSwitchValue(QLatin1String(c.cmdLine), QLatin1String(c.word), g);
    const std::string what = std::string(c.cmdLine) + " " + c.word;
    EXPECT_EQ(g.SwitchAt, QLatin1String(c.switchAt)) << what;
    EXPECT_EQ(g.RawValue, QLatin1String(c.rawValue)) << what;
    EXPECT_EQ(g.SlashAt, QLatin1String(c.slashAt)) << what;
    EXPECT_EQ(g.SwitchValue, QLatin1String(c.value)) << what;
    EXPECT_EQ(value, QLatin1String(c.value)) << what;
  }
}

// Blanks before the number are skipped and text after it is ignored, so "7x" reads as 7. Without a
// digit there is no number: "-" fails just as "" does.
TEST(ReadSwitchNumber, ALeadingNumberOrNone) {
  struct Case { const char* text; bool ok; double number; };
  const Case cases[] = {{"2000", true, 2000},   {" 12345", true, 12345}, {"-2", true, -2},
                        {"12.75", true, 12.75}, {"7x", true, 7},         {"", false, 0},
                        {"abc", false, 0},      {"  ", false, 0},        {"-", false, 0}};
  for (const Case& c : cases) {
    // No row expects -99, so a reader that reports success without writing the number is caught.
    // After a failure the number isn't compared, and callers should go by the returned flag alone.
    double n = -99;
    EXPECT_EQ(ReadSwitchNumber(QLatin1String(c.text), n), c.ok) << c.text;
    if (c.ok) {
      EXPECT_DOUBLE_EQ(n, c.number) << c.text;
    }
  }
}

// The switches read before the open, from a working command line.
class BeforeOpenSwitches : public StartupFixture {
 protected:
  // Runs only the stage before the open. The player lives for the whole test, so state set by one
  // call is still there at the next.
  void Read(const char* cmdLine) {
    p.st.CmdLine = QLatin1String(cmdLine);
    ReadSwitches(p, p.st.Scratch.StartUp, SwitchStage::BeforeOpen);
  }
};

// A speed of 0, a negative one, one above 36000 or a text without a number changes none of the
// three fields; 36000 itself is taken. The width index steps up at 2000, 4000, 8000 and 16000, so
// 1999 gives 1 and 2000 gives 2. The scroll value is a tenth of the speed with the fraction
// dropped: 1999 gives 199.
TEST_F(BeforeOpenSwitches, SpeedLimitsAndTheControlPanelRange) {
  struct Case { const char* cmdLine; int32_t speed; int16_t widthIndex; int16_t scroll; };
  const Case cases[] = {
      {"/SPEED 2000/REPEAT", 2000, 2, 200}, {"/SPEED 1999", 1999, 1, 199},
      {"/SPEED 4000", 4000, 3, 400},        {"/SPEED 8000", 8000, 4, 800},
      {"/SPEED 16000", 16000, 5, 1600},     {"/SPEED 36000", 36000, 5, 3600},
      {"/SPEED 36001", 1000, 1, 100},       {"/SPEED 0", 1000, 1, 100},
      {"/SPEED -5", 1000, 1, 100},          {"/SPEED 1234.5", 1234, 1, 123},  // halves to even
      {"/SPEED 500.6", 501, 1, 50},         {"/SPEED abc", 1000, 1, 100},     // not a number
      {"/speed 3000", 3000, 2, 300},        {"", 1000, 1, 100},
  };
  for (const Case& c : cases) {
    // The start values are put back for each row because a refused speed leaves the fields alone;
    // otherwise "/SPEED 36001" would show the 36000 of the row before it.
    p.st.Speed = 1000;
    p.st.ScrollWidthIndex = 1;
    p.st.SpeedScroll = 100;
    Read(c.cmdLine);
    EXPECT_EQ(p.st.Speed, c.speed) << c.cmdLine;
    EXPECT_EQ(p.st.ScrollWidthIndex, c.widthIndex) << c.cmdLine;
    EXPECT_EQ(p.st.SpeedScroll, c.scroll) << c.cmdLine;
  }
  EXPECT_TRUE(SentStarting(QStringLiteral("set MovieFile speed")).isEmpty());  // the open sends it
}

// Switches without a value may stand directly one after another: the slash of the next one ends
// the word, and no blank is needed.
TEST_F(BeforeOpenSwitches, FlagSwitchesSetTheirFields) {
  Read("/SOFTMPEG/HARDMPEG/CLOSE/FULLSCREEN/CONTROL/CAPTURE");
  EXPECT_EQ(p.st.SoftMpeg, 1);
  EXPECT_EQ(p.st.HardMpeg, 1);
  EXPECT_EQ(p.st.CloseAtEnd, 1);
  EXPECT_EQ(p.st.FullScreen, 1);
  EXPECT_EQ(p.st.RepeatOn, 0);
  EXPECT_EQ(p.st.Reverse, 0);  // read only after an open
}

// The switch flips the state it finds instead of setting it, so it turns repeat on only if
// RepeatOn was 0 before the reading.
TEST_F(BeforeOpenSwitches, RepeatActsAsAClickOnTheRepeatLabel) {
  Read("/REPEAT");
  EXPECT_EQ(p.st.RepeatOn, 1);
  EXPECT_EQ(form1->Label7.ForeColor(), 0x0000FFFFu);
  Read("/REPEAT");  // a second reading toggles it back
  EXPECT_EQ(p.st.RepeatOn, 0);
  EXPECT_EQ(form1->Label7.ForeColor(), 0x00008080u);
}

// Values outside the range move to its nearest end, 9 to 5 and -2 to 0. A fraction is dropped, so
// 2.9 gives 2, whereas "/SPEED 500.6" is rounded up to 501.
TEST_F(BeforeOpenSwitches, TheStyleModeIsClampedToZeroToFive) {
  struct Case { const char* cmdLine; const char* mode; };
  const Case cases[] = {{"/MODE 9", "5"}, {"/MODE -2", "0"}, {"/MODE 3", "3"},
                        {"/MODE 2.9", "2"}, {"/MODE 5/CLOSE", "5"}};
  ApplyStyleMode(p, 0);
  const QSize mode0(form1->WidthTwips(), form1->HeightTwips());
  ApplyStyleMode(p, 5);
  const QSize mode5(form1->WidthTwips(), form1->HeightTwips());
  ASSERT_NE(mode0, mode5);  // the modes can be told apart by the window's size
  for (const Case& c : cases) {
    // Each row starts from the far end of the range, so a reading that did nothing would show for
    // modes 0 and 5, whose sizes were just found to differ.
    ApplyStyleMode(p, QLatin1String(c.mode) == QLatin1String("0") ? 5 : 0);
    Read(c.cmdLine);
    // The mode applied gives the same window as applying the clamped mode directly.
    const int width = form1->WidthTwips(), height = form1->HeightTwips();
    // This overwrites the window's size, so the size that the switch gave has to be saved before
    // it.
    ApplyStyleMode(p, int16_t(QLatin1String(c.mode).toInt()));
    EXPECT_EQ(form1->WidthTwips(), width) << c.cmdLine;
    EXPECT_EQ(form1->HeightTwips(), height) << c.cmdLine;
  }
}

// "LAST" puts the window's right or bottom edge on the screen's edge, so the expected place is the
// screen's size less the window's. The fixture fixes 15 twips per pixel, hence the division here
// and the factor 15 below. The room is measured once, which holds because no row changes the
// window's size. " LAST.LAST" with its blank just fills the ten characters that ReadSwitchValue
// takes.
TEST_F(BeforeOpenSwitches, WindowPositionInPixelsWithLastAtTheFarEdges) {
  const int roomX = ui::ScreenWidthPixels() - form1->WidthTwips() / 15;
  const int roomY = ui::ScreenHeightPixels() - form1->HeightTwips() / 15;
  struct Case { const char* cmdLine; int left; int top; };
  const Case cases[] = {
      {"/ORBLPOSITION 100.50", 100, 50}, {"/ORBLPOSITION LAST.LAST", roomX, roomY},
      {"/ORBLPOSITION X.50", 0, 50},     {"/orblposition last.7/STOP", roomX, 7},
      {"/ORBLPOSITION 12", 12, 0},       {"/ORBLPOSITION 10.5.9", 10, 5},
  };
  // The window isn't moved back between rows. The row "12" thus shows that a missing second part
  // is written as 0, since the row before left the top at 7 pixels.
  for (const Case& c : cases) {
    Read(c.cmdLine);
    EXPECT_EQ(form1->LeftTwips(), c.left * 15) << c.cmdLine;
    EXPECT_EQ(form1->TopTwips(), c.top * 15) << c.cmdLine;
  }
}

// The switches read after a successful open of the 300-frame movie.
class AfterOpenSwitches : public StartupFixture {
 protected:
  // The state of an open movie is set by hand, without running an open, so the recorder holds no
  // open commands and a test can change the length on its own.
  AfterOpenSwitches() {
    p.st.FileOpen = 1;
    p.st.TotalLength = kLength;
    p.st.DeviceKind = QStringLiteral("AVI");
    p.st.Stopped = 1;
  }
  void Read(const char* cmdLine) {
    p.st.CmdLine = QLatin1String(cmdLine);
    ReadSwitches(p, p.st.Scratch.StartUp, SwitchStage::AfterOpen);
  }
};

TEST_F(AfterOpenSwitches, PositionSeeksWithLastAndBeyondTheEndAtTheEnd) {
  struct Case { const char* cmdLine; const char* seek; };
  const Case cases[] = {{"/POSITION LAST", "seek MovieFile to end"},
                        {"/POSITION 500", "seek MovieFile to end"},
                        {"/position last", "seek MovieFile to end"},
                        {"/POSITION 120", "seek MovieFile wait to 120"},
                        {"/POSITION 120.9/STOP", "seek MovieFile wait to 120"}};
  for (const Case& c : cases) {
    rec.Clear();
    Read(c.cmdLine);
    EXPECT_EQ(SentStarting(QStringLiteral("seek")), QStringList{QLatin1String(c.seek)}) << c.cmdLine;
  }
  rec.Clear();
  // A value that is neither a number nor "LAST" sends no seek at all, not one to frame 0.
  Read("/POSITION abc");
  EXPECT_TRUE(SentStarting(QStringLiteral("seek")).isEmpty());
}

// B's value is stored even when it is refused: MarkB becomes 50 while MarkBSet stays 0, because 50
// is not after 100. Code that uses a mark must therefore look at its flag and not at its value.
TEST_F(AfterOpenSwitches, MarksANeedsToComeBeforeB) {
  Read("/A 100/B 50");
  EXPECT_EQ(p.st.MarkA, 100);
  EXPECT_EQ(p.st.MarkASet, 1);
  EXPECT_EQ(p.st.MarkB, 50);
  EXPECT_EQ(p.st.MarkBSet, 0);
  EXPECT_EQ(p.st.SectionRepeat, 0);
  EXPECT_EQ(form1->Label8.ForeColor(), 0x0000FFFFu);
  EXPECT_NE(form1->Label10.ForeColor(), 0x0000FFFFu);
}

TEST_F(AfterOpenSwitches, BothMarksMakeASection) {
  Read("/A 50/B 100");
  EXPECT_EQ(p.st.MarkASet, 1);
  EXPECT_EQ(p.st.MarkBSet, 1);
  EXPECT_EQ(p.st.SectionRepeat, 1);
  EXPECT_EQ(form1->Label8.ForeColor(), 0x0000FFFFu);
  EXPECT_EQ(form1->Label10.ForeColor(), 0x0000FFFFu);
  EXPECT_EQ(form1->Label9.ForeColor(), 0x00C0C000u);
}

// With B already set at 80, "/A 90" stores its value but not its flag, and the reading stops
// there, so "/B 200" never reaches MarkB. "/REVERSE" still counts although it stands last: the
// switches are read in a fixed order, not in that of the text.
TEST_F(AfterOpenSwitches, MarkAAtOrAfterASetBEndsTheReading) {
  p.st.MarkBSet = 1;
  p.st.MarkB = 80;
  Read("/A 90/B 200/REVERSE");
  EXPECT_EQ(p.st.MarkA, 90);
  EXPECT_EQ(p.st.MarkASet, 0);
  EXPECT_EQ(p.st.MarkB, 80);  // "/B" skipped
  EXPECT_EQ(p.st.SectionRepeat, 0);
  EXPECT_EQ(p.st.Reverse, 1);  // read before the marks
}

TEST_F(AfterOpenSwitches, MarkValuesAreClampedToTheLengthAndReadFromSixCharacters) {
  // The length is raised so that 12345 lies within the movie; with 300 frames the clamp would hide
  // where the six characters end.
  p.st.TotalLength = 100000;
  Read("/A 123456");
  EXPECT_EQ(p.st.MarkA, 12345);  // a blank and the first five digits
  p.st.TotalLength = kLength;
  p.st.MarkASet = 0;
  // 500 is cut to the length, 300, and "LAST" gives 300 as well. Equal marks make no section, so
  // B's flag stays 0.
  Read("/A 500/B LAST");
  EXPECT_EQ(p.st.MarkA, kLength);
  EXPECT_EQ(p.st.MarkB, kLength);
  EXPECT_EQ(p.st.MarkBSet, 0);  // A is not before B
  p.st.MarkASet = 0;
  Read("/A -20");
  EXPECT_EQ(p.st.MarkA, 0);  // not before the start
}

TEST_F(AfterOpenSwitches, VideoPositionDigitsPlaceTheWindowAsOnAKeypad) {
  // digit: 7 8 9 / 4 5 6 / 1 2 3 -> anchor 1 5 3 / 6 0 8 / 2 7 4
  const int16_t anchorOfDigit[10] = {-1, 2, 7, 4, 6, 0, 8, 1, 5, 3};
  // Slot 0 of the table is only a filler, so the loop starts at 1. Each digit must send the same
  // commands as a direct call with its anchor, for example digit 7 and anchor 1. The added "/MODE
  // 0" shows that the digit is cut off before the next slash.
  for (int digit = 1; digit <= 9; ++digit) {
    rec.Clear();
    PlaceVideoWindow(p, anchorOfDigit[digit]);
    const QStringList direct = rec.Sent();
    rec.Clear();
    const QByteArray cmd = "/VIDEOPOSITION " + QByteArray::number(digit) + "/MODE 0";
    Read(cmd.constData());
    EXPECT_EQ(rec.Sent(), direct) << cmd.constData();
    // Two empty lists would be equal too, so this makes sure that there was something to compare.
    EXPECT_FALSE(direct.isEmpty());
  }
  // Only a single digit from 1 to 9 places the window. "45" is refused as a whole and not read as
  // 4, and a refused value sends no command.
  for (const char* bad : {"/VIDEOPOSITION 0", "/VIDEOPOSITION x", "/VIDEOPOSITION 45",
                          "/VIDEOPOSITION"}) {
    rec.Clear();
    Read(bad);
    EXPECT_TRUE(rec.Sent().isEmpty()) << bad;
  }
}

}  // namespace
}  // namespace orb
