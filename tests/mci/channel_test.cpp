// The channel's three calls over an installed backend, the error box of mciExecute, the trace file
// and the recording backend.
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include "mci/errors.h"
#include "mci/interpreter.h"
#include "mci/mci.h"
#include "mci/recorder.h"
#include "platform/dialogs.h"

namespace {

// Keeps the device error boxes shown; everything else is answered at once.
class BoxRecorder : public ui::Dialogs {
 public:
  // Ordinary messages go in a list of their own, so a test can check that a failure came up as a
  // device error and not as a plain message box.
  void Message(const QString& text, ui::Icon, const QString&) override { messages.append(text); }
  void DeviceError(const QString& text) override { deviceErrors.append(text); }
  QString OpenFileName(const QString&, const QString&, const QString&) override { return QString(); }
  QString SaveFileName(const QString&, const QString&, const QString&) override { return QString(); }
  QStringList messages;
  QStringList deviceErrors;
};

// The recorder is a member and gtest builds a new fixture for each test, so both lists start
// empty. The dialogs found in SetUp go back in TearDown, before the boxes are destroyed; otherwise
// the program would keep a pointer to a dead recorder.
class ChannelTest : public ::testing::Test {
 protected:
  void SetUp() override { previousDialogs = ui::SetDialogs(&boxes); }
  void TearDown() override { ui::SetDialogs(previousDialogs); }
  BoxRecorder boxes;
  ui::Dialogs* previousDialogs = nullptr;
};

// mciExecute turns the result round: 1 is success and 0 is failure, while mciSendStringA gives the
// error code itself, where 0 is success.
TEST_F(ChannelTest, ExecuteShowsTheFailureAndReturnsZero) {
  mci::Interpreter interpreter;
  mci::ScopedBackend use(&interpreter);
  EXPECT_EQ(mci::mciExecute("open null alias MovieFile"), 1);
  EXPECT_EQ(mci::mciExecute("seek MovieFile to start"), 1);
  EXPECT_TRUE(boxes.deviceErrors.isEmpty());

  // A null device opened without a length is 100 frames long, so 5000 lies past its end.
  EXPECT_EQ(mci::mciExecute("seek MovieFile to 5000"), 0);
  ASSERT_EQ(boxes.deviceErrors.size(), 1);
  // Only the start is compared, because the device's own detail follows the fixed sentence for the
  // code.
  EXPECT_TRUE(boxes.deviceErrors[0].startsWith(mci::ErrorText(mci::kOutOfRange)));
  EXPECT_TRUE(boxes.deviceErrors[0].contains("5000"));  // the device's detail

  EXPECT_EQ(mci::mciExecute("close cdaudio"), 0);
  ASSERT_EQ(boxes.deviceErrors.size(), 2);
  EXPECT_TRUE(boxes.deviceErrors[1].startsWith(mci::ErrorText(mci::kDeviceNotOpen)));
  EXPECT_TRUE(boxes.messages.isEmpty());
}

TEST_F(ChannelTest, WithoutBackendEveryCallFails) {
  mci::ScopedBackend none(nullptr);
  // The old content shows that the call empties the answer even when it fails before reaching a
  // device.
  QString answer = "stale";
  EXPECT_EQ(mci::mciSendStringA("status MovieFile position", answer), mci::kNoBackend);
  EXPECT_EQ(answer, "");
  EXPECT_EQ(mci::mciExecute("play MovieFile"), 0);
  ASSERT_EQ(boxes.deviceErrors.size(), 1);
  EXPECT_EQ(boxes.deviceErrors[0], mci::ErrorText(mci::kNoBackend));
  // Code 0 asks for the text of the last failure. With no backend to remember one, the text is
  // that of kNoBackend, while a real code still gets its own text.
  EXPECT_EQ(mci::mciGetErrorStringA(0), mci::ErrorText(mci::kNoBackend));
  EXPECT_EQ(mci::mciGetErrorStringA(mci::kBadInteger), mci::ErrorText(mci::kBadInteger));
}

TEST_F(ChannelTest, AnswersAreCutTo1024Characters) {
  mci::Recorder rec;
  mci::ScopedBackend use(&rec);
  rec.Answer("info x", QString(3000, 'a'));
  // An answer of exactly 1024 characters comes back whole, so the limit is inclusive and the cut
  // begins with character 1025.
  rec.Answer("info y", QString(1024, 'b'));
  QString answer;
  EXPECT_EQ(mci::mciSendStringA("info x", answer), 0u);
  EXPECT_EQ(answer, QString(mci::kAnswerLength, 'a'));
  EXPECT_EQ(mci::mciSendStringA("info y", answer), 0u);
  EXPECT_EQ(answer, QString(1024, 'b'));
}

// No dialogs are swapped here: the recorder answers an unscripted command with 0, so mciExecute
// has no failure to show.
TEST(ScopedBackend, InstallsAndPutsThePreviousBack) {
  mci::Recorder outer, inner;
  mci::Backend* before = mci::SetBackend(&outer);
  {
    // The block ends the life of this object while both recorders still exist, so what its
    // destructor puts back can be checked afterwards.
    mci::ScopedBackend use(&inner);
    EXPECT_EQ(mci::CurrentBackend(), &inner);
    mci::mciExecute("stop MovieFile");
  }
  EXPECT_EQ(mci::CurrentBackend(), &outer);
  EXPECT_EQ(inner.Sent(), QStringList{"stop MovieFile"});
  EXPECT_TRUE(outer.Sent().isEmpty());
  // Outer is a local object, so the backend found at the start must go back before the test
  // returns and outer is destroyed.
  mci::SetBackend(before);
}

// Sets ORBELLE_MCI_LOG for one test.
class TraceTest : public ChannelTest {
 protected:
  // The base class runs first, so the dialogs are already swapped if the folder check fails. In
  // that case gtest skips the test body but still calls TearDown.
  void SetUp() override {
    ChannelTest::SetUp();
    ASSERT_TRUE(dir.isValid());
    path = dir.filePath("trace.log");
    // Each test has a folder of its own, so the channel has to follow the variable as it stands
    // now; a path remembered from an earlier test would leave Lines() empty.
    qputenv("ORBELLE_MCI_LOG", path.toUtf8());
  }
  void TearDown() override {
    // The folder disappears with the fixture, so the variable must not outlive the test and send
    // later commands to a path that is gone.
    qunsetenv("ORBELLE_MCI_LOG");
    ChannelTest::TearDown();
  }
  QStringList Lines() const {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) return {};
    // The line break that ends the last entry would otherwise give an empty string at the end of
    // the list.
    return QString::fromUtf8(file.readAll()).split('\n', Qt::SkipEmptyParts);
  }
  QTemporaryDir dir;
  QString path;
};

