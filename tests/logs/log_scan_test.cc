// SPDX-License-Identifier: MIT
// Scanning logs: the progress line byte for byte, the keyboard poll at each KB, and the rows
// handed to the merge.
#include "logs/log_scan.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "failure/failure.h"
#include "formula/bounty_formula.h"
#include "ranking/ranking_row.h"
#include "services/files.h"
#include "support/captured_console.h"
#include "support/ranking_rows.h"
#include "support/temp_dir.h"
#include "support/text_lines.h"

namespace torvik {
namespace {

using testing::CapturedConsole;
using testing::Lines;
using testing::Row76;
using testing::Row76Columns;
using testing::Row79;
using testing::Row79Columns;
using testing::ScopedCurrentDir;
using testing::TempDir;

// ･･････ (six half-width middle dots)
constexpr char kDots[] = "\xA5\xA5\xA5\xA5\xA5\xA5";

// Lines of 1022 bytes and CR LF: each one ends exactly one KB further on.
std::string KBLines(int count) {
  // The text is built of 'x' alone, so a log made from it moves the KB position and draws polls of
  // the keyboard but adds no entry to the table. KBLines(3) gives 3 * 1024 = 3072 bytes, and its
  // position stands at exactly 1, 2 and 3 KB after the three lines.
  std::string lines;
  for (int i = 0; i < count; ++i) lines += std::string(1022, 'x') + "\r\n";
  return lines;
}

// "(1/1) X.LOG･･････(   0/   0KB)"
std::string Progress(std::string_view counter, std::string_view name, std::string_view figures) {
  // Counter, name and figures go in as given, without padding or cutting, so each test spells out
  // the blanks it expects. The newline is left to the caller. The views are copied into strings
  // because a string and a string_view do not join with +.
  return "(" + std::string(counter) + ") " + std::string(name) + kDots + "(" +
         std::string(figures) + "KB)";
}

// What Scan brings back. Only RunEnd is turned into a flag here; a RunFailure leaves Scan as an
// exception, so a test that expects one calls ScanLogFiles itself.
struct ScanOutcome {
  std::string transcript;
  bool ended = false;  // the run was ended (ESC)
};

// Each test starts with its own directory, made current, and an empty table. Within one test they
// are shared by all its Scan calls: logs written for an earlier case stay on disk, and entries
// merged by it stay in the table unless the test resets it.
class ScanLogFilesTest : public ::testing::Test {
 protected:
  // The formula is set by a free function and not handed to the scan, so it outlives a test that
  // changes it. Setting it here gives each test the default whatever ran before.
  ScanLogFilesTest() { SetBountyFormula(kDefaultFormula); }
  // The body of the destructor runs before the members are destroyed, so the files are closed
  // while the directory still exists and is still current.
  ~ScanLogFilesTest() override { CloseAll(); }

  void Log(const std::string& name, std::string_view bytes) { dir_.Write(name, bytes); }

  // Runs one scan against the fixture's table, with the keys waiting at the captured console. An
  // ESC that ends the run arrives as RunEnd and becomes the ended flag, so the transcript up to
  // that point can still be compared.
  ScanOutcome Scan(const std::vector<std::string>& names, std::string keys = {},
                   const std::string& log_directory = "") {
    // The console has to be in place before the scan starts, since it supplies the keys and
    // collects the output. It goes away when Scan returns, so the transcript is copied out first.
    CapturedConsole console(std::move(keys));
    ScanOutcome outcome;
    try {
      ScanLogFiles(names, log_directory, table_);
    } catch (const RunEnd&) {
      outcome.ended = true;
    }
    // A scan that was ended may leave its log open. Closing here lets the next case write a log of
    // the same name again.
    CloseAll();
    outcome.transcript = console.Transcript();
    return outcome;
  }

