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

std::string Refusal(const std::string& argument) {
  return "torvik: unknown option '" + argument + "'\nTry 'torvik --help' for more information.\n";
}

// What standard output must hold.
enum class Shown {
  kNothing,
  kUsage,    // the banner and the usage text, as for the empty command line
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

TEST(OptionsTest, WhatIsTypedDecidesTheRun) {
  // clang-format off
  const std::vector<OptionCase> cases = {
      {{"9308*.LOG", "--verbose"}, Shown::kNothing, Refusal("--verbose"), 2},
      {{"/A", "-n"}, Shown::kNothing, Refusal("-n"), 2},
      {{"-x", "--help"}, Shown::kNothing, Refusal("-x"), 2},
      {{" -x"}, Shown::kNothing, Refusal(" -x"), 2},
      {{"-\x1b[2J"}, Shown::kNothing, Refusal("-?[2J"), 2},
      {{"--export=xml"}, Shown::kNothing, Refusal("--export=xml"), 2},
      {{"--dry-run", "/A"}, Shown::kNoLog, "", 1},
      {{"--export=csv"}, Shown::kNothing, "torvik: TORVIK.LST: File not found\n", 1},
      {{"--export=CSV", "A.LST", "B.LST"}, Shown::kNothing,
       "torvik: --export takes one list file name at most\n"
       "Try 'torvik --help' for more information.\n", 2},
      {{"--dry-run", "ZEBO.DAT"}, Shown::kNothing,
       "torvik: --dry-run is for an update run, not for AK data files (PILOT.TXT)\n"
       "Try 'torvik --help' for more information.\n", 2},
      {{"--history=xml", "/A"}, Shown::kNothing, Refusal("--history=xml"), 2},
      {{"--history=csv"}, Shown::kNothing,
       "torvik: --history needs a log pattern or /A\n"
       "Try 'torvik --help' for more information.\n", 2},
      {{"-h"}, Shown::kUsage, "", 0},
      {{"--HELP", "--bogus"}, Shown::kUsage, "", 0},
      {{"X.LOG", "--help"}, Shown::kUsage, "", 0},
      {{"--version"}, Shown::kVersion, "", 0},
      {{"--Version", "-h", "--bogus"}, Shown::kVersion, "", 0},
      // Words that begin with "-".
      {{"-a"}, Shown::kNoLog, "", 1},
      {{"X.LOG", "-"}, Shown::kNoLog, "", 1},
      {{"--", "-X.LOG", "--help"}, Shown::kNoLog, "", 1},
  };
  // clang-format on
  const std::string usage = SourceFile("tests/e2e/scenarios/usage/transcript");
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
      case Shown::kVersion: EXPECT_EQ(out, "TORVIK.EXE Ver.2.20\n"); break;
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
