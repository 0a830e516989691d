// SPDX-License-Identifier: MIT
// The options as a user types them: what the run shows on standard output and standard error,
// its exit status, and that an option error leaves the directory exactly as it was.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "support/read_all.h"
#include "support/run_binary.h"
#include "support/temp_dir.h"

namespace torvik::testing {
namespace {

constexpr char kTry[] = "Try 'torvik --help' for more information.\n";

std::string Refusal(const std::string& argument) {
  return "torvik: unknown option '" + argument + "'\n" + kTry;
}

// An option error of one line: "torvik: ", the line, then the pointer to the help.
std::string Error(const std::string& line) { return "torvik: " + line + "\n" + kTry; }

// What standard output must hold.
enum class Shown {
  kNothing,
  kUsage,    // the banner and the usage text, as for the empty command line
  kHelp,     // the help text
  kVersion,  // the version line alone
  kNoLog,    // a run that went on and found no log
};

struct OptionCase {
  std::vector<std::string> arguments;
  Shown shown;
  std::string standard_error;
  int status;
};

// 該当するログファイルがありません after the beep, the end of a run that found no log.
const std::string kNoLogEnd =
    "\x07\x8a\x59\x93\x96\x82\xb7\x82\xe9\x83\x8d\x83\x4f\x83\x74\x83\x40\x83\x43\x83\x8b\x82\xaa"
    "\x82\xa0\x82\xe8\x82\xdc\x82\xb9\x82\xf1\n";
const std::string kNoLogNote = "torvik: no log file matches '9*.LOG'\n";

// Every case runs in a directory holding one unrelated file and no list: nothing may be created
// or changed, whatever is typed.
TEST(OptionsTest, WhatIsTypedDecidesTheRun) {
  const std::string formats = ": csv, json, markdown, html";
  // clang-format off
  const std::vector<OptionCase> cases = {
      // Unknown options, as typed, and the near miss.
      {{"9308*.LOG", "--verbose"}, Shown::kNothing, Refusal("--verbose"), 2},
      {{"/A", "-n"}, Shown::kNothing, Refusal("-n"), 2},
      {{"-x", "--help"}, Shown::kNothing, Refusal("-x"), 2},
      {{" -x"}, Shown::kNothing, Refusal(" -x"), 2},
      {{"-\x1b[2J"}, Shown::kNothing, Refusal("-?[2J"), 2},
      {{"--exprot=csv"}, Shown::kNothing,
       "torvik: unknown option '--exprot=csv'\ntorvik: did you mean '--export'?\n" + std::string(kTry), 2},
      {{"--bogus", "-h"}, Shown::kNothing, Refusal("--bogus"), 2},
      // Values: missing, wrong, and a value where none is taken.
      {{"--export=xml"}, Shown::kNothing, Error("invalid format 'xml' for --export" + formats), 2},
      {{"--export"}, Shown::kNothing, Error("--export needs a format" + formats), 2},
      {{"--history=markdown", "/A"}, Shown::kNothing,
       Error("invalid format 'markdown' for --history: csv, json, html"), 2},
      {{"--export=csv", "--top=0"}, Shown::kNothing, Error("invalid number '0' for --top"), 2},
      {{"--wait=soon", "/A"}, Shown::kNothing, Error("invalid number 'soon' for --wait"), 2},
      {{"/A", "--wait"}, Shown::kNothing, Error("--wait needs a number of seconds"), 2},
      {{"--version=2"}, Shown::kNothing, Error("--version takes no value"), 2},
      // Options that do not fit together or with the words.
      {{"--export=csv", "--history=json", "/A"}, Shown::kNothing,
       Error("--history does not go with --export"), 2},
      {{"--export=csv", "--export=json"}, Shown::kNothing,
       Error("--export can be given only once"), 2},
      {{"--dry-run", "--export=csv"}, Shown::kNothing,
       Error("--dry-run does not go with --export"), 2},
      {{"--history=csv", "-q", "/A"}, Shown::kNothing,
       Error("--quiet does not go with --history"), 2},
      {{"--top=5", "/A"}, Shown::kNothing, Error("--top needs --export or --history"), 2},
      {{"--top=5"}, Shown::kNothing, Error("--top needs --export or --history"), 2},
      {{"--export=CSV", "A.LST", "B.LST"}, Shown::kNothing,
       Error("--export takes one list file name at most"), 2},
      {{"--history=csv", "P", "R", "X"}, Shown::kNothing,
       Error("--history takes a log pattern or /A and one list file name at most"), 2},
      {{"--dry-run", "ZEBO.DAT"}, Shown::kNothing,
       Error("--dry-run does not go with AK data files (.DAT)"), 2},
      {{"--history=csv"}, Shown::kNothing, "torvik: " + kNoLogEnd.substr(1), 1},
      // The first immediate option or error in argument order decides the run.
      {{"-h", "--dry-run", "ZEBO.DAT"}, Shown::kHelp, "", 0},
      {{"--export=csv", "--history=json", "--help"}, Shown::kHelp, "", 0},
      {{"--HELP", "--bogus"}, Shown::kHelp, "", 0},
      {{"X.LOG", "--help"}, Shown::kHelp, "", 0},
      {{"--version"}, Shown::kVersion, "", 0},
      {{"--Version", "-h", "--bogus"}, Shown::kVersion, "", 0},
      {{"--top=0", "--version"}, Shown::kNothing, Error("invalid number '0' for --top"), 2},
      // Without a mode and without words: the usage text; -q leaves standard output empty.
      {{"--dry-run"}, Shown::kUsage, "", 0},
      {{"--wait=0"}, Shown::kUsage, "", 0},
      {{"-q"}, Shown::kNothing, "", 0},
      // Runs that go on: a value as the next argument, words that begin with "-".
      {{"--dry-run", "/A"}, Shown::kNoLog, kNoLogNote, 1},
      {{"--wait", "5", "/A"}, Shown::kNoLog, kNoLogNote, 1},
      {{"-q", "/A"}, Shown::kNothing, kNoLogNote, 1},
      {{"--export", "csv"}, Shown::kNothing, "torvik: TORVIK.LST: File not found\n", 1},
      {{"-a"}, Shown::kNoLog, kNoLogNote, 1},
      {{"X.LOG", "-"}, Shown::kNoLog, "torvik: no log file matches 'X.LOG'\n", 1},
      {{"--", "-X.LOG", "--help"}, Shown::kNoLog, "torvik: no log file matches '-X.LOG'\n", 1},
  };
  // clang-format on
  const std::string usage = SourceFile("tests/e2e/scenarios/usage/transcript");
  const std::string help = SourceFile("tests/e2e/help/en.txt");
  for (const OptionCase& c : cases) {
    SCOPED_TRACE(::testing::PrintToString(c.arguments));
    TempDir dir;
    dir.Write("OTHER.TXT", "x\r\n");
    BinaryRun run;
    run.arguments = c.arguments;
    run.working_directory = dir.path().string();
    const BinaryResult result = RunTorvikBinary(run);
    EXPECT_EQ(result.exit_status, c.status);
    EXPECT_EQ(result.standard_error, c.standard_error);
    const std::string& out = result.standard_output;
    switch (c.shown) {
      case Shown::kNothing: EXPECT_EQ(out, ""); break;
      case Shown::kUsage: EXPECT_EQ(out, usage); break;
      case Shown::kHelp: EXPECT_EQ(out, help); break;
      case Shown::kVersion: EXPECT_EQ(out, "torvik 2.20\n"); break;
      case Shown::kNoLog: EXPECT_TRUE(out.ends_with(kNoLogEnd)) << out; break;
    }
    EXPECT_EQ(dir.List(), std::vector<std::string>{"OTHER.TXT"}) << "a file was created";
    EXPECT_EQ(dir.Read("OTHER.TXT"), "x\r\n");
  }
}

TEST(OptionsTest, AnUnknownOptionIsShownAsTypedInEveryLocale) {
  for (const char* locale : {"C", "C.UTF-8"}) {
    SCOPED_TRACE(locale);
    TempDir dir;
    BinaryRun run;
    run.arguments = {"--\xE3\x82\xA2\x83\x41"};  // ア typed in UTF-8, then in Shift-JIS
    run.working_directory = dir.path().string();
    run.environment["LC_ALL"] = locale;
    const BinaryResult result = RunTorvikBinary(run);
    EXPECT_EQ(result.exit_status, 2);
    EXPECT_EQ(result.standard_error, Refusal("--\xE3\x82\xA2\x83\x41"));
    EXPECT_EQ(result.standard_output, "");
  }
}

}  // namespace
}  // namespace torvik::testing
