// The command interpreter: the registry of open devices, dispatch, errors and their texts, and the
// built-in null device end to end.
#include <functional>
#include <random>
#include <vector>

#include <gtest/gtest.h>

#include "mci/errors.h"
#include "mci/interpreter.h"

namespace {

// A file device that keeps what it was opened with and every command it was given.
struct FileLog {
  std::vector<mci::OpenRequest> opened;
  std::vector<mci::Command> commands;
  // Counted in the destructor, apart from the close commands, because a device can have been given
  // its close and still be alive.
  int destroyed = 0;
};

class LoggingDevice : public mci::Device {
 public:
  // The log is held by reference and must outlive the device. The hook is a copy taken when the
  // device is opened, so a test has to set it before its open command.
  LoggingDevice(FileLog& log, std::function<void(const mci::Command&)> hook) : log_(log), hook_(std::move(hook)) {}
  ~LoggingDevice() override { ++log_.destroyed; }
  uint32_t Execute(const mci::Command& command, QString& answer) override {
    // The command is stored before the hook runs, so a command sent from inside the hook lands
    // after the one that caused it.
    log_.commands.push_back(command);
    if (hook_) hook_(command);
    // The fixed 42 marks an answer as coming from this device; the null device would give a length
    // of 100. Each seek fails, whatever its target, which gives the tests a device error on
    // demand.
    if (command.verb == QLatin1String("status")) answer = QStringLiteral("42");
    if (command.verb == QLatin1String("seek")) return mci::kOutOfRange;
    return mci::kOk;
  }
  QString LastErrorDetail() const override { return QStringLiteral("(frame 9999 of 300)"); }

 private:
  FileLog& log_;
  std::function<void(const mci::Command&)> hook_;
};

class InterpreterTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The factory reports a refusal in two ways: the code through the error parameter and the
    // reason through the request's detail, which can be written although the request is const. The
    // request is logged first, so refused opens are counted as well.
    interpreter.SetFileDeviceFactory([this](const mci::OpenRequest& request, uint32_t& error) -> std::unique_ptr<mci::Device> {
      log.opened.push_back(request);
      if (request.element.endsWith(QLatin1String(".missing"))) {
        error = mci::kFileNotFound;
        request.detail = QStringLiteral("(%1)").arg(request.element);
        return nullptr;
      }
      return std::make_unique<LoggingDevice>(log, hook);
    });
  }
  uint32_t Send(const QString& command) {
    // Tests that expect an empty answer thereby prove that the interpreter cleared it.
    answer = QStringLiteral("stale");
    return interpreter.Send(command, answer);
  }

  // The order of these members matters. They are destroyed from last to first, so the interpreter
  // goes before the log, and devices still open at that point can count themselves in it.
  FileLog log;
  std::function<void(const mci::Command&)> hook;
  mci::Interpreter interpreter;
  QString answer;
};

TEST_F(InterpreterTest, OpenPassesTheRequestAndCommandsReachTheDevice) {
  ASSERT_EQ(Send("open \"/tmp/my clip.avi\" alias MovieFile style overlapped"), mci::kOk);
  ASSERT_EQ(log.opened.size(), 1u);
  EXPECT_EQ(log.opened[0].element, "/tmp/my clip.avi");
  EXPECT_EQ(log.opened[0].alias, "MovieFile");
  EXPECT_EQ(log.opened[0].args, (QStringList{"style", "overlapped"}));

  EXPECT_EQ(Send("status moviefile position"), mci::kOk);
  EXPECT_EQ(answer, "42");
  EXPECT_EQ(Send("play MOVIEFILE  reverse wait "), mci::kOk);
  ASSERT_EQ(log.commands.size(), 2u);
  EXPECT_EQ(log.commands[1].verb, "play");
  // The lookup ignores case, but the device receives its name as this command spelled it, not as
  // the alias was given.
  EXPECT_EQ(log.commands[1].device, "MOVIEFILE");
  EXPECT_EQ(log.commands[1].args, QStringList{"reverse"});
  EXPECT_TRUE(log.commands[1].wait);

  // The device first receives the close as a command and is destroyed afterwards; the log shows
  // both.
  EXPECT_EQ(Send("close MovieFile wait"), mci::kOk);
  EXPECT_EQ(log.commands.back().verb, "close");
  EXPECT_EQ(log.destroyed, 1);
  EXPECT_EQ(Send("status MovieFile position"), mci::kDeviceNotOpen);
  EXPECT_EQ(answer, "");
}