  // The order of these members matters: cwd_ is initialized from dir_.path(), so dir_ must come
  // first, and as members are destroyed in reverse, the directory stops being current before dir_
  // goes.
  TempDir dir_;
  ScopedCurrentDir cwd_{dir_.path()};
  RankingTable table_;
};

// One scan and the whole transcript expected of it. The logs are scanned in the order given here,
// which also sets their numbers in the counter.
struct LineCase {
  const char* label;
  std::vector<std::pair<std::string, std::string>> logs;  // name, content
  std::string transcript;
};

TEST_F(ScanLogFilesTest, ShowsOneCompleteProgressLinePerLog) {
  // Both figures are whole KB, rounded down: 2 * 1024 + 4 bytes give 2, and 3 bytes give 0. The
  // name is cut to 12 bytes first and tidied afterwards, so a cut may leave a lone lead byte or
  // trailing blanks, and the shown name then becomes shorter than 12.
  const LineCase cases[] = {
      {"a log under 1 KB", {{"X.LOG", "A\r\n"}}, Progress("1/1", "X.LOG", "   0/   0") + "\n"},
      {"a log of exactly 3 KB", {{"930815.LOG", KBLines(3)}},
       Progress("1/1", "930815.LOG", "   3/   3") + "\n"},
      {"the size is rounded down", {{"930815.LOG", KBLines(2) + "tail"}},
       Progress("1/1", "930815.LOG", "   2/   2") + "\n"},
      {"an empty log", {{"E.LOG", ""}}, Progress("1/1", "E.LOG", "   0/   0") + "\n"},
      {"a Ctrl-Z first: no line, yet the size counts every byte",
       {{"Z.LOG", "\x1a" + std::string(2047, 'x')}}, Progress("1/1", "Z.LOG", "   2/   2") + "\n"},
      {"a log without a line among others",
       {{"A.LOG", "A\r\n"}, {"E.LOG", ""}, {"C.LOG", "\x1a"}},
       Progress("1/3", "A.LOG", "   0/   0") + "\n" + Progress("2/3", "E.LOG", "   0/   0") +
           "\n" + Progress("3/3", "C.LOG", "   0/   0") + "\n"},
      {"a name beyond 12 bytes shows its first 12", {{"930815-EVENING.LOG", "A\r\n"}},
       Progress("1/1", "930815-EVENI", "   0/   0") + "\n"},
      {"a lead byte cut at byte 12 is dropped", {{"ABCDEFGHIJK\x83\x41.LOG", "A\r\n"}},
       Progress("1/1", "ABCDEFGHIJK", "   0/   0") + "\n"},
      {"blanks at the end of the 12 bytes are dropped", {{"930815      X.LOG", "A\r\n"}},
       Progress("1/1", "930815", "   0/   0") + "\n"},
#ifndef _WIN32  // a Windows file name holds no control byte
      {"a control byte in the name is shown as ?", {{"A\tB.LOG", "A\r\n"}},
       Progress("1/1", "A?B.LOG", "   0/   0") + "\n"},
#endif
  };
  // The logs of earlier cases are still in the directory, but a scan reads only the names it is
  // given. None of these logs holds a ranking row, so the shared table stays empty.
  for (const LineCase& c : cases) {
    SCOPED_TRACE(c.label);
    std::vector<std::string> names;
    for (const auto& [name, content] : c.logs) {
      Log(name, content);
      names.push_back(name);
    }
    const ScanOutcome outcome = Scan(names);
    EXPECT_FALSE(outcome.ended);
    EXPECT_EQ(outcome.transcript, c.transcript);
  }
}

TEST_F(ScanLogFilesTest, CounterTakesAsManyColumnsAsTheCount) {
  // The third log shows the padding of a one-digit number; the last one shows a number as wide as
  // the count.
  struct CounterCase {
    int n;
    std::string third;
    std::string last;
  };
  // The number is padded on the left to the width of the count: log 3 is "3" of 9, " 3" of 12 and
  // "  3" of 100. Thus the lines of one scan keep their columns.
  const CounterCase cases[] = {
      {9, Progress("3/9", "003.LOG", "   0/   0"), Progress("9/9", "009.LOG", "   0/   0")},
      {12, Progress(" 3/12", "003.LOG", "   0/   0"), Progress("12/12", "012.LOG", "   0/   0")},
      {100, Progress("  3/100", "003.LOG", "   0/   0"),
       Progress("100/100", "100.LOG", "   0/   0")},
  };
  for (const CounterCase& c : cases) {
    SCOPED_TRACE(c.n);
    std::vector<std::string> names;
    for (int i = 1; i <= c.n; ++i) {
      std::string name = std::to_string(i);
      // Pads to three digits, 7 becoming "007.LOG" and 12 "012.LOG". The subtraction is unsigned,
      // so a case must stay below 1000 logs; a four-digit number would wrap it around to a huge
      // count.
      name = std::string(3 - name.size(), '0') + name + ".LOG";
      Log(name, "A\r\n");
      names.push_back(name);
    }
    const std::vector<std::string> lines = Lines(Scan(names).transcript);
    // This must stop the test when it fails, because the lines below index the third line and take
    // the last one.
    ASSERT_EQ(lines.size(), static_cast<std::size_t>(c.n));
    EXPECT_EQ(lines[2], c.third);
    EXPECT_EQ(lines.back(), c.last);
  }
}

TEST_F(ScanLogFilesTest, ProgressLineOfFileThreeOfTwelveAfterFiveKB) {
  std::vector<std::string> names;
  for (int i = 1; i <= 12; ++i) {
    // Only the third log is large enough to be polled. The others are 3 bytes long, so they take
    // no key and all six keys are left for it.
    names.push_back(i == 3 ? "930815.LOG" : std::to_string(i) + ".LOG");
    Log(names.back(), i == 3 ? KBLines(37) : "A\r\n");
  }
  // Five keys shown one KB apart, then ESC at the sixth KB.
  const ScanOutcome outcome = Scan(names, "abcde\x1b");
  EXPECT_TRUE(outcome.ended);
  // The poll at the sixth KB ends the run before the figure 6 is shown, so the field still reads
  // 5. The last line is written out byte by byte, which checks the dots and the brackets without
  // the help of Progress.
  EXPECT_EQ(outcome.transcript, Progress(" 1/12", "1.LOG", "   0/   0") + "\n" +
                                    Progress(" 2/12", "2.LOG", "   0/   0") + "\n" +
                                    "( 3/12) 930815.LOG\xA5\xA5\xA5\xA5\xA5\xA5(   5/  37KB)\n");
}

// The keys wait from the start and a poll takes at most one of them, so the place of ESC in the
// string decides the KB at which the run ends.
struct KeyCase {
  const char* label;
  std::string log;
  std::string keys;
  bool ended;
  std::string transcript;
};

// With "ab" and ESC the polls at 1 and 2 KB take the letters and the one at 3 KB ends the run,
// leaving 2 on the screen. With ESC first no position was ever shown, so its field is blank. The
// line of 5002 bytes moves the position from 0 to 4 KB in one step: one poll, which takes the 'a',
// and the ESC is never read.
TEST_F(ScanLogFilesTest, PollsOnceEachTimeTheKBPositionGrows) {
  // The second log's line appears only when the scan went on past the first log. Its absence in
  // the ended cases shows that ESC stops the whole run and not just the current log.
  const std::string next = Progress("2/2", "NEXT.LOG", "   0/   0") + "\n";
  const KeyCase cases[] = {
      {"ESC ends the run at the first KB", KBLines(5), "\x1b", true,
       Progress("1/2", "BIG.LOG", "    /   5") + "\n"},
      {"other keys are taken one per KB and ignored", KBLines(5), "ab\x1b", true,
       Progress("1/2", "BIG.LOG", "   2/   5") + "\n"},
      {"keys without ESC change nothing", KBLines(5), "abcdefgh", false,
       Progress("1/2", "BIG.LOG", "   5/   5") + "\n" + next},
      {"a log under 1 KB is never polled", std::string(300, 'A') + std::string(300, '\r'),
       "\x1b", false, Progress("1/2", "BIG.LOG", "   0/   0") + "\n" + next},
      {"a line over several KB polls once", std::string(5000, 'x') + "\r\nB\r\n", "a\x1b",
       false, Progress("1/2", "BIG.LOG", "   4/   4") + "\n" + next},
  };
  for (const KeyCase& c : cases) {
    SCOPED_TRACE(c.label);
    Log("BIG.LOG", c.log);
    Log("NEXT.LOG", "A\r\n");
    const ScanOutcome outcome = Scan({"BIG.LOG", "NEXT.LOG"}, c.keys);
    EXPECT_EQ(outcome.ended, c.ended);
    EXPECT_EQ(outcome.transcript, c.transcript);
  }
}

TEST_F(ScanLogFilesTest, KBFiguresAreThirtyTwoBit) {
  // 32769 KB: a 16-bit figure would have overflowed; the fields show the last four digits.
  Log("HUGE.LOG", KBLines(32769));
  // The log has 32769 * 1024 = 33555456 bytes, just beyond 32767, the largest signed 16-bit number
  // of KB. Position and size each lose the leading 3.
  EXPECT_EQ(Scan({"HUGE.LOG"}).transcript, Progress("1/1", "HUGE.LOG", "2769/2769") + "\n");
}

TEST_F(ScanLogFilesTest, LogsAreOpenedUnderTheLogDirectory) {
  Log("logs/930815.LOG", "A\r\n");
  // The log exists only below logs/, so the scan would fail if it looked in the current directory.
  // The directory is passed with its slash, and the progress line shows the bare name.
  EXPECT_EQ(Scan({"930815.LOG"}, "", "logs/").transcript,
            Progress("1/1", "930815.LOG", "   0/   0") + "\n");
}

TEST_F(ScanLogFilesTest, MissingLogIsFileNotFound) {
  Log("930815.LOG", "A\r\n");
  // Scan is not used here because the test looks into the RunFailure, and needs the transcript
  // after it.
  CapturedConsole console;
  try {
    ScanLogFiles({"930815.LOG", "GONE.LOG"}, "", table_);
    // Reached only if the scan returns normally. FAIL leaves the test function at once, so the
    // checks below the try block are skipped too.
    FAIL() << "no failure";
  } catch (const RunFailure& failure) {
    EXPECT_EQ(failure.number(), kFileNotFound);
    EXPECT_EQ(failure.operation(), "OpenInput");
  }
  // No line was begun for the missing log: opening comes before its head is shown, and the first
  // log's line is complete.
  EXPECT_EQ(console.Transcript(), Progress("1/2", "930815.LOG", "   0/   0") + "\n");
}

TEST_F(ScanLogFilesTest, RowsOfBothLayoutsGoToTheMerge) {
  // The header line: "|" and 順 in the rank column, borders in place.
  const std::string header = Row76({.rank = "\x8F\x87", .owner = "OWNER", .pilot = "PILOT"});
  // An otherwise good row with one border missing. Index 19 is the border between owner and pilot,
  // after 1 + 3 + 1 + 14 bytes, and a single wrong border is enough to make the line no row.
  std::string broken = Row76({.pilot = "BROKEN", .F = "3"});
  broken[19] = ' ';  // byte 20 is no border
  const std::string log = header + "\r\n" + Row76({.owner = "O1", .pilot = "P76", .F = "3"}) +
                          "\r\nplain text\r\n" + broken + "\r\n" +
                          Row79({.owner = "O2", .pilot = "P79", .F = "4"}) + "\r\n";
  Log("930815.LOG", log);
  EXPECT_EQ(Scan({"930815.LOG"}).transcript, Progress("1/1", "930815.LOG", "   0/   0") + "\n");
  // Of the five lines only the two good rows become entries; the header, the plain text and the
  // broken row are passed over. The assertion guards the access to entry 2 below.
  ASSERT_EQ(table_.Count(), 2);
  // Entries count from 1 and stand in the order of their rows in the log. The names are kept at
  // their full column width, here 3 letters and 13 blanks.
  EXPECT_EQ(FieldText(table_.Entry(1).pilot), "P76             ");
  EXPECT_EQ(FieldText(table_.Entry(2).pilot), "P79             ");
  EXPECT_EQ(table_.Entry(2).F, 4);
}

// A replaced entry's two rows overwrite the progress line; a new head follows them on the next
// line read.
TEST_F(ScanLogFilesTest, ReplacedEntryIsShownOverTheProgressLine) {
  Row76Columns old_columns{.owner = "ABC", .pilot = "DEF", .knight = "GHI", .F = "4",
                                 .W = "3", .D = "2", .G = "12345"};
  Row76Columns new_columns = old_columns;
  new_columns.F = "5";
  // The log row is built before the bounties are filled in, so it carries neither of them. The
  // values 1162 and 1142 appear only in the rows expected on the screen, where the scan must have
  // worked them out itself.
  const std::string log_row = Row76(new_columns);
  old_columns.bounty = "1162";
  new_columns.bounty = "1142";
  const std::string shown = Row76(old_columns) + "\n" + Row76(new_columns) + "\n";

  struct ReplaceCase {
    const char* label;
    std::string log;
    std::string keys;
    std::string transcript;
  };
  // The position column is 18 bytes in: "(1/1)", a blank, "R.LOG", six dots and a bracket make 5 +
  // 1 + 5 + 6 + 1. In the last case the key 'a' goes at 1 KB, then the replacement brings a new
  // head with a blank field, and the ESC taken at 2 KB ends the run before the field is filled.
  const ReplaceCase cases[] = {
      {"the next line gets a new head", log_row + "\r\nEND\r\n", "",
       shown + Progress("1/1", "R.LOG", "   0/   0") + "\n"},
      {"a row on the last line: the size alone at the position column", log_row + "\r\n", "",
       shown + std::string(18, ' ') + "   0\n"},
      {"the new head's field stays blank until the position grows",
       KBLines(1) + log_row + "\r\nEND\r\n" + KBLines(1), "a\x1b",
       shown + Progress("1/1", "R.LOG", "    /   2") + "\n"},
  };
  for (const ReplaceCase& c : cases) {
    SCOPED_TRACE(c.label);
    // The case before left the entry with F 5. Without a new table the same log row would no
    // longer meet the entry with F 4 that it has to replace.
    table_ = RankingTable();
    table_.Append(ParseRankingRow(Row76({.owner = "ABC", .pilot = "DEF", .knight = "GHI",
                                         .F = "4", .W = "3", .D = "2", .G = "12345"}),
                                  RowLayout::k76, false),
                  "test");
    Log("R.LOG", c.log);
    EXPECT_EQ(Scan({"R.LOG"}, c.keys).transcript, c.transcript);
    // The row took the place of the old entry at number 1 and was not added behind it.
    EXPECT_EQ(table_.Entry(1).F, 5);
  }
}

// What a scan did: its transcript, how it ended and the entries it left.
struct ScanResult {
  std::string transcript;
  std::string end;  // "none", "end" or the failure's number, operation and file
};

// One scan with its own starting table and formula. The value of end is compared as a prefix, so
// "9 MergeLogRow" matches whatever file name follows it.
struct ModeCase {
  const char* label;
  std::vector<std::pair<std::string, std::string>> logs;  // name, bytes; "" bytes: no file
  std::vector<std::string> list;                          // rows of the table before the scan
  std::string formula;
  std::string keys;
  std::string end;  // how the scan ends
};

// Rows for pilots P0-P29 whose F grows every 30 rows, so most of them replace their entry, with
// dead rows, rows matched by owner, 79-byte rows and narration between them.
std::string ReplacingLog(int rows) {
  std::string log;
  for (int i = 0; i < rows; ++i) {
    const std::string pilot = "P" + std::to_string(i % 30);
    // F is the number of full rounds of 30 rows: row 95 is pilot P5 with F 3, and the next row of
    // P5, 30 rows on, has F 4.
    const std::string f = std::to_string(i / 30 % 999);
    // The order of the branches decides rows that fit several: row 187 = 11 * 17 is a 79-byte row
    // and not a dead one, and row 0 is a 79-byte row as well.
    if (i % 11 == 0) {
      log += Row79({.owner = "O" + std::to_string(i % 7), .pilot = pilot,
                    .F = std::to_string(i / 30 % 99), .G = std::to_string(i)}) + "\r\n";
    } else if (i % 17 == 0) {
      log += Row76({.rank = "\x8E\x80", .owner = "O1", .pilot = pilot, .F = f}) + "\r\n";
    } else if (i % 23 == 0) {
      // The pilot is left blank, so the owner is all there is to match the row by.
      log += Row76({.owner = "O" + std::to_string(i % 7), .pilot = "", .F = "0"}) + "\r\n";
    } else {
      log += Row76({.owner = "O" + std::to_string(i % 7), .pilot = pilot, .knight = "K",
                    .F = f, .W = std::to_string(i % 9), .G = std::to_string(i * 13 % 99999)}) +
             "\r\n";
    }
    if (i % 5 == 0) log += "narration line " + std::to_string(i) + "\r\n";
    // A line of a whole KB after rows 0, 97, 194 and so on mixes large steps of the position with
    // the small ones of the rows. It is exactly 1 KB long, so the position never jumps by more
    // than one.
    if (i % 97 == 0) log += KBLines(1);
  }
  return log;
}

// Rows of new pilots and rows repeating them, which rarely replace an entry.
std::string MixedRows(int rows) {
  std::string log;
  for (int i = 0; i < rows; ++i) {
    // With 400 rows, N0 to N99 come three times and N100 to N149 twice, each time with the same
    // bytes.
    log += Row76({.owner = "M", .pilot = "N" + std::to_string(i % 150), .F = "1"}) + "\r\n";
    if (i % 3 == 0) log += "narration\r\n";
  }
  return log;
}

// How a scan over many logs and rows ends: it goes through, or is ended by ESC, a log that is
// missing or does not read, a failure or a stop of the merge, each at its place.
TEST_F(ScanLogFilesTest, EndsWhereTheLogsOrTheMergeEndIt) {
  const std::string row = Row76({.owner = "O1", .pilot = "ACE", .F = "3", .W = "2", .G = "10"});
  std::vector<std::string> full_list;
  // Fills the table to its capacity, so that a later row for a new pilot finds no place.
  for (int k = 1; k <= RankingTable::kCapacity; ++k) {
    full_list.push_back(Row76({.pilot = "F" + std::to_string(k)}));
  }
  std::string replacing_full;  // rows replacing entries of the full table
  for (int k = 1; k <= 300; ++k) {
    // The short line after each row makes the scan draw a new head before the next replacement
    // covers it.
    replacing_full += Row76({.pilot = "F" + std::to_string(k), .F = "2"}) + "\r\nA\r\n";
  }
  const std::string stop = "end";
  // A first log whose rows nearly all replace entries.
  const std::pair<std::string, std::string> first = {"0.LOG", ReplacingLog(300)};
  std::string repeated;
  for (int i = 0; i < 600; ++i) {
    // Rows 199, 399 and 599 are dead rows for the same pilot; the other 597 are identical. The
    // entry starts with F 1 while the repeated row has F 3.
    repeated += (i % 200 == 199 ? Row76({.rank = "\x8E\x80", .owner = "O1", .pilot = "ACE"})
                                : row) + "\r\n";
  }
  // ESC is placed by counting polls. The first log is polled once per KB of its size, so size /
  // 1024 + 5 letters leave five for the next log and the ESC falls at its sixth KB. With the
  // dividing formula, G 99998 makes the divisor 0, while the rows of ReplacingLog(200) stay at G
  // 199 * 13 = 2587 or below.
  const ModeCase cases[] = {
      {"many replacements over many KB and logs",
       {{"1.LOG", ReplacingLog(3000)}, {"2.LOG", ""}, {"3.LOG", "\x1a" + KBLines(2)},
        {"4.LOG", ReplacingLog(700)}},
       {Row76({.owner = "O1", .pilot = "P3", .F = "5"}), row},
       std::string(kDefaultFormula), "abcdefghij", "none"},
      {"few replacements",
       {{"1.LOG", MixedRows(400)}, {"2.LOG", MixedRows(300)}}, {}, std::string(kDefaultFormula),
       "", "none"},
      {"ESC in the middle of a log", {first, {"1.LOG", ReplacingLog(2000)}, {"2.LOG", "A\r\n"}},
       {}, std::string(kDefaultFormula), std::string(40, 'a') + "\x1b", stop},
      {"ESC in a log of narration", {first, {"1.LOG", KBLines(40)}, {"2.LOG", "A\r\n"}}, {},
       std::string(kDefaultFormula),
       std::string(first.second.size() / 1024 + 5, 'a') + "\x1b", stop},
      {"a missing log", {first, {"1.LOG", ReplacingLog(300)}, {"GONE.LOG", ""}, {"3.LOG", "A\r\n"}},
       {}, std::string(kDefaultFormula), "", "53 OpenInput GONE.LOG"},
      {"a line that does not read",
       {first, {"1.LOG", ReplacingLog(300) + std::string(40000, 'z') + "\r\n" + ReplacingLog(10)}},
       {}, std::string(kDefaultFormula), "", "14 ReadLine 1.LOG"},
      // The formula divides by G - 99998.
      {"the formula fails for a row replacing its entry",
       {first, {"1.LOG", ReplacingLog(200) + Row76({.owner = "O1", .pilot = "", .G = "99998"}) +
                             "\r\n" + ReplacingLog(10)}},
       {row}, "F W + G 99998 - /", "", "11 EvaluateBounty"},
      {"the formula stops at the first row", {{"1.LOG", "text\r\n" + row + "\r\n"}}, {}, "+",
       "", stop},
      {"the table is full",
       {{"1.LOG", replacing_full}, {"2.LOG", "A\r\n" + row + "\r\n" + ReplacingLog(20)}},
       full_list, std::string(kDefaultFormula), "", "9 MergeLogRow"},
      {"the same row again and again, dead between", {first, {"1.LOG", repeated}},
       {Row76({.owner = "O1", .pilot = "ACE", .F = "1"})}, std::string(kDefaultFormula), "",
       "none"},
  };
  for (const ModeCase& c : cases) {
    SCOPED_TRACE(c.label);
    std::vector<std::string> names;
    for (const auto& [name, bytes] : c.logs) {
      // The name alone decides: GONE.LOG is not written, while 2.LOG with its empty bytes becomes
      // an empty file that the scan opens and passes through.
      if (name != "GONE.LOG") Log(name, bytes);
      names.push_back(name);
    }
    SetBountyFormula(kDefaultFormula);
    RankingTable table;
    for (const std::string& list_row : c.list) {
      table.Append(ParseRankingRow(list_row, ClassifyRankingRow(list_row), false), "Test");
    }
    // The starting entries are made under the default formula and the case's own is set only now.
    // A formula that fails, such as "+", can thus show itself only inside the scan.
    SetBountyFormula(c.formula);
    ScanResult result;
    {
      CapturedConsole console(c.keys);
      // Stays as it is when the scan returns normally; each handler overwrites it.
      result.end = "none";
      try {
        ScanLogFiles(names, "", table);
      } catch (const RunEnd&) {
        result.end = "end";
      } catch (const RunFailure& failure) {
        result.end = std::to_string(failure.number()) + " " + failure.operation() + " " +
                     failure.file();
      }
      CloseAll();
      result.transcript = console.Transcript();
    }
    EXPECT_EQ(result.end.substr(0, c.end.size()), c.end);
    // These cases fix how a scan ends. What it shows is compared byte for byte in the tests above,
    // so here it is enough that something was shown.
    EXPECT_FALSE(result.transcript.empty());
  }
}

// What a scan with the per-log call saw: the entries (as Describe shows them) after each log.
struct PerLogScan {
  std::vector<std::vector<std::string>> states;
  std::string transcript;
  bool ended = false;
};

// The quiet scan merges as the shown one does, log by log, but shows nothing and takes no key.
TEST_F(ScanLogFilesTest, QuietScanMergesTheSameAndShowsNothing) {
  // The empty log and the one that begins with Ctrl-Z give no rows, yet the callback has to come
  // after them too, as the count of states checked below requires.
  const std::vector<std::pair<std::string, std::string>> logs = {
      {"1.LOG", ReplacingLog(3000)}, {"2.LOG", ""}, {"3.LOG", "\x1a" + KBLines(2)},
      {"4.LOG", ReplacingLog(700) + MixedRows(200)}};
  std::vector<std::string> names;
  for (const auto& [name, bytes] : logs) {
    Log(name, bytes);
    names.push_back(name);
  }
  const std::string list_row = Row76({.owner = "O1", .pilot = "P3", .F = "5"});
  // Both runs go through this function, each with a new table holding the same one row, so any
  // difference between their states comes from the quiet option.
  auto scan = [&](bool quiet, const std::string& keys) {
    PerLogScan result;
    RankingTable table;
    table.Append(ParseRankingRow(list_row, RowLayout::k76, false), "Test");
    ScanOptions options;
    options.quiet = quiet;
    // The table seen here goes on changing with the next log, so its entries are copied out as
    // text. The callback gets the log's number counting from 1, which must be one more than the
    // states stored so far.
    options.after_log = [&result](int i, const RankingTable& now) {
      EXPECT_EQ(i, static_cast<int>(result.states.size()) + 1);
      std::vector<std::string> entries;
      for (int k = 1; k <= now.Count(); ++k) entries.push_back(testing::Describe(now.Entry(k)));
      result.states.push_back(std::move(entries));
    };
    CapturedConsole console(keys);
    try {
      ScanLogFiles(names, "", table, options);
    } catch (const RunEnd&) {
      result.ended = true;
    }
    CloseAll();
    result.transcript = console.Transcript();
    return result;
  };
  // Twenty ESC keys are waiting, and a single poll would end the run at the first KB. Ending
  // normally therefore shows that no key was taken.
  const PerLogScan quiet = scan(true, std::string(20, '\x1b'));
  EXPECT_FALSE(quiet.ended);
  EXPECT_EQ(quiet.transcript, "");
  const PerLogScan shown = scan(false, "");
  EXPECT_FALSE(shown.ended);
  EXPECT_NE(shown.transcript, "");
  // Without this check the comparison below would also hold for two runs that both reported
  // nothing.
  ASSERT_EQ(shown.states.size(), names.size());
  EXPECT_EQ(quiet.states, shown.states);
}

}  // namespace
}  // namespace torvik
