// The command tool, run as a separate program as a person or a script would run it.
#include <QElapsedTimer>
#include <QProcess>
#include <QProcessEnvironment>

#include <gtest/gtest.h>

#include "platform/mci/errors.h"

namespace {

struct ToolRun {
  int exitCode = -1;
  QStringList lines;
};

ToolRun RunTool(const QStringList& args, const QByteArray& input) {
  QProcess tool;
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  env.remove("DISPLAY");  // the tool must find its own way without a display
  env.remove("WAYLAND_DISPLAY");
  env.remove("QT_QPA_PLATFORM");
  env.remove("ORBELLE_MCI_LOG");
  tool.setProcessEnvironment(env);
  tool.start(QStringLiteral(ORBELLE_MCI_TOOL), args);
  EXPECT_TRUE(tool.waitForStarted(10000));
  tool.write(input);
  tool.closeWriteChannel();
  EXPECT_TRUE(tool.waitForFinished(20000));
  ToolRun run;
  run.exitCode = tool.exitStatus() == QProcess::NormalExit ? tool.exitCode() : -1;
  run.lines = QString::fromUtf8(tool.readAllStandardOutput()).split('\n');
  if (!run.lines.isEmpty() && run.lines.last().isEmpty()) run.lines.removeLast();
  return run;
}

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
  const ToolRun run = RunTool({"-c", "open null alias m", "-c", "sleep 300", "-c", "status m mode", "-c", ""},
                              "status m length\n");  // standard input is not read with -c
  EXPECT_GE(clock.elapsed(), 300);
  EXPECT_EQ(run.exitCode, 0);
  ASSERT_EQ(run.lines.size(), 3);
  EXPECT_EQ(run.lines[0], "");
  EXPECT_EQ(run.lines[1], "stopped");
  EXPECT_TRUE(run.lines[2].startsWith(ErrorLine(mci::kMissingParameter)));
}

}  // namespace