TEST_F(InterpreterTest, AliasesAreUniqueAndCaseInsensitive) {
  ASSERT_EQ(Send("open a.avi alias Movie"), mci::kOk);
  EXPECT_EQ(Send("open b.avi alias MOVIE"), mci::kAliasInUse);
  // The null device shares one set of names with the file devices.
  EXPECT_EQ(Send("open null alias movie"), mci::kAliasInUse);
  EXPECT_EQ(log.opened.size(), 1u);  // the second file was never opened
  EXPECT_EQ(Send("open c.avi"), mci::kOk);  // without an alias the element is the name
  EXPECT_EQ(Send("status C.AVI mode"), mci::kOk);
  EXPECT_EQ(Send("open c.avi"), mci::kAliasInUse);
  // The word "all" is reserved, since "close all" and "sysinfo all" use it for the whole set of
  // open devices.
  EXPECT_EQ(Send("open d.avi alias all"), mci::kBadParameter);
  EXPECT_EQ(Send("sysinfo all quantity open"), mci::kOk);
  // The two are Movie and c.avi; the refused opens left nothing registered.
  EXPECT_EQ(answer, "2");
  EXPECT_EQ(Send("close movie"), mci::kOk);
  EXPECT_EQ(Send("open b.avi alias MOVIE"), mci::kOk);  // free again
}

TEST_F(InterpreterTest, CloseErrorsAndCloseAll) {
  EXPECT_EQ(Send("close cdaudio"), mci::kDeviceNotOpen);
  EXPECT_EQ(Send("close MovieFile"), mci::kDeviceNotOpen);
  EXPECT_EQ(Send("close"), mci::kNoDeviceName);
  EXPECT_EQ(Send("close all"), mci::kOk);  // nothing open: fine
  ASSERT_EQ(Send("open a.avi alias one"), mci::kOk);
  ASSERT_EQ(Send("open b.avi alias two"), mci::kOk);
  ASSERT_EQ(Send("open null alias three"), mci::kOk);
  EXPECT_EQ(Send("close ALL wait"), mci::kOk);
  // Three devices were open, but the null device does not write to this log, so both counts are 2.
  EXPECT_EQ(log.destroyed, 2);
  EXPECT_EQ(log.commands.size(), 2u);  // each got its close
  for (const char* name : {"one", "two", "three"}) EXPECT_EQ(Send(QStringLiteral("stop %1").arg(name)), mci::kDeviceNotOpen);
  EXPECT_EQ(Send("sysinfo all quantity open"), mci::kOk);
  EXPECT_EQ(answer, "0");
}

TEST_F(InterpreterTest, TypeNamesOpenTheirDevice) {
  int typed = 0;
  interpreter.RegisterDeviceType("CDAudio", [&](const mci::OpenRequest&, uint32_t&) -> std::unique_ptr<mci::Device> {
    ++typed;
    return std::make_unique<LoggingDevice>(log, nullptr);
  });
  // Without an alias the element becomes the name, and that is how "close CDAUDIO" finds this
  // device further down.
  EXPECT_EQ(Send("open cdaudio"), mci::kOk);
  EXPECT_EQ(Send("open track.cda type CDAUDIO alias cd"), mci::kOk);
  EXPECT_EQ(typed, 2);
  EXPECT_TRUE(log.opened.empty());  // the file factory was not asked
  EXPECT_EQ(Send("close CDAUDIO"), mci::kOk);
  // An unknown type is refused; it does not fall back to the file factory.
  EXPECT_EQ(Send("open x type nosuchtype"), mci::kBadParameter);
}

// A quoted element is a file's name even when it is a device type's: the player quotes every
// path, so a relative file named "null" or "cdaudio" reaches the file device. Unquoted, the same
// word opens the device of that type.
TEST_F(InterpreterTest, AQuotedNameIsAFileEvenWhenItNamesADeviceType) {
  int typed = 0;
  interpreter.RegisterDeviceType("CDAudio", [&](const mci::OpenRequest&, uint32_t&) -> std::unique_ptr<mci::Device> {
    ++typed;
    return std::make_unique<LoggingDevice>(log, nullptr);
  });
  ASSERT_EQ(Send("open \"null\" alias MovieFile style overlapped"), mci::kOk);
  ASSERT_EQ(log.opened.size(), 1u);
  EXPECT_EQ(log.opened[0].element, "null");
  EXPECT_EQ(Send("status MovieFile length"), mci::kOk);
  EXPECT_EQ(answer, "42");  // the file device's answer, not the null device's
  ASSERT_EQ(Send("open \"CDAudio\" alias cd"), mci::kOk);
  EXPECT_EQ(log.opened.size(), 2u);
  EXPECT_EQ(typed, 0);
  ASSERT_EQ(Send("open null alias three"), mci::kOk);  // the null device by its type's name
  // An explicit type decides even over a quoted name, so the file factory is not asked and its
  // count stays at 2.
  ASSERT_EQ(Send("open \"x.avi\" type null alias four"), mci::kOk);
  EXPECT_EQ(log.opened.size(), 2u);
  EXPECT_EQ(Send("status three length"), mci::kOk);
  EXPECT_NE(answer, "42");
}

