// SPDX-License-Identifier: MIT
// The binary in a real terminal: colours, the hidden cursor, the keyboard.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/pty_run.h"
#include "support/read_all.h"
#include "support/temp_dir.h"

namespace torvik::testing {
namespace {

PtyRun In(const TempDir& dir, std::vector<std::string> arguments = {}) {
  PtyRun run;
  run.arguments = std::move(arguments);
  run.working_directory = dir.path().string();
  return run;
}

TEST(TerminalTest, UsageTextShowsColoursAndGivesTheCursorBack) {
  TempDir dir;
  const PtyResult result = RunTorvikOnPty(In(dir));
  ASSERT_EQ(result.exit_status, 0) << result.output;
  const std::string& out = result.output;
  // The screen is cleared and the cursor hidden before the banner.
  const std::size_t clear = out.find("\x1b[H\x1b[2J");
  const std::size_t hide = out.find("\x1b[?25l");
  const std::size_t version = out.find("\x1b[36mTORVIK.EXE Ver.2.20");
  ASSERT_NE(clear, std::string::npos) << out;
  ASSERT_NE(hide, std::string::npos) << out;
  ASSERT_NE(version, std::string::npos) << out;
  EXPECT_LT(clear, version);
  EXPECT_LT(hide, version);
  EXPECT_NE(out.find("\x1b[39m"), std::string::npos);
  // The labels are yellow (the colour is set once before the empty first line), the text beside
  // them white.
  const std::size_t yellow = out.find("\x1b[33m");
  const std::size_t label = out.find("USAGE:\x1b[39mTORVIK [/A] [TargetFilename] [RankingFilename]");
  ASSERT_NE(yellow, std::string::npos) << out;
  ASSERT_NE(label, std::string::npos) << out;
  EXPECT_LT(yellow, label);
  EXPECT_EQ(out.find("\x1b[", yellow + 1), label + 6) << "no other sequence between";
  // The end: colour reset, cursor shown, and the prompt on a line of its own.
  const std::size_t reset = out.rfind("\x1b[0m");
  const std::size_t show = out.rfind("\x1b[?25h");
  ASSERT_NE(reset, std::string::npos);
  ASSERT_NE(show, std::string::npos);
  EXPECT_GT(show, version);
  EXPECT_EQ(out.substr(out.size() - 1), "\n");
}

// Colour 7, the ordinary text colour of the banner, the progress lines and the list, is the
// terminal's own foreground (SGR 39), never white (37), which is unreadable on a light background.
// The terminal turns each line end into CR LF.
std::string OnTerminal(const std::string& text) {
  std::string shown;
  for (char byte : text) {
    if (byte == '\n') shown += '\r';
    shown += byte;
  }
  return shown;
}

TEST(TerminalTest, HelpVersionAndOptionErrorsAreTheirTextAloneWithoutClearingOrColour) {
  struct TextCase {
    std::vector<std::string> arguments;
    std::string text;
    int status;
  };
  const std::vector<TextCase> cases = {
      {{"--help"}, SourceFile("tests/e2e/help/en.txt"), 0},
      {{"-h", "--dry-run", "ZEBO.DAT"}, SourceFile("tests/e2e/help/en.txt"), 0},
      {{"--version"}, "torvik 2.20\n", 0},
      {{"--bogus", "-h"},
       "torvik: unknown option '--bogus'\nTry 'torvik --help' for more information.\n", 2},
  };
  for (const TextCase& c : cases) {
    SCOPED_TRACE(::testing::PrintToString(c.arguments));
    TempDir dir;
    const PtyResult result = RunTorvikOnPty(In(dir, c.arguments));
    EXPECT_EQ(result.exit_status, c.status);
    EXPECT_EQ(result.output, OnTerminal(c.text));
  }
}

TEST(TerminalTest, OrdinaryTextIsInTheTerminalsOwnForeground) {
  TempDir dir;
  for (const char* name : {"TORVIK.LST", "930816.LOG"}) dir.Write(name, Example(name));
  const PtyResult result = RunTorvikOnPty(In(dir, {"/A"}));
  ASSERT_EQ(result.exit_status, 0) << result.output;
  EXPECT_NE(result.output.find("\x1b[39m"), std::string::npos) << result.output;
  EXPECT_EQ(result.output.find("\x1b[37m"), std::string::npos) << result.output;
  EXPECT_NE(result.output.find("Ver.2.20\x1b[39m   "), std::string::npos) << result.output;
}

// A note on standard error, on the same terminal, stands on a row of its own after what the
// console has shown: here after the whole progress line of the log it is about.
TEST(TerminalTest, ANoteFollowsTheRowsShownSoFar) {
  TempDir dir;
  std::string log = Example("930816.LOG");
  std::erase(log, '\r');
  dir.Write("930816.LOG", log);
  const PtyResult result = RunTorvikOnPty(In(dir, {"*.LOG"}));
  ASSERT_EQ(result.exit_status, 0) << result.output;
  const std::size_t note = result.output.find("torvik: 930816.LOG has LF line ends and no CR");
  ASSERT_NE(note, std::string::npos) << result.output;
  EXPECT_EQ(result.output[note - 1], '\n') << result.output;
  EXPECT_LT(result.output.find("(1/1) 930816.LOG"), note) << result.output;
}

TEST(TerminalTest, NoColorSendsNoColourSequence) {
  TempDir dir;
  PtyRun run = In(dir);
  run.environment["NO_COLOR"] = "1";
  const PtyResult result = RunTorvikOnPty(run);
  ASSERT_EQ(result.exit_status, 0);
  EXPECT_EQ(result.output.find("m\x1b"), std::string::npos);
  for (const char* code : {"\x1b[36m", "\x1b[33m", "\x1b[39m", "\x1b[0m"}) {
    EXPECT_EQ(result.output.find(code), std::string::npos) << code;
  }
  EXPECT_NE(result.output.find("\x1b[?25h"), std::string::npos);
}

// A log long enough that the scan polls the keyboard many times. The keys are typed before the
// tool starts, so they wait for the first poll and the test does not race the scan.
std::string LongLog() {
  std::string log;
  const std::string line(200, 'x');
  while (log.size() < 64 * 1024) log += line + "\r\n";
  return log;
}

TEST(TerminalTest, EscStopsTheScanAndLeavesTheListUnchanged) {
  TempDir dir;
  dir.Write("930816.LOG", LongLog());
  PtyRun run = In(dir, {"*.LOG"});
  run.keys = "\x1b";
  const PtyResult result = RunTorvikOnPty(run);
  ASSERT_EQ(result.exit_status, 1) << result.output;
  EXPECT_FALSE(dir.Exists("TORVIK.LST"));
  EXPECT_NE(result.output.rfind("\x1b[?25h"), std::string::npos);
}

TEST(TerminalTest, ACursorKeyDoesNotStopTheScan) {
  TempDir dir;
  dir.Write("930816.LOG", LongLog());
  PtyRun run = In(dir, {"*.LOG"});
  run.keys = "\x1b[A";
  const PtyResult result = RunTorvikOnPty(run);
  ASSERT_EQ(result.exit_status, 0) << result.output;
  EXPECT_TRUE(dir.Exists("TORVIK.LST"));
}

}  // namespace
}  // namespace torvik::testing