TEST_F(TraceTest, EveryCommandAppendsOneLine) {
  {
    // The block closes the file, and so flushes it, before the channel writes. The line put in
    // first shows that the trace appends and does not truncate.
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("earlier line\n");
  }
  mci::Interpreter interpreter;
  mci::ScopedBackend use(&interpreter);
  QString answer;
  mci::mciExecute("open null alias MovieFile style overlapped");
  mci::mciSendStringA("status MovieFile length", answer);
  mci::mciSendStringA("status MovieFile mode", answer);
  mci::mciExecute("close nothing");
  // An entry is the command, an arrow, the code and the answer in quotes; a failure adds its text
  // and detail in parentheses. The 261 is written as a number, so renumbering kDeviceNotOpen shows
  // up here.
  EXPECT_EQ(Lines(), (QStringList{
                         "earlier line",
                         "open null alias MovieFile style overlapped -> 0 \"\"",
                         "status MovieFile length -> 0 \"100\"",
                         "status MovieFile mode -> 0 \"stopped\"",
                         "close nothing -> 261 \"\" (" + mci::ErrorText(mci::kDeviceNotOpen) +
                             " No device is open as \"nothing\".)",
                     }));
}

TEST_F(TraceTest, AnswersStayOnOneLine) {
  mci::Recorder rec;
  mci::ScopedBackend use(&rec);
  // Three characters need escaping in an answer: the line break becomes \n, the quote \" and the
  // backslash \\, so the closing quote of the entry stays recognisable.
  rec.Answer("info x", "two\nlines \"quoted\" \\ end");
  QString answer;
  mci::mciSendStringA("info x", answer);
  EXPECT_EQ(Lines(), QStringList{"info x -> 0 \"two\\nlines \\\"quoted\\\" \\\\ end\""});
}

// Control characters in a command (a file's name holding line breaks, a tab, an escape) and in
// the error text cannot start a line of their own: each command is one line.
TEST_F(TraceTest, CommandsWithControlCharactersStayOnOneLine) {
  mci::Recorder rec;
  mci::ScopedBackend use(&rec);
  QString answer;
  // With the line break kept, the rest of the name would read as an entry of its own, "close all
  // -> 0". Unlike in an answer, quotes in a command are written as they are; backslashes and
  // control characters are escaped, the escape character as \x1b.
  mci::mciSendStringA("open \"a\nclose all -> 0 \"\"\r\tb\x1b[2J\\c.avi\" alias MovieFile", answer);
  EXPECT_EQ(Lines(), QStringList{"open \"a\\nclose all -> 0 \"\"\\r\\tb\\x1b[2J\\\\c.avi\" alias MovieFile -> 0 \"\""});
}