// The text for code 0 is the last failure's, with what the device or the interpreter adds.
TEST_F(InterpreterTest, LastFailureTextCarriesTheReason) {
  EXPECT_EQ(interpreter.ErrorText(0), mci::ErrorText(mci::kOk));  // nothing failed yet
  EXPECT_EQ(Send("open /films/gone.missing alias MovieFile"), mci::kFileNotFound);
  // This detail is the one the factory put in the request. Asking for the code by number gives the
  // fixed text alone.
  EXPECT_EQ(interpreter.ErrorText(0), mci::ErrorText(mci::kFileNotFound) + " (/films/gone.missing)");
  EXPECT_EQ(interpreter.ErrorText(mci::kFileNotFound), mci::ErrorText(mci::kFileNotFound));

  ASSERT_EQ(Send("open a.avi alias m"), mci::kOk);
  EXPECT_EQ(Send("seek m to 9999"), mci::kOutOfRange);
  // Here the detail comes from the device's LastErrorDetail. For a name that is not open there is
  // no device to ask, so the interpreter supplies the reason itself, as the next failure shows.
  EXPECT_EQ(interpreter.ErrorText(0), mci::ErrorText(mci::kOutOfRange) + " (frame 9999 of 300)");

  EXPECT_EQ(Send("close nothing"), mci::kDeviceNotOpen);
  EXPECT_TRUE(interpreter.ErrorText(0).startsWith(mci::ErrorText(mci::kDeviceNotOpen)));
  EXPECT_TRUE(interpreter.ErrorText(0).contains("\"nothing\""));
  EXPECT_EQ(Send("status m position"), mci::kOk);  // success keeps the last failure
  EXPECT_TRUE(interpreter.ErrorText(0).contains("\"nothing\""));
}

// A device may run the event loop inside a command; a close arriving then must not destroy it
// under its own feet.
TEST_F(InterpreterTest, DeviceClosedWhileItWorksStaysAliveUntilItReturns) {
  bool closedInside = false;
  hook = [&](const mci::Command& c) {
    // The inner close goes to the same device and so runs this hook again; without this test the
    // hook would answer each close with another one.
    if (c.verb != QLatin1String("play")) return;
    QString inner;
    closedInside = interpreter.Send("close m", inner) == mci::kOk;
  };
  ASSERT_EQ(Send("open a.avi alias m"), mci::kOk);
  EXPECT_EQ(Send("play m"), mci::kOk);
  EXPECT_TRUE(closedInside);
  // The device went exactly once, and play still returned its own result although the name was
  // closed in the meantime.
  EXPECT_EQ(log.destroyed, 1);
  EXPECT_EQ(Send("play m"), mci::kDeviceNotOpen);
}

TEST(InterpreterErrors, EveryMalformedCommandGivesItsCode) {
  // One interpreter serves the whole table, because no row succeeds in opening a device. So
  // "sysinfo all name 5" is out of range, and "play MovieFile" stays unopened even after the
  // refused open of that alias.
  mci::Interpreter interpreter;
  const struct {
    const char* text;
    uint32_t code;
  } cases[] = {
      {"", mci::kMissingParameter},
      {"   ", mci::kMissingParameter},
      {"foo bar", mci::kUnknownCommand},
      {"MovieFile play", mci::kUnknownCommand},
      {"play", mci::kNoDeviceName},
      {"open", mci::kNoDeviceName},
      {"play MovieFile", mci::kDeviceNotOpen},
      {"close nothing", mci::kDeviceNotOpen},
      {"open movie.avi alias MovieFile", mci::kUnsupportedFormat},  // no file device installed
      {"open x alias", mci::kMissingParameter},
      {"status \"MovieFile position", mci::kBadParameter},
      {"sysinfo all", mci::kBadParameter},
      {"sysinfo all name x", mci::kBadInteger},
      {"sysinfo all name 5", mci::kOutOfRange},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    QString answer = "stale";
    EXPECT_EQ(interpreter.Send(QString::fromUtf8(c.text), answer), c.code);
    EXPECT_EQ(answer, "");
    EXPECT_TRUE(interpreter.ErrorText(0).startsWith(mci::ErrorText(c.code)));
  }
}

