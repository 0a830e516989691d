// SPDX-License-Identifier: MIT
// The ranking list file: the row writer, reading a list, writing it anew, and the round trip.
#include "ranking/ranking_list.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <string>
#include <vector>

#include "failure/failure.h"
#include "formula/bounty_formula.h"
#include "ranking/ranking_row.h"
#include "services/disk.h"
#include "services/files.h"
#include "services/process.h"
#include "support/captured_console.h"
#include "support/faulty_disk.h"
#include "support/ranking_rows.h"
#include "support/ranking_tables.h"
#include "support/temp_dir.h"
#include "support/text_lines.h"

namespace torvik {
namespace {

using testing::CapturedConsole;
using testing::CrLfLines;
using testing::Describe;
using testing::DiskCall;
using testing::Entries;
using testing::FaultyDisk;
using testing::kDead;
using testing::kFullAtoG;
using testing::kFullPilot;
using testing::kFullSpace;
using testing::kListHeaderLine;
using testing::kSjisA;
using testing::kTitle0815;
using testing::kVersionLine;
using testing::LfLines;
using testing::ListText;
using testing::Row76;
using testing::Row79;
using testing::TempDir;

// Writes and reads ranking lists in a temporary directory and compares file bytes, table entries,
// console text and failures with what is expected. Rows start as text, Parsed turns them into
// records, WriteRankingList puts them into the file and on the console, and ReadRankingList brings
// them back into a new table, which shows where the fixed columns lose information. The bounty
// formula, the open channels, the disk in use and the console are state shared between tests, so
// the fixture and single tests set them up and put them back.
const std::string kSeparator(kListSeparator);
// ランキング元データの異常です
const std::string kListDataFault =
    "\x83\x89\x83\x93\x83L\x83\x93\x83O\x8C\xB3\x83" "f\x81[\x83^\x82\xCC\x88\xD9\x8F\xED\x82\xC5"
    "\x82\xB7";

// Passes false for the dead flag, so a pilot name is kept whatever the rank column says; tests
// make a dead entry by leaving the pilot blank. The bounty is computed with the formula in force
// at the call.
PilotRecord Parsed(const std::string& row) {
  return ParseRankingRow(row, ClassifyRankingRow(row), false);
}

// The members are created in order: list_ needs dir_, and console_ starts capturing before the
// test body runs. Tests that compare the output of single cases put a second capture on top.
class RankingListTest : public ::testing::Test {
 protected:
  void SetUp() override { SetBountyFormula(kDefaultFormula); }
  // Closes channels a failed test left open, so the next test can open kListChannel again. It runs
  // before dir_ is destroyed.
  void TearDown() override { CloseAll(); }

