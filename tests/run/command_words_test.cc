// SPDX-License-Identifier: MIT
// SplitCommandWords: the run settings taken from the command text, and too many words.
#include "run/command_words.h"

#include <gtest/gtest.h>

#include "failure/failure.h"
#include "support/captured_console.h"

namespace torvik {
namespace {

struct SplitCase {
  const char* name;
  std::string command_text;
  bool automatic;
  std::string log_pattern;
  std::string log_directory;
  std::string list_file_name;
};

void PrintTo(const SplitCase& c, std::ostream* out) { *out << c.name; }

class SplitCommandWordsTest : public ::testing::TestWithParam<SplitCase> {};

TEST_P(SplitCommandWordsTest, GivesTheRunSettings) {
  const SplitCase& c = GetParam();
  const RunSettings settings = SplitCommandWords(c.command_text);
  EXPECT_EQ(settings.automatic, c.automatic);
  EXPECT_EQ(settings.log_pattern, c.log_pattern);
  EXPECT_EQ(settings.log_directory, c.log_directory);
  EXPECT_EQ(settings.list_file_name, c.list_file_name);
}

INSTANTIATE_TEST_SUITE_P(
    Words, SplitCommandWordsTest,
    ::testing::Values(
        SplitCase{"PatternAndList", "A:\\LOG\\9308*.LOG A:\\QV\\RANK.LST", false,
                  "A:\\LOG\\9308*.LOG", "A:\\LOG\\", "A:\\QV\\RANK.LST"},
        SplitCase{"AutomaticAndList", "/A A:\\QV\\RANK.LST", true, "9*.LOG", "",
                  "A:\\QV\\RANK.LST"},
        SplitCase{"DashA", "-A", true, "9*.LOG", "", ""},
        // The word is upper-cased again before the comparison.
        SplitCase{"LowerCaseA", "/a", true, "9*.LOG", "", ""},
        SplitCase{"DriveOnly", "A:*.LOG", false, "A:*.LOG", "A:", ""},
        SplitCase{"NoDirectory", "*.LOG", false, "*.LOG", " ", ""},
        // "/A" after the pattern word switches the pattern, the directory stays.
        SplitCase{"AutomaticAfterThePattern", "A:\\LOG\\*.LOG /A", true, "9*.LOG",
                  "A:\\LOG\\", ""},
        // Two blanks between the pattern word and the list file name do no harm.
        SplitCase{"TwoBlanks", "P  R", false, "P", " ", "R"},
        // A Linux path: "/" separates directories like "\".
        SplitCase{"LinuxPath", "/home/me/logs/9308*.LOG", false, "/home/me/logs/9308*.LOG",
                  "/home/me/logs/", ""},
        SplitCase{"MixedSeparators", "C:\\QV/LOG\\X/9*.LOG L", false, "C:\\QV/LOG\\X/9*.LOG",
                  "C:\\QV/LOG\\X/", "L"},
        // 表 is 0x95 0x5C: its second byte is no "\".
        SplitCase{"KanjiWithBackslashByte", "\x95\x5C*.LOG", false, "\x95\x5C*.LOG", " ", ""},
        SplitCase{"KanjiDirectory", "A:\\\x95\x5C\\\x95\x5C*.LOG", false,
                  "A:\\\x95\x5C\\\x95\x5C*.LOG", "A:\\\x95\x5C\\", ""},
        // A tab is part of a word.
        SplitCase{"TabInAWord", "A\tB C", false, "A\tB", " ", "C"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(SplitCommandWordsTest, OneWordTooManyEndsTheRunWithTheMessage) {
  for (const char* command : {"P R X", "/A R X", "P R  /A"}) {
    testing::CapturedConsole console;
    try {
      SplitCommandWords(command);
      ADD_FAILURE() << command;
    } catch (const RunEnd& end) {
      EXPECT_EQ(end.status(), kUsageError) << command;
    }
    // The beep, then パラメータが多すぎます on a line of its own.
    EXPECT_EQ(console.Transcript(),
              "\x07\x83p\x83\x89\x83\x81\x81[\x83^\x82\xAA\x91\xBD\x82\xB7\x82\xAC\x82\xDC\x82\xB7\n")
        << command;
  }
}

}  // namespace
}  // namespace torvik