// Any text at all gives 0 or a numbered error with a text, and never brings the interpreter down.
TEST(InterpreterErrors, GarbageNeverCrashes) {
  mci::Interpreter interpreter;
  const QString pieces[] = {"open", "close", "play", "status", "set", "seek", "setaudio", "where",
                            "null", "x", "alias", "type", "style", "wait", "notify", "all", "to",
                            "from", "\"", "\"a b\"", "-", "+", "2147483648", "-1", "0", "end",
                            "start", "position", "length", "mode", "time", "format", "ms", "volume",
                            "left", "\t", "  ", "\n", QString(QChar(0)), "\xc3\xa9", "ﾋﾞﾃﾞｵ"};
  // The fixed seed gives the same commands on each run with the same standard library, so a
  // failing round can be repeated.
  std::mt19937 random(20261220);
  std::uniform_int_distribution<int> count(0, 9), pick(0, static_cast<int>(std::size(pieces)) - 1),
      byte(1, 255);
  for (int round = 0; round < 5000; ++round) {
    QString text;
    const int n = count(random);
    for (int i = 0; i < n; ++i) {
      // Every third round is made of single characters from 1 to 255; the null character comes
      // only from the pieces. In the other rounds a blank follows every second piece, the first
      // included, so "open", "null" and "x" give "open nullx ", which tests words run together as
      // well as separate ones.
      if (round % 3 == 0) text += QChar(byte(random));  // raw characters
      else text += pieces[pick(random)] + (i % 2 ? QString() : QStringLiteral(" "));
    }
    QString answer;
    const uint32_t code = interpreter.Send(text, answer);
    // This relies on the error codes forming one unbroken range from kUnknownCommand to
    // kNoBackend.
    ASSERT_TRUE(code == mci::kOk || (code >= mci::kUnknownCommand && code <= mci::kNoBackend))
        << text.toStdString() << " -> " << code;
    if (code != mci::kOk) {
      ASSERT_FALSE(interpreter.ErrorText(code).startsWith("Unknown error"));
    }
    // Devices stay open for up to 50 rounds, so random commands can also hit open ones and names
    // in use, but they do not pile up over the whole run.
    if (round % 50 == 0) interpreter.CloseAll();
  }
}

TEST(ErrorTexts, EveryCodeHasItsOwnText) {
  QStringList texts;
  // The loop needs a text for each number in the range, so a gap between the codes would fail
  // here, and a code added after kNoBackend would not be covered.
  for (uint32_t code = mci::kUnknownCommand; code <= mci::kNoBackend; ++code) {
    const QString text = mci::ErrorText(code);
    EXPECT_FALSE(text.startsWith("Unknown error")) << code;
    EXPECT_TRUE(text.endsWith('.') || text.endsWith(u'。')) << code;  // a whole sentence, either language
    EXPECT_FALSE(texts.contains(text)) << code;
    texts.append(text);
  }
  // These two numbers lie outside the range, one on either side, and the number itself appears in
  // the text.
  EXPECT_EQ(mci::ErrorText(256), "Unknown error (256).");
  EXPECT_EQ(mci::ErrorText(99999), "Unknown error (99999).");
}

// The null device through the interpreter: a position device without a clock.
class NullDeviceTest : public ::testing::Test {
 protected:
  // No file factory is set in this fixture, so only the built-in null device can be opened. The
  // command is added to the message because a failure is reported at this shared line and not at
  // the caller's.
  QString Ask(const QString& command, uint32_t expected = mci::kOk) {
    QString answer;
    EXPECT_EQ(interpreter.Send(command, answer), expected) << command.toStdString();
    return answer;
  }
  mci::Interpreter interpreter;
};

