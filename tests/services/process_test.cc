// SPDX-License-Identifier: MIT
// The command line, the environment, the date, the console mode and the failure report.
#include "services/process.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <regex>
#include <string>
#include <vector>

#include "failure/failure.h"
#include "services/console.h"
#include "support/captured_console.h"
#include "support/temp_dir.h"

namespace torvik {
namespace {

// Each test compares one process service with a fixed expectation, working on values and state it
// sets up itself. Command lines and console settings are checked from tables of cases, while
// environment variables are set for the scope of a test. Failure reports are read back from a
// captured console. Descriptor handling needs a forked child, since closing descriptors 0 to 2 in
// the test process would cut off its own output; the child reports through its exit status.
std::string CommandLineOf(std::vector<std::string> arguments) {
  std::vector<char*> argv;
  std::string program = "torvik";
  argv.push_back(program.data());
  for (std::string& argument : arguments) argv.push_back(argument.data());
  argv.push_back(nullptr);
  return CommandLineFrom(static_cast<int>(argv.size()) - 1, argv.data());
}

struct CommandLineCase {
  std::vector<std::string> arguments;
  std::string command_line;
};

// The bytes are judged after joining: "x\x83" and "a" become x, 83, blank, a. 83 is a lead byte
// and takes the blank as its second byte, so the a stands alone and is upper-cased.
TEST(CommandLineTest, JoinsTrimsAndUpperCases) {
  const std::vector<CommandLineCase> cases = {
      {{}, ""},
      {{"-a", "b.lst"}, "-A B.LST"},
      {{" -a", "b.lst"}, "-A B.LST"},             // leading blanks go
      {{"  ", "/a"}, "/A"},
      {{"p", "r "}, "P R "},                      // trailing blanks stay
      {{"p", "", "r"}, "P  R"},                   // an empty argument still counts
      {{"a:\\log\\9308*.log", "a:\\qv\\rank.lst"}, "A:\\LOG\\9308*.LOG A:\\QV\\RANK.LST"},
      {{"\x83\x61" "a"}, "\x83\x61" "A"},         // a second byte in a-z stays
      {{"\x82\x81\x82\x82"}, "\x82\x81\x82\x82"}, // full-width letters stay
      {{"x\x83", "a"}, "X\x83 A"},                // a lead byte takes the blank after it
      {{"a\x83"}, "A\x83"},                       // a lone lead byte at the end
      {{"zeBo.dat"}, "ZEBO.DAT"},
  };
  for (const CommandLineCase& c : cases) {
    EXPECT_EQ(CommandLineOf(c.arguments), c.command_line)
        << ::testing::PrintToString(c.arguments);
  }
}

TEST(GetEnvTest, MatchesTheNameExactly) {
  testing::ScopedEnv set("TORVIK_TEST_QV", "/home/me/qv");
  // The value holds an equals sign itself, so a lookup has to end the name at the first one.
  testing::ScopedEnv with_equals("TORVIK_TEST_EQ", "a=b");
  testing::ScopedEnv empty("TORVIK_TEST_EMPTY", "");
  EXPECT_EQ(GetEnv("TORVIK_TEST_QV"), "/home/me/qv");
  EXPECT_EQ(GetEnv("torvik_test_qv"), "");  // set only in another letter case
  EXPECT_EQ(GetEnv("TORVIK_TEST_Q"), "");   // a prefix of a name is not the name
  EXPECT_EQ(GetEnv("TORVIK_TEST_EQ"), "a=b");
  EXPECT_EQ(GetEnv("TORVIK_TEST_EMPTY"), "");
  EXPECT_EQ(GetEnv("TORVIK_TEST_UNSET"), "");
}

TEST(GetEnvTest, BadNamesFailWith5) {
  for (const std::string name : {"", " ", "QV 46", "QV=", "=QV", "QV\x81\x40"}) {
    try {
      GetEnv(name);
      // Reached only when GetEnv returns without throwing; it records the name and lets the loop
      // go on to the next.
      ADD_FAILURE() << ::testing::PrintToString(name);
    } catch (const RunFailure& failure) {
      EXPECT_EQ(failure.number(), kIllegalFunctionCall);
      EXPECT_EQ(failure.operation(), "GetEnv");
    }
  }
  EXPECT_EQ(GetEnv("\x83\x41"), "");  // a double-byte name is a name like any other
}

// term, no_color and codeset are null where the surroundings give no value.
struct SettingsCase {
  bool output_is_terminal;
  const char* term;
  const char* no_color;
  const char* codeset;
  ConsoleSettings settings;
};

// Terminal mode needs both a terminal as output and a usable TERM: unset, empty and "dumb" all
// rule it out. Colour is decided by NO_COLOR alone, so it stays true even where terminal is false,
// and an empty NO_COLOR doesn't turn it off.
TEST(ConsoleSettingsTest, ChosenFromTheSurroundings) {
  const std::vector<SettingsCase> cases = {
      {true, "xterm", nullptr, "UTF-8", {.terminal = true, .utf8 = true, .colour = true}},
      {true, "xterm", nullptr, "ANSI_X3.4-1968",
       {.terminal = true, .utf8 = false, .colour = true}},
      {false, "xterm", nullptr, "UTF-8", {.terminal = false, .utf8 = true, .colour = true}},
      {true, nullptr, nullptr, "UTF-8", {.terminal = false, .utf8 = true, .colour = true}},
      {true, "", nullptr, "UTF-8", {.terminal = false, .utf8 = true, .colour = true}},
      {true, "dumb", nullptr, "UTF-8", {.terminal = false, .utf8 = true, .colour = true}},
      {true, "xterm", "1", "UTF-8", {.terminal = true, .utf8 = true, .colour = false}},
      {true, "xterm", "", "UTF-8", {.terminal = true, .utf8 = true, .colour = true}},
      {true, "xterm", nullptr, "SHIFT_JIS", {.terminal = true, .utf8 = false, .colour = true}},
  };
  for (size_t i = 0; i < cases.size(); ++i) {
    const SettingsCase& c = cases[i];
    const ConsoleSettings settings =
        ConsoleSettingsFor(c.output_is_terminal, c.term, c.no_color, c.codeset);
    EXPECT_EQ(settings.terminal, c.settings.terminal) << i;
    EXPECT_EQ(settings.utf8, c.settings.utf8) << i;
    EXPECT_EQ(settings.colour, c.settings.colour) << i;
  }
}

TEST(SystemDateTest, IsTodaysLocalDate) {
  // The clock is read on both sides of the call because midnight may pass in between: with
  // 23:59:59 before and 00:00:00 after, either day is a right answer.
  const std::time_t before = std::time(nullptr);
  const std::string date = SystemDate();
  const std::time_t after = std::time(nullptr);
  ASSERT_TRUE(std::regex_match(date, std::regex("[0-9]{4}-[0-9]{2}-[0-9]{2}"))) << date;
  std::vector<std::string> possible;
  for (std::time_t moment : {before, after}) {
    char text[16];
    std::tm local{};
    localtime_r(&moment, &local);
    std::strftime(text, sizeof text, "%Y-%m-%d", &local);
    possible.emplace_back(text);
  }
  EXPECT_TRUE(date == possible[0] || date == possible[1]) << date;
}

TEST(ReportFailureTest, ShowsALineEndAndTheReportLine) {
  testing::CapturedConsole console;
  // Leaves a row open, so the report has to end it before its own text.
  PrintText("(1/1) 930815.LOG", kNoLineEnd);
  ReportFailure(RunFailure(kFileNotFound, "OpenInput", "A:\\QV\\RANK.LST"));
  EXPECT_EQ(console.Transcript(),
            "(1/1) 930815.LOG\n"
            "File not found in module TORVIK   at OpenInput A:\\QV\\RANK.LST\n");
}

TEST(ReportFailureTest, ControlBytesOfAFileNameAreNotShownRaw) {
  testing::CapturedConsole console;
  ReportFailure(RunFailure(kFileNotFound, "OpenInput", "A\x1b[2JB"));
  // Only the ESC byte becomes a question mark; the rest of the sequence stays as plain text. The
  // line end comes first even though no row was open.
  EXPECT_EQ(console.Transcript(), "\nFile not found in module TORVIK   at OpenInput A?[2JB\n");
}

// StartProcess in a child whose standard descriptors are closed: they are opened on /dev/null,
// and files opened later do not take their place.
TEST(StartProcessTest, ClosedStandardDescriptorsAreOpenedOnDevNull) {
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  // The child leaves through _exit on every path, so it never returns into the test runner it was
  // forked from. Its status tells which check failed: 3, 4, or 10 plus the descriptor.
  if (child == 0) {
    close(0);
    close(1);
    close(2);
    char program[] = "torvik";
    char* argv[] = {program, nullptr};
    StartProcess(1, argv);
    struct stat null_device {};
    if (stat("/dev/null", &null_device) != 0) _exit(3);
    for (int fd = 0; fd <= 2; ++fd) {
      struct stat opened {};
      // fstat fails on a descriptor still closed; st_rdev identifies the device itself, however it
      // was opened.
      if (fstat(fd, &opened) != 0 || opened.st_rdev != null_device.st_rdev) _exit(10 + fd);
    }
    // open gives the lowest free descriptor, so a result above 2 shows that 0 to 2 are taken. A
    // failed open, -1, is caught by the same test.
    const int next = open("/dev/null", O_RDONLY);
    if (next <= 2) _exit(4);
    PrintText("into /dev/null", kLineEnd);
    FinishProcess();
    _exit(0);
  }
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  EXPECT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0);
}

}  // namespace
}  // namespace torvik
