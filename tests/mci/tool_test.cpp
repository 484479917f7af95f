// The command tool, run as a separate program as a person or a script would run it.
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QProcess>
#include <QProcessEnvironment>

#include <gtest/gtest.h>

#include "mci/errors.h"

namespace {

// exitCode stays at -1 unless the tool ended by itself, so a crash can't pass for one of the codes
// the tests expect.
struct ToolRun {
  int exitCode = -1;
  QStringList lines;
};

// Only starts the process; the caller waits for it. The environment has to be in place before
// start(), since a running process no longer picks it up.
void StartTool(QProcess& tool, const QStringList& args) {
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  env.remove("DISPLAY");  // the tool must find its own way without a display
  env.remove("WAYLAND_DISPLAY");
  env.remove("QT_QPA_PLATFORM");
  env.remove("ORBELLE_MCI_LOG");
  tool.setProcessEnvironment(env);
  tool.start(QStringLiteral(ORBELLE_MCI_TOOL), args);
}

// Feeds the tool from inputFile when one is named, and then ignores input; otherwise it writes
// input through the pipe. The tool has finished before this returns, so the caller may delete the
// file afterwards.
ToolRun RunTool(const QStringList& args, const QByteArray& input, const QString& inputFile = QString()) {
  QProcess tool;
  // QProcess applies the redirection at start, so it has to be set first.
  if (!inputFile.isEmpty()) tool.setStandardInputFile(inputFile);
  StartTool(tool, args);
  EXPECT_TRUE(tool.waitForStarted(10000));
  if (inputFile.isEmpty()) {
    tool.write(input);
    // Closing the channel gives the tool its end of input. Without it a tool reading to the end
    // would hang until the 20-second wait fails.
    tool.closeWriteChannel();
  }
  EXPECT_TRUE(tool.waitForFinished(20000));
  ToolRun run;
  run.exitCode = tool.exitStatus() == QProcess::NormalExit ? tool.exitCode() : -1;
  // Empty parts are kept because a command that succeeds without a result answers with an empty
  // line. "\n250\n" splits into "", "250" and "", and only the last, which follows the final line
  // break, is dropped. No output at all gives an empty list.
  run.lines = QString::fromUtf8(tool.readAllStandardOutput()).split('\n');
  if (!run.lines.isEmpty() && run.lines.last().isEmpty()) run.lines.removeLast();
  return run;
}

// Only the beginning of an error line; the tests use startsWith, so further text may follow.
QString ErrorLine(uint32_t code) {
  return QStringLiteral("error %1: %2").arg(code).arg(mci::ErrorText(code));
}

TEST(Tool, TwoBadCommandsGiveTwoNumberedErrors) {
  const ToolRun run = RunTool({}, "close nothing\nfoo bar\n");
  EXPECT_EQ(run.exitCode, 0);
  ASSERT_EQ(run.lines.size(), 2);
  EXPECT_TRUE(run.lines[0].startsWith(ErrorLine(mci::kDeviceNotOpen))) << run.lines[0].toStdString();
  EXPECT_TRUE(run.lines[1].startsWith(ErrorLine(mci::kUnknownCommand))) << run.lines[1].toStdString();
}

TEST(Tool, ScriptFromStandardInputTalksToTheNullDevice) {
  // Nine input lines give seven answers: the blank line and the sleep print nothing. The script
  // also covers a CR LF ending, an alias in the other letter case, and a failed seek that doesn't
  // stop the lines after it.
  const ToolRun run = RunTool({}, "open null alias x length 250\r\n"
                                  "\n"
                                  "status X length\n"
                                  "seek x to 40\n"
                                  "sleep 30\n"
                                  "status x position\n"
                                  "seek x to 999\n"
                                  "close x\n"
                                  "status x mode");  // last line without a line break
  EXPECT_EQ(run.exitCode, 0);
  ASSERT_EQ(run.lines.size(), 7);
  EXPECT_EQ(run.lines[0], "");
  EXPECT_EQ(run.lines[1], "250");
  EXPECT_EQ(run.lines[2], "");
  EXPECT_EQ(run.lines[3], "40");
  EXPECT_TRUE(run.lines[4].startsWith(ErrorLine(mci::kOutOfRange)));
  EXPECT_EQ(run.lines[5], "");
  EXPECT_TRUE(run.lines[6].startsWith(ErrorLine(mci::kDeviceNotOpen)));
}

TEST(Tool, CommandsFromArgumentsAndSleep) {
  QElapsedTimer clock;
  clock.start();
  // The sleep adds no line, and the empty last command is still run and answered with an error.
  // Reading standard input as well would add a fourth line.
  const ToolRun run = RunTool({"-c", "open null alias m", "-c", "sleep 300", "-c", "status m mode", "-c", ""},
                              "status m length\n");  // standard input is not read with -c
  EXPECT_GE(clock.elapsed(), 300);
  EXPECT_EQ(run.exitCode, 0);
  ASSERT_EQ(run.lines.size(), 3);
  EXPECT_EQ(run.lines[0], "");
  EXPECT_EQ(run.lines[1], "stopped");
  EXPECT_TRUE(run.lines[2].startsWith(ErrorLine(mci::kMissingParameter)));
}

// A person types one command at a time: each is answered before the next one arrives.
TEST(Tool, AnswersEachLineAsItArrives) {
  // RunTool closes the input at once, so this test keeps its own process with the channel open.
  QProcess tool;
  StartTool(tool, {});
  ASSERT_TRUE(tool.waitForStarted(10000));
  const QByteArray steps[][2] = {
      {"open null alias x length 77\n", "\n"},
      {"status x length\n", "77\n"},
      {"bogus x\n", "error 257: "},
  };
  for (const auto& step : steps) {
    tool.write(step[0]);
    // An answer may arrive in pieces, so they are collected until the expected text is there or
    // nothing comes for 10 seconds. The error step matches only the start of its line, so it has
    // to come last: the remainder could otherwise land in the next step's output.
    QByteArray out;
    while (!out.contains(step[1]) && tool.waitForReadyRead(10000)) out += tool.readAllStandardOutput();
    EXPECT_TRUE(out.startsWith(step[1])) << step[0].constData() << " -> " << out.constData();
  }
  EXPECT_EQ(tool.state(), QProcess::Running);  // still waiting for input
  tool.closeWriteChannel();
  ASSERT_TRUE(tool.waitForFinished(10000));
  EXPECT_EQ(tool.exitCode(), 0);
}

TEST(Tool, ReadsAFileGivenAsStandardInput) {
  QTemporaryDir dir;
  const QString path = dir.filePath("script.txt");
  QFile file(path);
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  file.write("open x type null alias y\nstatus y mode\nclose y\nclose y\n");
  // Closing flushes the script to disk before the tool opens it.
  file.close();
  const ToolRun run = RunTool({}, QByteArray(), path);
  EXPECT_EQ(run.exitCode, 0);
  ASSERT_EQ(run.lines.size(), 4);
  EXPECT_EQ(run.lines[1], "stopped");
  EXPECT_TRUE(run.lines[3].startsWith(ErrorLine(mci::kDeviceNotOpen)));
}

TEST(Tool, UsageAndBadArguments) {
  const ToolRun help = RunTool({"--help"}, QByteArray());
  EXPECT_EQ(help.exitCode, 0);
  ASSERT_FALSE(help.lines.isEmpty());
  EXPECT_TRUE(help.lines[0].startsWith("usage: orbelle-mci"));
  // Wrong arguments exit with 2, unlike failing commands, which leave the exit code at 0.
  EXPECT_EQ(RunTool({"-c"}, QByteArray()).exitCode, 2);
  EXPECT_EQ(RunTool({"status"}, QByteArray()).exitCode, 2);
}

}  // namespace