  TempDir dir_;
  std::string list_ = dir_.File("TORVIK.LST");
  CapturedConsole console_;
};

// ---- FormatRankingRow ----

struct FormatCase {
  const char* name;
  PilotRecord record;
  std::string expected;
};

PilotRecord With(PilotRecord record, void (*change)(PilotRecord&)) {
  change(record);
  return record;
}

TEST_F(RankingListTest, FormatsTheColumnsOfARecord) {
  const PilotRecord base = Parsed(Row76({.owner = "OWN1", .pilot = "ACE", .knight = "K1",
                                         .F = "4", .W = "3", .D = "2", .G = "12345"}));
  const PilotRecord zero = Parsed(Row76({.owner = "O", .pilot = "P", .knight = "K"}));
  // Numbers are right-aligned and cut on the left: F and W have three bytes, D and e two, G five
  // and the bounty four. So F 1000 gives 000, W -100 gives 100, e 123 gives 23 and G -12345 gives
  // 12345, while G -1234 just fits with its sign. A negative e has no number at all and shows as
  // two dashes.
  const std::vector<FormatCase> cases = {
      {"worked example", base,
       "|   |OWN1          |ACE             |K1              |  4  3 2--|12345|1162|"},
      {"the record's bounty, not evaluated again", With(base, [](PilotRecord& r) { r.bounty = 9; }),
       "|   |OWN1          |ACE             |K1              |  4  3 2--|12345|   9|"},
      {"dead entry", With(base, [](PilotRecord& r) { r.pilot.fill(' '); }),
       "|" + kDead + " |OWN1          |                |K1              |  4  3 2--|12345|1162|"},
      {"any negative e is --", With(zero, [](PilotRecord& r) { r.e = -5; }),
       "|   |O             |P               |K               |  0  0 0--|    0|   0|"},
      {"e 0", With(zero, [](PilotRecord& r) { r.e = 0; }),
       "|   |O             |P               |K               |  0  0 0 0|    0|   0|"},
      {"e wider than its column", With(zero, [](PilotRecord& r) { r.e = 123; }),
       "|   |O             |P               |K               |  0  0 023|    0|   0|"},
      {"numbers keep their last digits",
       With(zero, [](PilotRecord& r) { r.F = 1000; r.W = -100; r.D = -5; r.bounty = -875; }),
       "|   |O             |P               |K               |000100-5--|    0|-875|"},
      {"six-digit G", With(zero, [](PilotRecord& r) { r.G = 123456; }),
       "|   |O             |P               |K               |  0  0 0--|23456|   0|"},
      {"five-digit bounty", With(zero, [](PilotRecord& r) { r.bounty = -12345; }),
       "|   |O             |P               |K               |  0  0 0--|    0|2345|"},
      {"five-digit negative G loses its sign", With(zero, [](PilotRecord& r) { r.G = -12345; }),
       "|   |O             |P               |K               |  0  0 0--|12345|   0|"},
      {"four-digit negative G", With(zero, [](PilotRecord& r) { r.G = -1234; }),
       "|   |O             |P               |K               |  0  0 0--|-1234|   0|"},
      {"names fitted", Parsed(Row76({.owner = kSjisA + kFullSpace, .pilot = kFullPilot,
                                     .knight = "ABCDEFGHIJKLMNO\x82"})),
       "|   |" + kSjisA + "            |" + kFullPilot + "      |ABCDEFGHIJKLMNO |  0  0 0--|"
       "    0|   0|"},
      {"full-width name filling the column", Parsed(Row76({.owner = kFullAtoG, .pilot = "P"})),
       "|   |" + kFullAtoG + "|P               |                |  0  0 0--|    0|   0|"},
  };
  for (const FormatCase& c : cases) {
    const std::string row(FieldText(FormatRankingRow(c.record)));
    EXPECT_EQ(row, c.expected) << c.name;
    EXPECT_EQ(row.size(), 76u) << c.name;
  }
}

// ---- ReadRankingList ----

TEST_F(RankingListTest, ReadsTheDateAndTheRows) {
  const std::string row1 = Row76({.rank = " 1", .owner = "OWN1", .pilot = "ACE", .F = "4",
                                  .W = "3", .D = "2", .G = "12345", .bounty = "1"});
  const std::string row2 = Row79({.rank = kDead, .owner = "OWN2", .pilot = "BEE", .D = "Z"});
  // The empty line and the line that does not begin with a bar are passed over without a failure,
  // even at more than 76 bytes, and rows of 76 and 79 bytes may be mixed.
  dir_.Write("TORVIK.LST",
             ListText({row1, "", "not a row: any length " + std::string(60, 'x'), row2}));
  RankingTable table;
  // The date is kept as a number without the century: 1993-08-15 becomes 930815.
  EXPECT_EQ(ReadRankingList(list_, table).list_date, 930815);
  // The rank column is never read: the 79-byte row with 死 is an entry with its pilot.
  const std::vector<std::string> expected = {Describe(Parsed(row1)), Describe(Parsed(row2))};
  EXPECT_EQ(Entries(table), expected);
  EXPECT_FALSE(IsDeadEntry(table.Entry(2)));
  EXPECT_EQ(console_.Transcript(), "");
}

struct HeadingCase {
  const char* name;
  std::string text;
  int32_t list_date;
  std::string title;
  std::string date_text;
};

TEST_F(RankingListTest, HeadingAndEmptyLists) {
  const std::string blank_lines = "  \r\n" + kFullSpace + "\r\n";
  // An empty file, or one that starts with the end mark, is a valid list without date or title,
  // although a list with a title or rows needs its date line and two separators. The date drops
  // its century and, being a number, a leading zero: 2001-02-03 becomes 010203, that is 10203. A
  // separator is recognised from its first five bytes, so "+---+x" will do. Title and date text
  // lose trailing spaces, for the title full-width ones too.
  const std::vector<HeadingCase> cases = {
      {"empty file", "", 0, "", ""},
      {"only the end mark", "\x1A" "rest", 0, "", ""},
      {"as the writer writes it", ListText({}), 930815, kTitle0815, "1993-08-15"},
      {"first date line counts",
       CrLfLines({"Ver.2001-02-03", "Ver.1993-08-15", kSeparator, kSeparator}), 10203, "",
       "2001-02-03"},
      {"date line in any shape", CrLfLines({"Ver.xx12x34x56  ", "+---+", "+---+x"}), 123456, "",
       "xx12x34x56"},
      {"no digits", CrLfLines({"Ver.", "+---+", "+---+"}), 0, "", ""},
      {"separators need only five bytes", CrLfLines({"Ver.1993-08-15", "+---+", "+---+"}), 930815,
       "", "1993-08-15"},
      {"the title is the first line that is not blank",
       blank_lines +
           CrLfLines({"TITLE " + kFullSpace, "second", "Ver.1993-08-15", "+---+", "+---+"}),
       930815, "TITLE", "1993-08-15"},
  };
  for (const HeadingCase& c : cases) {
    dir_.Write("TORVIK.LST", c.text);
    RankingTable table;
    const ListHeading heading = ReadRankingList(list_, table);
    EXPECT_EQ(heading.list_date, c.list_date) << c.name;
    EXPECT_EQ(heading.title, c.title) << c.name;
    EXPECT_EQ(heading.date_text, c.date_text) << c.name;
    EXPECT_EQ(table.Count(), 0) << c.name;
  }
}

struct FailureCase {
  const char* name;
  std::string text;
  int number;
  int line;
  int entries;  // entries read before the failure
};

TEST_F(RankingListTest, FailuresCarryTheLineOfTheFile) {
  const std::string good = Row76({.pilot = "GOOD"});
  const std::string overflowing = Row76({.pilot = "BAD", .F = "1", .W = "999", .D = "99"});
  std::vector<std::string> full(RankingTable::kCapacity + 1);
  for (std::size_t k = 0; k < full.size(); ++k) full[k] = Row76({.pilot = std::to_string(k)});
  const std::vector<FailureCase> cases = {
      {"no date line", CrLfLines({"title", "", "+---+"}), kInputPastEndOfFile, 4, 0},
      {"no line end at all", "Ver.1993-08-15", kInputPastEndOfFile, 2, 0},
      {"LF line ends read as one line", "x\nVer.1993-08-15\n+---+\n+---+\n",
       kInputPastEndOfFile, 2, 0},
      {"no separator", CrLfLines({"Ver.1993-08-15", "|"}), kInputPastEndOfFile, 3, 0},
      {"one separator", CrLfLines({"t", "Ver.1993-08-15", kSeparator, kListHeaderLine}),
       kInputPastEndOfFile, 5, 0},
      {"bounty beyond 16 bits", ListText({good, good, overflowing, good}), kOverflow, 9, 2},
      {"the 1024th entry", ListText(full), kSubscriptOutOfRange, 7 + RankingTable::kCapacity,
       RankingTable::kCapacity},
      {"line too long", ListText({good, "|" + std::string(40000, ' ')}), kOutOfStringSpace, 8, 1},
  };
  for (const FailureCase& c : cases) {
    dir_.Write("TORVIK.LST", c.text);
    RankingTable table;
    try {
      ReadRankingList(list_, table);
      ADD_FAILURE() << c.name << ": no failure";
    } catch (const RunFailure& failure) {
      EXPECT_EQ(failure.number(), c.number) << c.name;
      EXPECT_EQ(failure.line(), c.line) << c.name;
    }
    // Reading is not undone on a failure: the rows before the bad one stay in the table.
    EXPECT_EQ(table.Count(), c.entries) << c.name;
    // The channel was closed: it can be opened again.
    EXPECT_NO_THROW(OpenInput(list_, kListChannel)) << c.name;
    CloseFile(kListChannel);
  }
  EXPECT_EQ(console_.Transcript(), "");
}

TEST_F(RankingListTest, AMissingListFailsAtTheOpen) {
  RankingTable table;
  try {
    ReadRankingList(dir_.File("NONE.LST"), table);
    FAIL() << "no failure";
  } catch (const RunFailure& failure) {
    EXPECT_EQ(failure.number(), kFileNotFound);
    // No line has been read when the open fails, so the line is 0.
    EXPECT_EQ(failure.line(), 0);
  }
}

TEST_F(RankingListTest, TheTableFailureIsRaisedUnderTheReadersName) {
  // All rows name the same pilot, so the table fills up only if the reader appends duplicates and
  // does not merge them as it would be done for a log row.
  std::vector<std::string> full(RankingTable::kCapacity + 1, Row76({.pilot = "SAME"}));
  dir_.Write("TORVIK.LST", ListText(full));
  RankingTable table;
  try {
    ReadRankingList(list_, table);
    FAIL() << "no failure";
  } catch (const RunFailure& failure) {
    EXPECT_EQ(failure.operation(), "ReadRankingList");
  }
}

TEST_F(RankingListTest, ARowOfAnotherLengthEndsTheRunWithTheMessage) {
  const std::string good = Row76({.pilot = "GOOD"});
  // Each text starts with a bar and so counts as a row, but has 77, 1 or 75 bytes; 76 and 79 are
  // the accepted lengths.
  for (const std::string& bad : {"|" + std::string(76, ' '), std::string("|"),
                                 good.substr(0, 75)}) {
    CapturedConsole console;
    dir_.Write("TORVIK.LST", ListText({good, bad, good}));
    RankingTable table;
    EXPECT_THROW(ReadRankingList(list_, table), RunEnd) << bad.size();
    EXPECT_EQ(console.Transcript(), "\x07" + kListDataFault + "\n") << bad.size();
    EXPECT_EQ(table.Count(), 1);
    EXPECT_NO_THROW(OpenInput(list_, kListChannel));
    CloseFile(kListChannel);
  }
}

TEST_F(RankingListTest, FormulaMessagesPassThroughTheReader) {
  dir_.Write("TORVIK.LST", ListText({Row76({.pilot = "P"})}));
  SetBountyFormula("+");
  RankingTable table;
  EXPECT_THROW(ReadRankingList(list_, table), RunEnd);
  EXPECT_EQ(table.Count(), 0);
  EXPECT_NO_THROW(OpenInput(list_, kListChannel));
  CloseFile(kListChannel);
}

TEST_F(RankingListTest, FormulaArithmeticFailuresCarryTheLine) {
  dir_.Write("TORVIK.LST", ListText({Row76({.pilot = "P", .F = "1"}),
                                     Row76({.pilot = "Q", .F = "0", .W = "2"})}));
  SetBountyFormula("W F /");
  RankingTable table;
  try {
    ReadRankingList(list_, table);
    FAIL() << "no failure";
  } catch (const RunFailure& failure) {
    EXPECT_EQ(failure.number(), kDivisionByZero);
    EXPECT_EQ(failure.line(), 8);
  }
  EXPECT_EQ(table.Count(), 1);
}

// ---- WriteRankingList ----

TEST_F(RankingListTest, WritesTheListAndShowsEveryLine) {
  RankingTable table;
  table.Append(Parsed(Row76({.owner = "OWN1", .pilot = "ACE", .knight = "K1", .F = "4",
                             .W = "3", .D = "2", .G = "12345"})),
               "Test");
  // A blank pilot makes this entry dead: it gets no row and uses up no rank, so OWN3 below has
  // rank 2.
  table.Append(Parsed(Row76({.owner = "OWN2", .pilot = "", .F = "9"})), "Test");
  table.Append(Parsed(Row76({.owner = "OWN3", .pilot = "BEE", .F = "10", .W = "6", .D = "3",
                             .e = "1", .G = "5000"})),
               "Test");
  WriteRankingList(list_, table, true, 930815);
  const std::vector<std::string> lines = {
      kTitle0815,
      "",
      "Ver.1993-08-15",
      kSeparator,
      kListHeaderLine,
      kSeparator,
      "| \x82P|OWN1          |ACE             |K1              |  4  3 2--|12345|1162|",
      "| \x82Q|OWN3          |BEE             |                | 10  6 3 1| 5000| 486|",
      kSeparator,
      kVersionLine,
      "",
  };
  EXPECT_EQ(dir_.Read("TORVIK.LST"), CrLfLines(lines));
  EXPECT_EQ(console_.Transcript(), LfLines(lines));
  // The list is written through a temporary file, which must be gone afterwards.
  EXPECT_EQ(dir_.List(), std::vector<std::string>{"TORVIK.LST"});
}

TEST_F(RankingListTest, TheHeaderHasItsBordersAtTheRowsColumns) {
  ASSERT_EQ(kListHeaderLine.size(), 76u);
  ASSERT_EQ(kSeparator.size(), 76u);
  // Border positions counted from 1. The gaps between them are the column widths: 5 to 20 leaves
  // 14 bytes for the owner, 20 to 37 leaves 16 for the pilot.
  for (int position : {1, 5, 20, 37, 54, 65, 71, 76}) {
    EXPECT_EQ(kListHeaderLine[position - 1], '|') << position;
    EXPECT_EQ(kSeparator[position - 1], '+') << position;
  }
  RankingTable table;
  WriteRankingList(list_, table, true, 930815);
  EXPECT_EQ(dir_.Read("TORVIK.LST"),
            CrLfLines({kTitle0815, "", "Ver.1993-08-15", kSeparator, kListHeaderLine, kSeparator,
                       kSeparator, kVersionLine, ""}));
}

// Dead entries stand first and after P5, so table position and rank drift apart: P1 is entry 2
// with rank 1, P6 is entry 8 with rank 6.
TEST_F(RankingListTest, RanksCountOnlyTheEntriesWritten) {
  RankingTable table;
  table.Append(Parsed(Row76({.owner = "DEAD", .pilot = ""})), "Test");
  for (int k = 1; k <= 1001; ++k) {
    table.Append(Parsed(Row76({.pilot = "P" + std::to_string(k)})), "Test");
    if (k == 5) table.Append(Parsed(Row76({.owner = "DEAD", .pilot = ""})), "Test");
  }
  WriteRankingList(list_, table, true, 930815);
  std::vector<std::string> rows;
  const std::string text = dir_.Read("TORVIK.LST");
  for (std::size_t at = 0, end; (end = text.find("\r\n", at)) != std::string::npos; at = end + 2) {
    const std::string line = text.substr(at, end - at);
    // The column header also starts with a bar and has 76 bytes, so it must be left out by its
    // content.
    if (line.size() == 76 && line[0] == '|' && line != kListHeaderLine) rows.push_back(line);
  }
  ASSERT_EQ(rows.size(), 1001u);
  // Ranks 1 to 9 are one full-width digit of two bytes after a space; ranks from 10 on use
  // half-width digits. The column has three bytes, so 1000 shows as 000 and 1001 as 001.
  const std::vector<std::pair<int, std::string>> ranks = {
      {1, " \x82P"}, {5, " \x82T"}, {6, " \x82U"}, {9, " \x82X"}, {10, " 10"}, {99, " 99"},
      {100, "100"}, {999, "999"}, {1000, "000"}, {1001, "001"}};
  for (const auto& [rank, rank_text] : ranks) {
    EXPECT_EQ(rows[rank - 1].substr(1, 3), rank_text) << rank;
    EXPECT_EQ(rows[rank - 1].substr(20, 16), "P" + std::to_string(rank) +
                                                 std::string(15 - std::to_string(rank).size(), ' '))
        << rank;
  }
}

struct DateTextCase {
  const char* name;
  int32_t newest_log_date;
  std::string title;
  std::string date_line;
};

TEST_F(RankingListTest, TheAutomaticDateComesFromTheNewestLog) {
  const std::string head = "\x82p\x82u\x81" "F\x83\x89\x83\x93\x83L\x83\x93\x83O\x81" "F";
  const std::string tail = "\x8C\xBB\x8D\xDD";
  // The number is cut from the left, two digits each for year, month and day, without padding.
  // 12345 gives 12, 34 and 5, so the date line reads 1912-34-5; 0 gives the year 190 and nothing
  // for month and day, which the title shows as 0. The title drops leading zeros, the date line
  // keeps them.
  const std::vector<DateTextCase> cases = {
      {"six digits", 930815, kTitle0815, "Ver.1993-08-15"},
      {"leading zeros of month and day dropped in the title", 990102,
       head + "\x82P\x81^\x82Q" + tail, "Ver.1999-01-02"},
      {"five digits", 12345, head + "\x82R\x82S\x81^\x82T" + tail, "Ver.1912-34-5"},
      {"no date", 0, head + "\x82O\x81^\x82O" + tail, "Ver.190--"},
  };
  for (const DateTextCase& c : cases) {
    RankingTable table;
    WriteRankingList(list_, table, true, c.newest_log_date);
    const std::string text = dir_.Read("TORVIK.LST");
    EXPECT_EQ(text.substr(0, text.find("\r\n")), c.title) << c.name;
    // The date line starts four bytes after the title: the title's CR LF and the CR LF of the
    // empty line. The two extra bytes compared prove that it ends there.
    EXPECT_EQ(text.substr(c.title.size() + 4, c.date_line.size() + 2), c.date_line + "\r\n")
        << c.name;
  }
}

TEST_F(RankingListTest, WithoutAutomaticModeTheSystemDateIsUsed) {
  const std::string today = SystemDate();
  ASSERT_EQ(today.size(), 10u);
  RankingTable table;
  // With false the log date 930815 is passed but must not appear; both title and date line come
  // from the system date.
  WriteRankingList(list_, table, false, 930815);
  const std::string text = dir_.Read("TORVIK.LST");
  const int month = std::stoi(today.substr(5, 2));
  const int day = std::stoi(today.substr(8, 2));
  auto full_width = [](int n) {
    std::string digits;
    for (char c : std::to_string(n)) digits += std::string("\x82") + static_cast<char>(0x4F + c - '0');
    return digits;
  };
  const std::string title = "\x82p\x82u\x81" "F\x83\x89\x83\x93\x83L\x83\x93\x83O\x81" "F" +
                            full_width(month) + "\x81^" + full_width(day) + "\x8C\xBB\x8D\xDD";
  EXPECT_EQ(text.substr(0, title.size() + 2 + 2 + 16), title + "\r\n\r\nVer." + today + "\r\n");
}

// ---- A failing write keeps the old list ----

struct WriteFault {
  const char* name;
  DiskCall call;
  int error;
  int number;
  bool before_title;  // raised at the open, before anything is shown
};

TEST_F(RankingListTest, AFailingWriteLeavesTheOldListAsItWas) {
  // Pilot and date differ from the new list, so a mix of old and new content would be noticed.
  const std::string old_list = ListText({Row76({.pilot = "OLD"})}, "Ver.1993-01-01");
  RankingTable table;
  table.Append(Parsed(Row76({.pilot = "NEW"})), "Test");
  // The faults hit the write at four stages: creating the temporary file, writing, syncing and
  // renaming. The list under its own name is replaced by the rename, so a fault at each stage
  // leaves the old bytes. A full disk has its own failure number, the other three share one.
  const std::vector<WriteFault> faults = {
      {"temporary file not created", DiskCall::kCreateExclusive, EACCES, kPathFileAccessError,
       true},
      {"disk full while writing", DiskCall::kWrite, ENOSPC, kDiskFull, false},
      {"sync fails", DiskCall::kSync, EIO, kPathFileAccessError, false},
      {"rename fails", DiskCall::kRename, EACCES, kPathFileAccessError, false},
  };
  for (const WriteFault& f : faults) {
    SCOPED_TRACE(f.name);
    dir_.Write("TORVIK.LST", old_list);
    FaultyDisk disk(CurrentDisk());
    // SetDisk returns the disk it replaces. That one is put back before the case ends, because
    // disk is destroyed with the loop body.
    Disk* previous = SetDisk(&disk);
    disk.FailCall(f.call, 1, f.error);
    CapturedConsole console;
    try {
      WriteRankingList(list_, table, true, 930815);
      ADD_FAILURE() << "no failure";
    } catch (const RunFailure& failure) {
      EXPECT_EQ(failure.number(), f.number);
    }
    CloseAll();  // as the end of the run does
    SetDisk(previous);
    EXPECT_EQ(dir_.Read("TORVIK.LST"), old_list);
    // The unfinished temporary file has to be removed as well.
    EXPECT_EQ(dir_.List(), std::vector<std::string>{"TORVIK.LST"});
    if (f.before_title) {
      EXPECT_EQ(console.Transcript(), "");
    }
  }
}

TEST_F(RankingListTest, AListInAMissingDirectoryFailsBeforeTheTitle) {
  RankingTable table;
  try {
    WriteRankingList(dir_.File("NODIR/TORVIK.LST"), table, true, 930815);
    FAIL() << "no failure";
  } catch (const RunFailure& failure) {
    EXPECT_EQ(failure.number(), kPathNotFound);
  }
  EXPECT_EQ(console_.Transcript(), "");
}

// ---- Writing and reading back ----

TEST_F(RankingListTest, AWrittenListReadsBackAsTheSameTable) {
  // Each value fits its column, so nothing is lost: -99 in three bytes, -9 in two, -1234 in five,
  // and D letter Z as 35. The long names of the 79-byte row were already fitted by Parsed, so
  // writing cuts nothing more.
  const std::vector<std::string> rows = {
      Row76({.owner = "OWN1", .pilot = "ACE", .knight = "K1", .F = "4", .W = "3", .D = "2",
             .e = "7", .G = "12345"}),
      Row76({.owner = kSjisA, .pilot = kFullPilot, .knight = kFullAtoG, .F = "999",
             .W = "-99", .D = "-9", .G = "-1234"}),
      Row79({.owner = "LO" + kFullAtoG, .pilot = kFullAtoG + "XY", .F = "5", .W = "2",
             .D = "Z", .G = "99999"}),
  };
  RankingTable table;
  for (const std::string& row : rows) table.Append(Parsed(row), "Test");
  table.Append(Parsed(Row76({.owner = "GONE", .pilot = ""})), "Test");
  WriteRankingList(list_, table, true, 930815);
  RankingTable back;
  const ListHeading heading = ReadRankingList(list_, back);
  EXPECT_EQ(heading.list_date, 930815);
  EXPECT_EQ(heading.title, kTitle0815);
  EXPECT_EQ(heading.date_text, "1993-08-15");
  std::vector<std::string> expected = Entries(table);
  expected.pop_back();  // the dead entry is not written
  EXPECT_EQ(Entries(back), expected);
}

struct LossCase {
  const char* name;
  PilotRecord written;
  // A row and not a record, so that Parsed works out the bounty from the changed numbers, as the
  // reader does.
  std::string read_back;  // the row that gives the record read back
};

TEST_F(RankingListTest, WhatWritingAndReadingBackChanges) {
  const PilotRecord zero = Parsed(Row76({.owner = "O", .pilot = "P", .knight = "K"}));
  // Numbers cut on the left come back as different values: F 1000 is written as 000 and read as 0,
  // W -100 comes back as 100, G 123456 as 23456. Other changes lose the form and keep the meaning,
  // such as D letter Z returning as 35. An e of -5 is written as dashes and read as -1.
  const std::vector<LossCase> cases = {
      {"six-digit G loses its first digit", With(zero, [](PilotRecord& r) { r.G = 123456; }),
       Row76({.owner = "O", .pilot = "P", .knight = "K", .G = "23456"})},
      {"five-digit negative G loses its sign", With(zero, [](PilotRecord& r) { r.G = -12345; }),
       Row76({.owner = "O", .pilot = "P", .knight = "K", .G = "12345"})},
      {"a negative e comes back as -1", With(zero, [](PilotRecord& r) { r.e = -5; }),
       Row76({.owner = "O", .pilot = "P", .knight = "K", .e = "--"})},
      {"a four-digit F keeps its last three digits",
       With(zero, [](PilotRecord& r) { r.F = 1000; }),
       Row76({.owner = "O", .pilot = "P", .knight = "K", .F = "0"})},
      {"a three-digit negative W loses its sign",
       With(zero, [](PilotRecord& r) { r.F = 500; r.W = -100; }),
       Row76({.owner = "O", .pilot = "P", .knight = "K", .F = "500", .W = "100"})},
      {"trailing full-width spaces come back half-width",
       Parsed(Row76({.owner = "O" + kFullSpace, .pilot = kSjisA + kFullSpace, .knight = "K"})),
       Row76({.owner = "O", .pilot = kSjisA, .knight = "K"})},
      {"a D letter comes back as its number", Parsed(Row79({.owner = "O", .pilot = "P",
                                                             .knight = "K", .D = "Z"})),
       Row76({.owner = "O", .pilot = "P", .knight = "K", .D = "35"})},
  };
  for (const LossCase& c : cases) {
    RankingTable table;
    table.Append(c.written, "Test");
    WriteRankingList(list_, table, true, 930815);
    RankingTable back;
    ReadRankingList(list_, back);
    ASSERT_EQ(back.Count(), 1) << c.name;
    EXPECT_EQ(Describe(back.Entry(1)), Describe(Parsed(c.read_back))) << c.name;
  }
}

TEST_F(RankingListTest, TheBountyIsRecomputedWithTheFormulaInForce) {
  RankingTable table;
  table.Append(Parsed(Row76({.pilot = "P", .F = "4", .W = "3", .D = "2", .G = "12345"})),
               "Test");
  WriteRankingList(list_, table, true, 930815);
  // Set between writing and reading: the file says 1162, but under "G" the reader computes 12345
  // from the G column.
  SetBountyFormula("G");
  RankingTable back;
  ReadRankingList(list_, back);
  ASSERT_EQ(back.Count(), 1);
  // The entry already in memory keeps the bounty it was parsed with.
  EXPECT_EQ(table.Entry(1).bounty, 1162);
  EXPECT_EQ(back.Entry(1).bounty, 12345);
}

}  // namespace
}  // namespace torvik