TEST_F(NullDeviceTest, PositionLengthAndMode) {
  Ask("open null alias MovieFile");
  EXPECT_EQ(Ask("status MovieFile length"), "100");
  EXPECT_EQ(Ask("status MovieFile position"), "0");
  EXPECT_EQ(Ask("status MovieFile mode"), "stopped");
  Ask("seek MovieFile wait to 30");
  EXPECT_EQ(Ask("status moviefile position"), "30");
  Ask("play MovieFile");
  EXPECT_EQ(Ask("status MovieFile mode"), "playing");
  Ask("pause MovieFile");
  EXPECT_EQ(Ask("status MovieFile mode"), "paused");
  Ask("resume MovieFile");
  EXPECT_EQ(Ask("status MovieFile mode"), "playing");
  Ask("stop MovieFile");
  EXPECT_EQ(Ask("status MovieFile mode"), "stopped");
  Ask("seek MovieFile to end");
  // The end is the position equal to the length, 100, and not the last frame before it.
  EXPECT_EQ(Ask("status MovieFile position"), "100");
  Ask("seek MovieFile to start");
  EXPECT_EQ(Ask("status MovieFile position"), "0");
  // With no clock, a play that has a target and waits is at its target when the call returns:
  // first at 20, then, in reverse and without a target, at 0.
  Ask("play MovieFile from 10 to 20 wait");
  EXPECT_EQ(Ask("status MovieFile position"), "20");
  Ask("play MovieFile  reverse wait ");
  EXPECT_EQ(Ask("status MovieFile position"), "0");
  Ask("set MovieFile time format milliseconds");
  // 100 frames make 4000 milliseconds, so a frame lasts 40. The seek to 2000 therefore lands on
  // frame 50, which shows once the format is back to frames.
  EXPECT_EQ(Ask("status MovieFile length"), "4000");
  Ask("seek MovieFile to 2000");
  Ask("set MovieFile time format frames");
  EXPECT_EQ(Ask("status MovieFile position"), "50");
  Ask("close MovieFile");
}

TEST_F(NullDeviceTest, OpenFormsVolumesAndErrors) {
  // With an explicit type the element is not taken for a file, so "clock" opens the null device,
  // here with 300 frames.
  Ask("open clock type null alias n length 300");
  EXPECT_EQ(Ask("status N length"), "300");
  // Each open with the alias m fails and must leave the name free; otherwise the next one would
  // give kAliasInUse in place of its own error.
  Ask("open null alias m length x", mci::kBadInteger);
  // The element is "null length 300", which is no device type, so it counts as a file that nothing
  // here can open.
  Ask("open null length 300", mci::kUnsupportedFormat);  // unquoted: the element runs up to "alias"
  Ask("open null alias m length -3", mci::kBadInteger);
  Ask("open null alias m bogus", mci::kBadParameter);
  EXPECT_EQ(Ask("status n Left volume"), "1000");
  Ask("setaudio n left volume to 250 wait ");
  Ask("setaudio n Right volume to 0");
  EXPECT_EQ(Ask("status n left volume"), "250");
  EXPECT_EQ(Ask("status n right volume"), "0");
  Ask("setaudio n volume to 700");
  EXPECT_EQ(Ask("status n volume"), "700");
  // Volumes run from 0 to 1000, so this is the first value too high.
  Ask("setaudio n left volume to 1001", mci::kOutOfRange);
  Ask("setaudio n left volume to loud", mci::kBadInteger);
  Ask("setaudio n left volume", mci::kMissingParameter);
  // The length is 300 and seeking to the end is allowed, so 301 is the first position refused.
  Ask("seek n to 301", mci::kOutOfRange);
  Ask("seek n to -1", mci::kOutOfRange);
  Ask("seek n to", mci::kMissingParameter);
  Ask("seek n to 1.5", mci::kBadInteger);
  Ask("seek n", mci::kMissingParameter);
  Ask("play n from 400", mci::kOutOfRange);
  Ask("play n sideways", mci::kBadParameter);
  Ask("play n fullscreen", mci::kNoWindow);
  Ask("where n window ", mci::kNoWindow);
  Ask("put n window at 1 2 3 4 wait", mci::kNoWindow);
  Ask("set n time format furlongs", mci::kBadTimeFormat);
  Ask("set n speed 7000");
  EXPECT_EQ(Ask("status n speed"), "7000");
  // The item here is the two words "seek exactly", and "on" is its value.
  Ask("set n seek exactly on");
  Ask("status n colour", mci::kBadParameter);
  Ask("configure n", mci::kUnsupportedFunction);
  // The refused "furlongs" must not have changed the format.
  EXPECT_EQ(Ask("status n time format"), "frames");
}

}  // namespace
