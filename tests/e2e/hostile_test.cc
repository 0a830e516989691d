// SPDX-License-Identifier: MIT
// The binary on hostile input: binary garbage, huge files without a line end, the longest lines,
// NUL and Ctrl-Z bytes in odd places, random list and data files, a huge formula, odd log names.
// Every run must end by one of the ways a run may end (exit status 0, 1 for an own stop before the
// job was done, or 255), never by a crash or a hang, and the list file must stay as it was unless
// the run completed.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "support/ranking_rows.h"
#include "support/read_all.h"
#include "support/run_binary.h"
#include "support/temp_dir.h"
#include "support/text_lines.h"

namespace torvik::testing {
namespace {

using namespace std::chrono_literals;

// ランキング元データの異常です
const std::string kListFault =
    "\x83\x89\x83\x93\x83\x4c\x83\x93\x83\x4f\x8c\xb3\x83\x66\x81\x5b\x83\x5e\x82\xcc\x88\xd9"
    "\x8f\xed\x82\xc5\x82\xb7";
// 該当するログファイルがありません
const std::string kNoLogFile =
    "\x8a\x59\x93\x96\x82\xb7\x82\xe9\x83\x8d\x83\x4f\x83\x74\x83\x40\x83\x43\x83\x8b\x82\xaa"
    "\x82\xa0\x82\xe8\x82\xdc\x82\xb9\x82\xf1";
// エラー（賞金首計算式） スタックオーバーフロー
const std::string kStackOverflow =
    "\x83\x47\x83\x89\x81\x5b\x81\x69\x8f\xdc\x8b\xe0\x8e\xf1\x8c\x76\x8e\x5a\x8e\xae\x81\x6a"
    "\x20\x83\x58\x83\x5e\x83\x62\x83\x4e\x83\x49\x81\x5b\x83\x6f\x81\x5b\x83\x74\x83\x8d\x81\x5b";
// Joins the text of a run-time error to the place it came from, as in "Out of string space in
// module TORVIK   at ReadLine 930816.LOG". The run of spaces belongs to the text that is compared.
const std::string kReportHead = " in module TORVIK   at ";
// The last line a completed update run shows: the version line of the list, then the empty line.
const std::string kListEnd = kVersionLine + "\n\n";
// The limit of 64 MiB lies below the 100 MiB of the huge files, so a run that loads such a file
// whole goes over it.
constexpr long kMemoryLimitKiB = 64 * 1024;

// The C++ standard fixes the sequence of mt19937, so a seed gives the same bytes with any library
// and a failing case can be repeated. An empty alphabet stands for all 256 byte values; otherwise
// the remainder picks a character, which is slightly uneven but needs no distribution class, whose
// results differ between libraries.
std::string RandomBytes(uint32_t seed, std::size_t size, std::string_view alphabet = {}) {
  std::mt19937 random(seed);
  std::string bytes(size, '\0');
  for (char& byte : bytes) {
    const uint32_t value = random();
    byte = alphabet.empty() ? static_cast<char>(value & 0xFF) : alphabet[value % alphabet.size()];
  }
  return bytes;
}

// The text is taken by value, so the caller's string stays as it was. Nested calls count in the
// text already lengthened: with two bytes put in at 30, a following insertion at 60 lands before
// byte 58 of the original. An offset beyond the end throws.
std::string WithInserted(std::string text, std::size_t at, std::string_view bytes) {
  return text.insert(at, bytes);
}

// An empty part is found at offset 0, so a case whose shown text is "" accepts any transcript.
bool Holds(const std::string& text, const std::string& part) {
  return text.find(part) != std::string::npos;
}

// Exit status 0 alone is not enough: the transcript must also end with the last line of the list.
// The size is compared first because the subtraction is unsigned; for a shorter transcript it
// would wrap round and compare would throw.
bool Completed(const BinaryResult& result) {
  const std::string& out = result.standard_output;
  return result.exit_status == 0 && out.size() >= kListEnd.size() &&
         out.compare(out.size() - kListEnd.size(), kListEnd.size(), kListEnd) == 0;
}

// The run ended as a run may end; the list is unchanged unless the run completed.
void ExpectSoundEnd(const BinaryResult& result, const std::string& list_before,
                    const std::string& list_after) {
  // These checks do not end the test when they fail, so the caller's own checks still run and add
  // their output. Status 2 is not accepted below, as the runs here use valid arguments.
  EXPECT_FALSE(result.timed_out) << "the run hung";
  EXPECT_TRUE(result.exit_status == 0 || result.exit_status == 1 || result.exit_status == 255)
      << "exit status " << result.exit_status << "\n"
      << result.standard_error;
  // The condition is Completed, not the exit status, so a run that returned 0 without showing the
  // whole list is held to an unchanged list too.
  if (!Completed(result)) {
    EXPECT_EQ(list_after, list_before) << "the list changed";
  }
  // Standard output is a file: a run that did not do its job says why in one line, and only then.
  if (result.exit_status == 0) {
    EXPECT_EQ(result.standard_error, "");
  } else {
    const std::string& note = result.standard_error;
    // Exactly one line is meant: the first line end must also be the last byte. An empty note
    // fails at starts_with, before size() - 1 could wrap round.
    EXPECT_TRUE(note.starts_with("torvik: ") && note.ends_with("\n") &&
                note.find('\n') == note.size() - 1)
        << note;
  }
}

// Logs the scan meets, each next to the example list dated 1993-08-15, in automatic mode.
struct LogCase {
  std::string name;
  std::string log;
  // With 0 expected the test also wants the complete transcript; with 255 it relies on
  // ExpectSoundEnd to compare the list with its old bytes.
  int status;
  std::vector<std::string> merged;      // pilots the new list holds
  std::vector<std::string> not_merged;  // pilots it does not hold
  std::string shown;                    // a part of the transcript
};

void PrintTo(const LogCase& c, std::ostream* out) { *out << c.name; }

// The cases come in pairs around a rule. A line of 32767 bytes is read and the row after it
// merged, while one byte more ends the run with 255. A lone CR ends a line, but LF followed by CR
// does not, so those two rows become one line and neither is merged; a NUL between LF and CR lets
// the CR end the line again. Ctrl-Z ends the file, so a row before it counts and a row after it
// does not.
std::vector<LogCase> LogCases() {
  // The rows carry no line end, so that a case can choose its own: CR LF, a lone CR, or LF CR.
  const std::string p1 = RowOf("OWNER", "PILOT-ONE", 5, 4, 1, 3000),
                    p2 = RowOf("OWNER", "PILOT-TWO", 5, 4, 1, 3000);
  // Built with a count because a literal "\0" turned into a string through a char pointer would be
  // empty.
  const std::string nul = std::string(1, '\0');
  const std::string too_long = "\nOut of string space" + kReportHead + "ReadLine 930816.LOG\n";
  // clang-format off
  return {
      {"binary_garbage", RandomBytes(1, 64 * 1024), 0, {}, {}, ""},
      {"garbage_then_rows", RandomBytes(2, 8 * 1024, "ab|\r\n ") + "\r\n" + p1 + "\r\n", 0,
       {"PILOT-ONE"}, {}, ""},
      {"nul_bytes_inside_a_row",
       nul + WithInserted(WithInserted(p1, 30, nul + nul), 60, nul) + nul + "\r\n", 0,
       {"PILOT-ONE"}, {}, ""},
      {"nul_between_lf_and_cr", "abc\n" + nul + "\r" + p1 + "\r\n", 0, {"PILOT-ONE"}, {}, ""},
      {"ctrl_z_in_the_middle", p1 + "\r\nab\x1A" + p2 + "\r\n", 0,
       {"PILOT-ONE"}, {"PILOT-TWO"}, ""},
      {"ctrl_z_first", "\x1A" + p1 + "\r\n", 0, {}, {"PILOT-ONE"}, "(   0/   0KB)"},
      {"lf_cr_joins_two_rows", p1 + "\n\r" + p2 + "\r\n", 0, {}, {"PILOT-ONE", "PILOT-TWO"}, ""},
      {"lone_cr_line_ends", p1 + "\r" + p2 + "\r", 0, {"PILOT-ONE", "PILOT-TWO"}, {}, ""},
      {"control_bytes_in_names", RowOf("OWNER", "P\x1B[2J\x07\x81", 5, 4, 1, 3000) + "\r\n", 0,
       {"P\x1B[2J\x07\x81"}, {}, "P?[2J?\x81"},
      {"line_of_32767_bytes", std::string(32767, 'x') + "\r\n" + p1 + "\r\n", 0,
       {"PILOT-ONE"}, {}, ""},
      {"line_of_32768_bytes", std::string(32768, 'x') + "\r\n" + p1 + "\r\n", 255,
       {}, {}, too_long},
      {"row_of_32767_bytes", "|" + std::string(32766, '-') + "\r\n" + p1 + "\r\n", 0,
       {"PILOT-ONE"}, {}, ""},
  };
  // clang-format on
}

class HostileLog : public ::testing::TestWithParam<LogCase> {};

TEST_P(HostileLog, EndsSoundlyAndMergesWhatTheRulesSay) {
  const LogCase& c = GetParam();
  TempDir dir;
  // The old list is kept in memory because a completed run replaces the file.
  const std::string old_list = Example("TORVIK.LST");
  dir.Write("TORVIK.LST", old_list);
  dir.Write("930816.LOG", c.log);
  const BinaryResult result = RunIn(dir, {"/A"});
  const std::string new_list = dir.Read("TORVIK.LST");
  ExpectSoundEnd(result, old_list, new_list);
  EXPECT_EQ(result.exit_status, c.status) << result.standard_output;
  // For an update run, 0 without the closing version line would mean that the list was not shown
  // to its end.
  if (c.status == 0) {
    EXPECT_TRUE(Completed(result)) << result.standard_output;
  }
  for (const std::string& pilot : c.merged) EXPECT_TRUE(Holds(new_list, pilot)) << pilot;
  for (const std::string& pilot : c.not_merged) EXPECT_FALSE(Holds(new_list, pilot)) << pilot;
  EXPECT_TRUE(Holds(result.standard_output, c.shown)) << result.standard_output;
  // Holds for the whole table: ESC bytes from a log, in garbage or in a pilot's name, must not
  // reach the transcript, where a terminal would obey them. The new list keeps the name's bytes as
  // they are; the transcript shows "?" for ESC and BEL.
  EXPECT_EQ(result.standard_output.find('\x1B'), std::string::npos);
}

// GoogleTest builds the test name from this string, so case names must be unique and made of
// letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(Logs, HostileLog, ::testing::ValuesIn(LogCases()),
                         [](const auto& info) { return info.param.name; });

// A file of 100 MiB in lines ending in LF alone (no CR), written piece by piece so that the test
// itself stays small.
void WriteHugeFileWithoutCr(const std::string& path) {
  // 79 characters and the LF make a line of 80 bytes.
  std::string line(79, 'x');
  line += '\n';
  std::string block;
  while (block.size() < (1 << 20)) block += line;
  // 80 does not divide 1 MiB: 13108 lines give 1048640 bytes, and the cut takes 64 off. The last
  // 16 bytes of a block therefore run on into the next block's first line, which does no harm,
  // since LF alone is not meant to end a line for the tool.
  block.resize(1 << 20);
  std::ofstream out(path, std::ios::binary);
  for (int i = 0; i < 100; ++i) out.write(block.data(), static_cast<std::streamsize>(block.size()));
}

// Stands in for the bytes of a list that may be 100 MiB long. A replacement by another file shows
// in the inode, and a rewrite in place in the size or the modification time.
struct FileIdentity {
  ino_t inode = 0;
  off_t size = 0;
  int64_t modified_ns = 0;
  bool operator==(const FileIdentity&) const = default;
};

FileIdentity IdentityOf(const std::string& path) {
  struct stat info {};
  // A file that is missing gives all zeros, so a list that vanished during the run differs from
  // the one recorded before it.
  if (stat(path.c_str(), &info) != 0) return {};
  // The seconds are widened to 64 bits before the multiplication, so the product is not computed
  // in a narrower type.
  return {info.st_ino, info.st_size,
          static_cast<int64_t>(info.st_mtim.tv_sec) * 1000000000 + info.st_mtim.tv_nsec};
}

struct HugeCase {
  std::string name;
  std::string file;  // the huge file
  std::vector<std::string> arguments;
  // The same line limit ends the run in two ways: 255 when a log or a data file breaks it, 1 when
  // the list does, because a list that cannot be read whole is an own stop.
  int status;
  std::string shown;
};

void PrintTo(const HugeCase& c, std::ostream* out) { *out << c.name; }

class HugeFile : public ::testing::TestWithParam<HugeCase> {};

TEST_P(HugeFile, FailsAtTheLineLimitWithBoundedMemory) {
  const HugeCase& c = GetParam();
  TempDir dir;
  // The examples fill the places the huge file does not take, so the huge file is the one unusual
  // input of the run.
  if (c.file != "TORVIK.LST") dir.Write("TORVIK.LST", Example("TORVIK.LST"));
  if (c.file != "930816.LOG") dir.Write("930816.LOG", Example("930816.LOG"));
  WriteHugeFileWithoutCr(dir.File(c.file));
  // Taken after all files are written and before the run; any later write by the test would itself
  // look like a change.
  const FileIdentity list_before = IdentityOf(dir.File("TORVIK.LST"));
  const BinaryResult result = RunIn(dir, c.arguments);
  EXPECT_FALSE(result.timed_out);
  EXPECT_EQ(result.exit_status, c.status) << result.standard_output;
  EXPECT_TRUE(Holds(result.standard_output, c.shown)) << result.standard_output;
  // A peak of 0 would mean that nothing was measured, and would pass the upper limit unnoticed.
  EXPECT_GT(result.peak_memory_kib, 0);
  EXPECT_LT(result.peak_memory_kib, kMemoryLimitKiB);
  EXPECT_EQ(IdentityOf(dir.File("TORVIK.LST")), list_before) << "the list changed";
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(OneHundredMiB, HugeFile, ::testing::Values(
    HugeCase{"log", "930816.LOG", {"/A"}, 255,
             "\nOut of string space" + kReportHead + "ReadLine 930816.LOG\n"},
    HugeCase{"list", "TORVIK.LST", {"/A"}, 1,
             "\x07" + kListFault + "\nOut of string space: TORVIK.LST line 1\n"},
    HugeCase{"data_file", "HUGE.DAT", {"HUGE.DAT"}, 255, "\nOut of string space" + kReportHead}),
    [](const auto& info) { return info.param.name; });
// clang-format on

// List files with odd lines, next to a log of one new pilot, in automatic mode.
struct ListCase {
  std::string name;
  std::string list;
  // Decides both the exit status, 0 or 1, and whether the new pilot must be in the list
  // afterwards.
  bool completes;
  std::string shown;  // a part of the transcript
};

void PrintTo(const ListCase& c, std::ostream* out) { *out << c.name; }

std::string WithoutCr(std::string text) {
  std::erase(text, '\r');
  return text;
}

std::vector<ListCase> ListCases() {
  const std::string list = Example("TORVIK.LST");
  // This is the offset of the text "Ver." itself, and the cases insert their bytes relative to it.
  const std::size_t date_line = list.find("Ver.");
  // The inner search finds the first separator after the date; the + 1 moves the outer search past
  // the start of that match, or it would find the same place again.
  const std::size_t second_separator = list.find("+---+", list.find("+---+", date_line) + 1);
  // The rows begin after the CR LF that closes the second separator, the 2 being the length of
  // that line end.
  const std::size_t rows = list.find("\r\n", second_separator) + 2;
  // Two line ends on from the first row, so a Ctrl-Z put here leaves two whole rows before it.
  const std::size_t third_row = list.find("\r\n", list.find("\r\n", rows) + 2) + 2;
  const std::string stop = "\x07" + kListFault + "\n";
  const std::string nul(1, '\0');
  // Where the odd byte stands decides the outcome. Ctrl-Z at the very start makes an empty list
  // and among the rows a shorter one, and both complete; before the date or the second separator
  // it cuts off a part the reader needs, and the run stops. A row line of 32767 bytes is within
  // the line limit but stops the run all the same, unlike a line of that length before the title.
  return {
      {"line_of_32767_bytes_first", std::string(32767, 't') + "\r\n" + list, true, ""},
      {"line_of_32768_bytes_first", std::string(32768, 't') + "\r\n" + list, false,
       stop + "Out of string space: TORVIK.LST line 1\n"},
      {"row_line_of_32767_bytes",
       list.substr(0, rows) + "|" + std::string(32766, ' ') + "\r\n" + list.substr(rows), false,
       stop},
      {"nul_in_the_date_line", WithInserted(list, date_line + 6, nul), true, ""},
      {"nul_in_a_row", WithInserted(list, rows + 8, nul + nul), true, ""},
      {"ctrl_z_first", "\x1A" + list, true, ""},
      {"ctrl_z_before_the_date_line", list.substr(0, date_line) + "\x1A" + list.substr(date_line),
       false, stop + "Input past end of file: TORVIK.LST line 3\n"},
      {"ctrl_z_before_the_second_separator",
       list.substr(0, second_separator) + "\x1A" + list.substr(second_separator), false,
       stop + "Input past end of file: TORVIK.LST line 6\n"},
      {"ctrl_z_among_the_rows", list.substr(0, third_row) + "\x1A" + list.substr(third_row), true,
       ""},
      {"lf_line_ends", WithoutCr(list), false,
       stop + "Input past end of file: TORVIK.LST line 2\n"},
  };
}

class HostileList : public ::testing::TestWithParam<ListCase> {};

TEST_P(HostileList, IsReadWholeOrLeftAsItWas) {
  const ListCase& c = GetParam();
  TempDir dir;
  dir.Write("TORVIK.LST", c.list);
  dir.Write("930816.LOG", RowOf("OWNER", "PILOT-ONE", 5, 4, 1, 3000) + "\r\n");
  const BinaryResult result = RunIn(dir, {"/A"});
  const std::string new_list = dir.Read("TORVIK.LST");
  ExpectSoundEnd(result, c.list, new_list);
  // An unreadable list ends with 1 even when the cause is "Out of string space", which ends the
  // run with 255 when it comes from a log.
  EXPECT_EQ(result.exit_status, c.completes ? 0 : 1);
  EXPECT_EQ(Completed(result), c.completes) << result.standard_output;
  EXPECT_TRUE(Holds(result.standard_output, c.shown)) << result.standard_output;
  if (c.completes) {
    EXPECT_TRUE(Holds(new_list, "PILOT-ONE"));
  }
}

INSTANTIATE_TEST_SUITE_P(Lists, HostileList, ::testing::ValuesIn(ListCases()),
                         [](const auto& info) { return info.param.name; });

TEST(RandomList, StopsWithTheListUnchanged) {
  for (const uint32_t seed : {1u, 2u, 3u, 4u}) {
    for (const std::size_t size : {100u, 4096u, 65536u, 300000u}) {
      // Names the seed and size in a failure message, which is enough to build the same list
      // again.
      SCOPED_TRACE("seed " + std::to_string(seed) + " size " + std::to_string(size));
      TempDir dir;
      std::string list = RandomBytes(seed, size);
      // Such a list would let the run complete, against the status 1 expected below. A Ctrl-Z
      // further on needs no such care, as garbage stands before it.
      if (list[0] == '\x1A') list[0] = 'x';  // a first end mark makes an empty list
      dir.Write("TORVIK.LST", list);
      dir.Write("930816.LOG", Example("930816.LOG"));
      const BinaryResult result = RunIn(dir, {"/A"});
      ExpectSoundEnd(result, list, dir.Read("TORVIK.LST"));
      EXPECT_EQ(result.exit_status, 1);
      // Just the heading of the fault is compared; the reason and line number that follow depend
      // on the random bytes.
      EXPECT_TRUE(Holds(result.standard_output, "\x07" + kListFault + "\n"));
    }
  }
}

TEST(RandomDataFile, EndsWithARowOrAReport) {
  // The empty alphabet gives all byte values. The other two are limited to characters of numeric
  // fields, so that more of the input gets past the first conversion and reaches later steps.
  const std::string alphabets[] = {"", "0123456789,- \"\r\n", "12,\r\n"};
  for (const std::string& alphabet : alphabets) {
    for (const uint32_t seed : {1u, 2u, 3u}) {
      SCOPED_TRACE("seed " + std::to_string(seed) + " alphabet [" + alphabet + "]");
      TempDir dir;
      dir.Write("RANDOM.DAT", RandomBytes(seed, 8192, alphabet));
      const BinaryResult result = RunIn(dir, {"RANDOM.DAT"});
      EXPECT_FALSE(result.timed_out);
      const std::string pilot_txt = dir.Read("PILOT.TXT");
      // Random fields may happen to form usable data, so both ends are accepted, but each with its
      // own result: a report and no row, or status 0 and one well-formed row.
      if (result.exit_status == 255) {
        EXPECT_TRUE(Holds(result.standard_output, kReportHead)) << result.standard_output;
        EXPECT_EQ(pilot_txt, "");
      } else {
        EXPECT_EQ(result.exit_status, 0);
        // Fatal on purpose, because substr(75) throws on a text shorter than that. In a row of 78
        // bytes, offset 75 leaves the closing bar, CR and LF.
        ASSERT_EQ(pilot_txt.size(), 78u) << pilot_txt;
        EXPECT_EQ(pilot_txt.substr(0, 5), "|   |");
        EXPECT_EQ(pilot_txt.substr(75), "|\r\n");
      }
    }
  }
}

// Formulas of about 30,000 bytes from KANKYOU.DTF, next to the example list and a log.
struct FormulaCase {
  std::string name;
  std::string formula;
  bool completes;
  std::string shown;
};

TEST(HugeFormula, EndsWithAMessageOrAResult) {
  // "pushes" puts 15000 values on the stack with no operator to take them off. "sums" holds two
  // values at most and gives 1 + 7499 = 7500, the bounty looked for in the list.
  // "sums_beyond_16_bits" reaches 9999 * 4286 = 42855714, far above 32767, and the overflow is
  // reported at the first row of the list.
  const FormulaCase cases[] = {
      {"pushes", Repeat("1 ", 15000), false, "\x07" + kStackOverflow + "\n"},
      {"sums", "1" + Repeat(" 1 +", 7499), true, "|7500|"},
      {"sums_beyond_16_bits", "9999" + Repeat(" 9999 +", 4285), false,
       "\x07" + kListFault + "\nOverflow: TORVIK.LST line 7\n"},
  };
  for (const FormulaCase& c : cases) {
    SCOPED_TRACE(c.name);
    // Keeps the cases near 30,000 bytes when they are edited; they are 30000, 29997 and 29999
    // bytes long now.
    ASSERT_GE(c.formula.size(), 29990u);
    TempDir dir;
    const std::string old_list = Example("TORVIK.LST");
    dir.Write("TORVIK.LST", old_list);
    dir.Write("930816.LOG", Example("930816.LOG"));
    dir.Write("KANKYOU.DTF", c.formula + "\r\n");
    const BinaryResult result = RunIn(dir, {"/A"});
    ExpectSoundEnd(result, old_list, dir.Read("TORVIK.LST"));
    EXPECT_EQ(result.exit_status, c.completes ? 0 : 1);
    EXPECT_EQ(Completed(result), c.completes);
    // A result is looked for in the new list, a message in the transcript.
    EXPECT_TRUE(Holds(c.completes ? dir.Read("TORVIK.LST") : result.standard_output, c.shown));
  }
}

// Entries of the working directory that look like logs, and what the selection makes of them.
struct NameCase {
  std::string name;
  std::vector<std::string> directories;
  std::vector<std::string> logs;
  std::vector<std::string> arguments;
  // Also says whether the log is merged, since each completing case has one log that is taken.
  bool completes;
  std::string shown;
};

// The number 99999999999 does not fit in 32 bits. Automatic mode passes such a log over and finds
// nothing to do, while the pattern 9*.LOG still selects it by name. A directory with a log's name
// is not selected in either directory case, whether or not a real log stands beside it.
TEST(LogNames, OnlyRegularFilesAreSelectedAndHugeNumbersCountAsZero) {
  // clang-format off
  const NameCase cases[] = {
      {"directory_beside_a_log", {"930817.LOG"}, {"930816.LOG"}, {"/A"}, true, "Ver.1993-08-16"},
      {"directory_alone", {"930817.LOG"}, {}, {"/A"}, false, "\x07" + kNoLogFile + "\n"},
      {"number_beyond_32_bits_automatic", {}, {"99999999999.LOG"}, {"/A"}, false,
       "\x07" + kNoLogFile + "\n"},
      {"number_beyond_32_bits_pattern", {}, {"99999999999.LOG"}, {"9*.LOG"}, true,
       "99999999999.\xA5\xA5\xA5\xA5\xA5\xA5("},
  };
  // clang-format on
  for (const NameCase& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir dir;
    const std::string old_list = Example("TORVIK.LST");
    dir.Write("TORVIK.LST", old_list);
    for (const std::string& name : c.directories) {
      std::filesystem::create_directory(dir.path() / name);
    }
    // The logs hold one pilot the example list must not contain already; otherwise the last check
    // could not tell a merged log from an ignored one.
    for (const std::string& name : c.logs)
      dir.Write(name, RowOf("OWNER", "PILOT-ONE", 5, 4, 1, 3000) + "\r\n");
    const BinaryResult result = RunIn(dir, c.arguments);
    const std::string new_list = dir.Read("TORVIK.LST");
    ExpectSoundEnd(result, old_list, new_list);
    EXPECT_EQ(result.exit_status, c.completes ? 0 : 1);
    EXPECT_EQ(Completed(result), c.completes) << result.standard_output;
    EXPECT_TRUE(Holds(result.standard_output, c.shown)) << result.standard_output;
    EXPECT_EQ(Holds(new_list, "PILOT-ONE"), c.completes);
  }
}

// Entries that are not regular files, where the tool opens a file by its name: a FIFO without a
// writer would block the open for ever, a device without an end would be read for ever. They
// must be refused like a directory ("Path/File access error"), never wait or spin.
TEST(NonRegularInput, FifoAsTheListIsRefusedNotWaitedFor) {
  TempDir dir;
  dir.Write("930816.LOG", Example("930816.LOG"));
  // Fatal, because without the FIFO the run would meet a missing list and the test would check
  // something else.
  ASSERT_EQ(mkfifo(dir.File("TORVIK.LST").c_str(), 0644), 0);
  BinaryRun run;
  run.arguments = {"/A"};
  run.working_directory = dir.path().string();
  // A run that blocks is given up after ten seconds and reported by timed_out, so the test itself
  // does not hang.
  run.timeout = 10s;
  const BinaryResult result = RunTorvikBinary(run);
  ASSERT_FALSE(result.timed_out) << "the run waits for a writer of the FIFO";
  EXPECT_EQ(result.exit_status, 1);
  EXPECT_TRUE(
      Holds(result.standard_output, "\x07" + kListFault + "\nPath/File access error: TORVIK.LST\n"))
      << result.standard_output;
  // Checks the type instead of reading the file: opening a FIFO without a writer would block the
  // test. It also shows that no new list was put in its place.
  EXPECT_TRUE(std::filesystem::is_fifo(dir.File("TORVIK.LST")));
}

TEST(NonRegularInput, EndlessDeviceAsADataFileIsRefusedNotReadForEver) {
  TempDir dir;
  dir.Write("ZEBO.DAT", Example("ZEBO.DAT"));
  BinaryRun run;
  // The valid file comes first, so the run is already at work when it meets the device, and the
  // refusal still ends it with 255.
  run.arguments = {"ZEBO.DAT", "/dev/zero"};
  run.working_directory = dir.path().string();
  run.timeout = 10s;
  const BinaryResult result = RunTorvikBinary(run);
  ASSERT_FALSE(result.timed_out) << "the run reads /dev/zero for ever";
  EXPECT_EQ(result.exit_status, 255);
  // The report gives the name in capitals, although the file named on the command line is
  // /dev/zero.
  EXPECT_TRUE(Holds(result.standard_output,
                    "\nPath/File access error" + kReportHead + "OpenInput /DEV/ZERO\n"))
      << result.standard_output;
}

TEST(NonRegularInput, FifoNamedLikeALogIsNotSelected) {
  TempDir dir;
  dir.Write("TORVIK.LST", Example("TORVIK.LST"));
  dir.Write("930816.LOG", Example("930816.LOG"));
  // The FIFO has the later date of the two names, so a selection by name alone would take it and
  // block on the open.
  ASSERT_EQ(mkfifo(dir.File("930817.LOG").c_str(), 0644), 0);
  const BinaryResult result = RunIn(dir, {"/A"});
  EXPECT_FALSE(result.timed_out);
  EXPECT_TRUE(Completed(result)) << result.standard_output;
  // The list is dated by the regular log of the 16th, which shows that the FIFO of the 17th was
  // passed over.
  EXPECT_TRUE(Holds(dir.Read("TORVIK.LST"), "Ver.1993-08-16"));
}

}  // namespace
}  // namespace torvik::testing