TEST_F(TraceTest, UnwritableTraceIsIgnored) {
  mci::Recorder rec;
  mci::ScopedBackend use(&rec);
  rec.Answer("status MovieFile length", "300");
  // The first path is a folder and cannot be opened as a file; the second lacks its parent
  // folders. The command must still reach the backend and bring back its answer.
  for (const QString& bad : {dir.path(), dir.filePath("no/such/folder/trace.log")}) {
    qputenv("ORBELLE_MCI_LOG", bad.toUtf8());
    QString answer;
    EXPECT_EQ(mci::mciSendStringA("status MovieFile length", answer), 0u);
    EXPECT_EQ(answer, "300");
  }
  // The trace does not create folders that are missing from its path.
  EXPECT_FALSE(QDir(dir.filePath("no")).exists());
}

TEST(Recorder, AnswersFromTheScriptInOrder) {
  mci::Recorder rec;
  rec.Answer("status MovieFile length", "300");
  // This prefix also fits "status MovieFile length", so the 300 expected below shows that an exact
  // entry goes before a prefix.
  rec.AnswerPrefix("status MovieFile", "7");
  rec.AnswerPrefix("status MovieFile pos", "12");
  rec.AnswerOnce("status MovieFile mode", "playing");
  // A queued entry can carry a code as well as an answer, and both come back: the failing call
  // still fills in "stopped".
  rec.AnswerOnce("status MovieFile mode", "stopped", mci::kDeviceFailed);
  rec.Fail("seek MovieFile to end", mci::kOutOfRange);
  const struct {
    const char* command;
    uint32_t code;
    const char* answer;
  } calls[] = {
      {"status MovieFile length", 0, "300"},
      {"status MovieFile position", 0, "12"},   // longest prefix
      {"status MovieFile Left volume", 0, "7"},
      {"status MovieFile mode", 0, "playing"},  // queued answers first, in order
      {"status MovieFile mode", mci::kDeviceFailed, "stopped"},
      {"status MovieFile mode", 0, "7"},        // queue used up
      {"seek MovieFile to end", mci::kOutOfRange, ""},
      {"play MovieFile", 0, ""},                // not in the script
      {"status moviefile length", 0, ""},       // matching is exact
  };
  QStringList expected;
  for (const auto& c : calls) {
    SCOPED_TRACE(c.command);
    QString answer = "stale";
    EXPECT_EQ(rec.Send(c.command, answer), c.code);
    EXPECT_EQ(answer, c.answer);
    expected.append(c.command);
  }
  EXPECT_EQ(rec.Sent(), expected);
  EXPECT_EQ(rec.Count("status MovieFile mode"), 3);
  // Two calls failed, first with kDeviceFailed and then with kOutOfRange. The successful calls
  // after them leave the remembered failure alone.
  EXPECT_EQ(rec.ErrorText(0), mci::ErrorText(mci::kOutOfRange));  // the last failure
  rec.Clear();
  EXPECT_TRUE(rec.Sent().isEmpty());
  QString answer;
  EXPECT_EQ(rec.Send("status MovieFile length", answer), 0u);
  EXPECT_EQ(answer, "300");  // Clear keeps the script
  // Reset goes further than Clear: the script and the last failure go too, so the same command is
  // now unscripted and gives 0 with an empty answer.
  rec.Reset();
  EXPECT_EQ(rec.Send("status MovieFile length", answer), 0u);
  EXPECT_EQ(answer, "");
  EXPECT_EQ(rec.ErrorText(0), mci::ErrorText(mci::kOk));
}

TEST_F(ChannelTest, RecorderFailureReachesTheBox) {
  mci::Recorder rec;
  mci::ScopedBackend use(&rec);
  // The script matches exactly, so the blank at the end must survive the way through the channel;
  // a trimmed command would miss this entry and succeed.
  rec.Fail("play MovieFile ", mci::kDeviceFailed);
  EXPECT_EQ(mci::mciExecute("play MovieFile "), 0);
  EXPECT_EQ(mci::mciExecute("stop MovieFile"), 1);
  EXPECT_EQ(boxes.deviceErrors, QStringList{mci::ErrorText(mci::kDeviceFailed)});
  EXPECT_EQ(rec.Sent(), (QStringList{"play MovieFile ", "stop MovieFile"}));
}

}  // namespace
