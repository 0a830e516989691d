#include "ranking/merge.h"

#include <gtest/gtest.h>

#include <ostream>
#include <random>
#include <string>
#include <vector>

#include "formula/bounty_formula.h"
#include "ranking/pilot_record.h"
#include "ranking/ranking_list.h"
#include "services/console.h"
#include "failure/failure.h"
#include "support/captured_console.h"
#include "support/failures.h"
#include "support/ranking_rows.h"

namespace torvik {
namespace {

using testing::CapturedConsole;
using testing::Describe;
using testing::kDead;
using testing::kFullAtoH;
using testing::kFullAtoI;
using testing::kFullPilot;
using testing::kFullSpace;
using testing::kSjisA;
using testing::Row76;
using testing::Row79;

class MergeTest : public ::testing::Test {
 protected:
  void SetUp() override { SetBountyFormula(kDefaultFormula); }

  RankingTable TableOf(const std::vector<std::string>& rows) {
    RankingTable table;
    for (const std::string& row : rows) {
      table.Append(ParseRankingRow(row, ClassifyRankingRow(row), false), "Test");
    }
    return table;
  }

  std::vector<std::string> Entries(const RankingTable& table) {
    std::vector<std::string> entries;
    for (int k = 1; k <= table.Count(); ++k) entries.push_back(Describe(table.Entry(k)));
    return entries;
  }
};

enum class Outcome { kIgnored, kReplaced, kAppended };

struct MergeCase {
  const char* name;
  std::vector<std::string> list;  // rows of the table before the merge
  std::string row;                // the log row
  Outcome outcome;
  int entry = 0;                  // the entry replaced
  bool dead_after = false;        // the replaced or appended entry is dead
};

TEST_F(MergeTest, ReplacesIgnoresOrAppendsAndShowsOnlyReplacements) {
  const std::string pilot_a = Row76({.owner = "OWN1", .pilot = "ACE", .knight = "K1",
                                     .F = "10", .W = "5", .G = "3000"});
  const std::string other_b = Row76({.owner = "OWN2", .pilot = "BEE", .F = "7", .G = "100"});
  const std::vector<MergeCase> cases = {
      {"lower F ignored whatever its G",
       {pilot_a}, Row76({.owner = "OWN1", .pilot = "ACE", .F = "9", .G = "99999"}),
       Outcome::kIgnored},
      {"same F and G ignored though the rest differs",
       {pilot_a},
       Row76({.owner = "NEW", .pilot = "ACE", .knight = "K9", .F = "10", .W = "1", .D = "4",
              .e = "3", .G = "3000"}),
       Outcome::kIgnored},
      {"same F, larger G replaces",
       {other_b, pilot_a}, Row76({.owner = "OWN1", .pilot = "ACE", .F = "10", .G = "3001"}),
       Outcome::kReplaced, 2},
      {"same F, smaller G replaces",
       {pilot_a}, Row76({.owner = "OWN1", .pilot = "ACE", .F = "10", .G = "2999"}),
       Outcome::kReplaced, 1},
      {"higher F replaces whatever its G",
       {pilot_a}, Row76({.owner = "OWN1", .pilot = "ACE", .F = "11", .G = "0"}),
       Outcome::kReplaced, 1},
      {"known pilot with another owner replaces and takes the owner",
       {pilot_a}, Row76({.owner = "SOMEONE", .pilot = "ACE", .F = "12"}),
       Outcome::kReplaced, 1},
      {"dead row with lower F replaces and blanks the pilot",
       {other_b, pilot_a},
       Row76({.rank = kDead, .owner = "OWN1", .pilot = "ACE", .F = "1", .G = "3000"}),
       Outcome::kReplaced, 2, true},
      {"dead row for an unknown pilot appended dead",
       {pilot_a}, Row76({.rank = kDead + " ", .owner = "OWN9", .pilot = "NOBODY", .F = "3"}),
       Outcome::kAppended, 0, true},
      {"dead marker followed by any byte",
       {pilot_a}, Row76({.rank = kDead + "9", .owner = "OWN1", .pilot = "ACE", .F = "1"}),
       Outcome::kReplaced, 1, true},
      {"dead marker only in bytes 2-3",
       {pilot_a}, Row76({.rank = " " + kDead, .owner = "OWN1", .pilot = "ACE", .F = "1"}),
       Outcome::kIgnored},
      {"unknown pilot appended",
       {pilot_a}, Row76({.owner = "OWN1", .pilot = "ACE2", .F = "1"}), Outcome::kAppended},
      {"blank pilot, known owner, F 0 replaces the owner's first entry",
       {other_b, pilot_a, pilot_a},
       Row76({.owner = "OWN1", .pilot = "", .F = "0", .G = "1"}), Outcome::kReplaced, 2, true},
      {"blank pilot of full-width spaces matched by owner",
       {pilot_a}, Row76({.owner = "OWN1", .pilot = kFullSpace + kFullSpace, .F = "0"}),
       Outcome::kReplaced, 1, true},
      {"F 0 with a pilot name is ignored like any lower F",
       {pilot_a}, Row76({.owner = "OWN1", .pilot = "ACE", .F = "0"}), Outcome::kIgnored},
      {"blank pilot, known owner, lower F ignored",
       {pilot_a}, Row76({.owner = "OWN1", .pilot = "", .F = "5"}), Outcome::kIgnored},
      {"blank pilot, known owner, higher F replaces",
       {pilot_a}, Row76({.owner = "OWN1", .pilot = "", .F = "50"}), Outcome::kReplaced, 1, true},
      {"blank pilot, unknown owner appended dead",
       {pilot_a}, Row76({.owner = "OWN7", .pilot = "", .F = "0"}), Outcome::kAppended, 0, true},
      {"a pilot match ignores the owner",
       {Row76({.owner = "OWN1", .pilot = "X", .F = "1"}), pilot_a},
       Row76({.owner = "OWN1", .pilot = "ACE", .F = "20"}), Outcome::kReplaced, 2},
      {"duplicates: only the first is replaced",
       {pilot_a, other_b, pilot_a},
       Row76({.owner = "OWN1", .pilot = "ACE", .F = "20"}), Outcome::kReplaced, 1},
      {"duplicates: the first decides even when a later one is older",
       {pilot_a, Row76({.owner = "OWN1", .pilot = "ACE", .F = "1"})},
       Row76({.owner = "OWN1", .pilot = "ACE", .F = "5"}), Outcome::kIgnored},
      {"dead entry not found by its former pilot",
       {Row76({.owner = "OWN1", .pilot = "", .F = "5"})},
       Row76({.owner = "OWN1", .pilot = "ACE", .F = "9"}), Outcome::kAppended},
      {"pilot keys compare all bytes: a trailing full-width space differs",
       {Row76({.owner = "OWN1", .pilot = "ACE" + kFullSpace, .F = "1"})},
       Row76({.owner = "OWN1", .pilot = "ACE", .F = "9"}), Outcome::kAppended},
      {"79-byte row matches the fitted 16 bytes",
       {Row76({.owner = "OWN1", .pilot = kFullPilot, .F = "1"})},
       Row79({.owner = "OWN1", .pilot = kFullPilot, .F = "2"}), Outcome::kReplaced, 1},
      {"79-byte long name is made half-width before matching",
       {Row76({.owner = "OWN1", .pilot = "ABCDEFGHI", .F = "1"})},
       Row79({.owner = "OWN1", .pilot = kFullAtoI, .F = "2"}), Outcome::kReplaced, 1},
      {"79-byte long name does not match the full-width 76-byte name",
       {Row76({.owner = "OWN1", .pilot = kFullAtoH, .F = "1"})},
       Row79({.owner = "OWN1", .pilot = kFullAtoI, .F = "2"}), Outcome::kAppended},
      {"79-byte blank pilot matched by fitted owner",
       {Row76({.owner = "ABCDEFGH", .pilot = "ACE", .F = "10"})},
       Row79({.owner = kFullAtoH, .pilot = "", .F = "0"}), Outcome::kReplaced, 1, true},
      {"79-byte dead row",
       {pilot_a}, Row79({.rank = kDead, .owner = "OWN1", .pilot = "ACE", .F = "1"}),
       Outcome::kReplaced, 1, true},
  };
  for (const MergeCase& c : cases) {
    SCOPED_TRACE(c.name);
    CapturedConsole console;
    RankingTable table = TableOf(c.list);
    const RowLayout layout = ClassifyRankingRow(c.row);
    ASSERT_NE(layout, RowLayout::kNone);
    const bool dead = c.row.substr(1, 2) == kDead;
    std::vector<std::string> expected = Entries(table);
    std::string expected_transcript;
    if (c.outcome == Outcome::kReplaced) {
      const PilotRecord after = ParseRankingRow(c.row, layout, dead);
      expected_transcript = FormatRankingRow(table.Entry(c.entry)) + "\n" +
                            FormatRankingRow(after) + "\n";
      expected[c.entry - 1] = Describe(after);
      EXPECT_EQ(IsDeadEntry(after), c.dead_after);
    } else if (c.outcome == Outcome::kAppended) {
      const PilotRecord added = ParseRankingRow(c.row, layout, dead);
      expected.push_back(Describe(added));
      EXPECT_EQ(IsDeadEntry(added), c.dead_after);
    }
    MergeLogRow(table, c.row, layout);
    EXPECT_EQ(Entries(table), expected);
    EXPECT_EQ(console.Transcript(), expected_transcript);
  }
}

TEST_F(MergeTest, ReplacementOverwritesTheProgressLineFromColumnOne) {
  RankingTable table = TableOf({Row76({.owner = "OWN1", .pilot = "ACE", .knight = "K1",
                                       .F = "4", .W = "3", .D = "2", .G = "12345"})});
  CapturedConsole console;
  PrintText("(1/2) 930815.LOG", kNoLineEnd);
  MergeLogRow(table,
              Row76({.rank = kDead, .owner = "OWN1", .pilot = "ACE", .knight = "K2", .F = "10",
                     .W = "6", .D = "3", .e = "1", .G = "5000", .bounty = "1"}),
              RowLayout::k76);
  const std::string old_row =
      "|   |OWN1          |ACE             |K1              |  4  3 2--|12345|1162|";
  const std::string new_row = "|" + kDead +
      " |OWN1          |                |K2              | 10  6 3 1| 5000| 486|";
  EXPECT_EQ(console.Transcript(), old_row + "\n" + new_row + "\n");
  PrintText("(2/2) 930816.LOG", kNoLineEnd);
  EXPECT_EQ(console.Transcript(), old_row + "\n" + new_row + "\n(2/2) 930816.LOG\n");
}

TEST_F(MergeTest, AppendingToAFullTableFailsAfterTheRowIsConverted) {
  CapturedConsole console;
  RankingTable table;
  for (int k = 1; k <= RankingTable::kCapacity; ++k) {
    table.Append(ParseRankingRow(Row76({.pilot = "P" + std::to_string(k)}), RowLayout::k76, false),
                 "Test");
  }
  try {
    MergeLogRow(table, Row76({.pilot = "NEW"}), RowLayout::k76);
    FAIL() << "no failure";
  } catch (const RunFailure& failure) {
    EXPECT_EQ(failure.number(), kSubscriptOutOfRange);
    EXPECT_EQ(failure.operation(), "MergeLogRow");
  }
  try {
    MergeLogRow(table, Row76({.pilot = "NEW", .F = "1", .W = "999", .D = "99"}), RowLayout::k76);
    FAIL() << "no failure";
  } catch (const RunFailure& failure) {
    EXPECT_EQ(failure.number(), kOverflow);
  }
  EXPECT_EQ(table.Count(), RankingTable::kCapacity);
  // A replacement still works in a full table.
  MergeLogRow(table, Row76({.pilot = "P7", .F = "3"}), RowLayout::k76);
  EXPECT_EQ(table.Entry(7).F, 3);
}

TEST_F(MergeTest, FindsEntriesAppendedByEarlierRows) {
  CapturedConsole console;
  RankingTable table;
  MergeLogRow(table, Row76({.owner = "O", .pilot = "ACE", .F = "1"}), RowLayout::k76);
  MergeLogRow(table, Row79({.owner = "O", .pilot = "BEE", .F = "1"}), RowLayout::k79);
  MergeLogRow(table, Row76({.owner = "O", .pilot = "ACE", .F = "2"}), RowLayout::k76);
  MergeLogRow(table, Row76({.owner = "O", .pilot = "BEE", .F = "3"}), RowLayout::k76);
  MergeLogRow(table, Row76({.owner = "O", .pilot = "", .F = "0"}), RowLayout::k76);
  ASSERT_EQ(table.Count(), 2);
  EXPECT_TRUE(IsDeadEntry(table.Entry(1)));
  EXPECT_EQ(table.Entry(1).F, 0);
  EXPECT_EQ(table.Entry(2).F, 3);
  // The dead entry is no longer found by its former pilot.
  MergeLogRow(table, Row76({.owner = "O", .pilot = "ACE", .F = "9"}), RowLayout::k76);
  EXPECT_EQ(table.Count(), 3);
}

// Random log rows for long merge sequences. The names come from small pools, so that rows meet
// the entries earlier rows made: by pilot, by owner (a blank pilot), dead, with the owner or the
// knight changing, of both layouts (a 79-byte row may hold longer names, fitted when read).
// `varied` adds blank pilots and number columns that hold more than digits.
class RandomRows {
 public:
  RandomRows(unsigned seed, bool varied) : random_(seed), varied_(varied) {}

  std::string Next() {
    const bool wide = random_() % 2 == 0;
    const std::string rank = random_() % 20 == 0 ? kDead : "";
    std::string pilot = random_() % 5 == 0 && wide ? Pick(long_names_) : Pick(pilots_);
    if (varied_ && random_() % 8 == 0) pilot = random_() % 2 ? "" : kFullSpace;
    if (wide) {
      return Row79({.rank = rank, .owner = Pick(owners_), .pilot = pilot,
                    .knight = random_() % 5 == 0 ? Pick(long_names_) : Pick(knights_),
                    .F = Number(0, 9, 2), .W = Number(0, 9, 2), .D = Number(0, 9, 1),
                    .G = Number(0, 99999, 5)});
    }
    return Row76({.rank = rank, .owner = Pick(owners_), .pilot = pilot, .knight = Pick(knights_),
                  .F = Number(0, 12, 3), .W = Number(0, 12, 3), .D = Number(0, 9, 2),
                  .e = random_() % 3 == 0 ? "--" : Number(0, 9, 2), .G = Number(0, 99999, 5)});
  }

 private:
  std::string Pick(const std::vector<std::string>& from) {
    return from[std::uniform_int_distribution<std::size_t>(0, from.size() - 1)(random_)];
  }
  // A number in the range, or when varied now and then another text that fits the column.
  std::string Number(int low, int high, std::size_t width) {
    if (varied_ && random_() % 16 == 0) {
      static const std::vector<std::string> others = {"", "-", "x", "-1", "+2", "\x82\x52"};
      std::string text = Pick(others);
      return text.size() <= width ? text : "";
    }
    return std::to_string(std::uniform_int_distribution<int>(low, high)(random_));
  }

  std::mt19937 random_;
  bool varied_;
  const std::vector<std::string> owners_ = {"OWN1", "OWN2", testing::kFullAtoG,
                                            "O" + kFullSpace};
  const std::vector<std::string> pilots_ = {"ACE", "BEE", kFullPilot, kFullAtoH, "CAT"};
  const std::vector<std::string> knights_ = {"K1", "K2", kFullAtoH, kSjisA + kFullSpace};
  const std::vector<std::string> long_names_ = {kFullAtoI, kFullAtoH + "  "};
};

// The rows shown for a replacement are those of the entry before and after it, however often
// the entry is replaced and whatever changes: numbers only, the knight, the owner, death.
TEST_F(MergeTest, ShownRowsAreTheEntryBeforeAndAfterThroughManyReplacements) {
  RandomRows rows(11, false);
  RankingTable table;
  for (int step = 0; step < 3000; ++step) {
    SCOPED_TRACE("step " + std::to_string(step));
    const std::string row = rows.Next();
    std::vector<std::string> before;
    for (int k = 1; k <= table.Count(); ++k) before.push_back(FormatRankingRow(table.Entry(k)));
    CapturedConsole console;
    MergeLogRow(table, row, ClassifyRankingRow(row));
    const std::string shown = console.Transcript();
    if (shown.empty()) continue;
    bool found = false;
    for (std::size_t k = 0; k < before.size() && !found; ++k) {
      found = shown == before[k] + "\n" + FormatRankingRow(table.Entry(static_cast<int>(k) + 1)) +
                           "\n";
    }
    ASSERT_TRUE(found) << shown;
  }
}

// What one merge did: what it printed and how it ended.
struct MergeOutcome {
  std::string transcript;
  std::string end;  // "none", "failure <number> <operation>" or "end"

  bool operator==(const MergeOutcome&) const = default;
};

std::ostream& operator<<(std::ostream& out, const MergeOutcome& outcome) {
  return out << "[" << outcome.transcript << "] " << outcome.end;
}

template <typename Merge>
MergeOutcome OutcomeOf(Merge merge) {
  CapturedConsole console;
  MergeOutcome outcome{"", "none"};
  try {
    merge();
  } catch (const RunFailure& failure) {
    outcome.end = "failure " + std::to_string(failure.number()) + " " + failure.operation();
  } catch (const RunEnd&) {
    outcome.end = "end";
  }
  outcome.transcript = console.Transcript();
  return outcome;
}

// A row made ready and parsed with a quiet bounty holds the keys and the record of the row.
void ExpectPreparedAsParsed(const std::string& row, const PreparedLogRow& prepared) {
  EXPECT_EQ(prepared.row(), row);
  EXPECT_EQ(prepared.layout, ClassifyRankingRow(row));
  EXPECT_EQ(prepared.dead, row.substr(1, 2) == kDead);
  CapturedConsole console;
  PilotRecord record;
  try {
    record = ParseRankingRow(row, prepared.layout, prepared.dead);
  } catch (...) {
    EXPECT_FALSE(prepared.parsed) << "made ready where the parse fails or stops";
    return;
  }
  EXPECT_EQ(FieldText(prepared.owner), FieldText(record.owner));
  if (!prepared.dead) {
    EXPECT_EQ(FieldText(prepared.pilot), FieldText(record.pilot));
  }
  ASSERT_TRUE(prepared.parsed);
  EXPECT_EQ(prepared.formula, BountyFormulaGeneration());
  EXPECT_EQ(Describe(prepared.record), Describe(record));
}

// Rows made ready ahead of the merge, as the log feed makes them, merge as MergeLogRow merges
// them: the same entries, the same rows shown, the same failures and stops. The formula changes
// now and then, also between making rows ready and merging them, to formulas that fail or stop
// for some rows or for all; rows made ready under another formula are parsed again.
TEST_F(MergeTest, PreparedRowsMergeAsMergeLogRowMerges) {
  const std::vector<std::string> formulas = {
      std::string(kDefaultFormula), "W F /", "G 3 *", "F W + 10 * G 100 \\ +", "1 2", "+", ""};
  std::mt19937 random(23);
  RandomRows rows(29, true);
  RankingTable loud;   // merged by MergeLogRow
  RankingTable ready;  // merged from rows made ready
  int made_ready = 0, stale = 0, failed = 0;
  for (int step = 0; step < 4000;) {
    if (random() % 40 == 0) SetBountyFormula(formulas[random() % formulas.size()]);
    // A batch of rows made ready under the formula as it stands, one by one or all at once
    // (then also checked against one by one), now and then more than are evaluated together.
    const QuietBounty quiet;
    const bool at_once = random() % 2 == 0;
    std::vector<std::string> batch(random() % 10 == 0 ? 60 + random() % 100 : 1 + random() % 8);
    std::vector<PreparedLogRow> prepared(batch.size());
    std::vector<PreparedLogRow*> to_parse;
    for (std::size_t i = 0; i < batch.size(); ++i) {
      batch[i] = rows.Next();
      PrepareLogRow(batch[i], ClassifyRankingRow(batch[i]), prepared[i]);
      to_parse.push_back(&prepared[i]);
      if (!at_once) ParsePreparedRows(quiet, std::span(to_parse).last(1));
    }
    if (at_once) ParsePreparedRows(quiet, to_parse);
    for (std::size_t i = 0; i < batch.size(); ++i) {
      if (at_once) {
        PreparedLogRow alone = prepared[i];
        PreparedLogRow* const one[] = {&alone};
        ParsePreparedRows(quiet, one);
        ASSERT_EQ(prepared[i].parsed, alone.parsed) << batch[i];
        if (alone.parsed) {
          EXPECT_EQ(prepared[i].formula, alone.formula);
          EXPECT_EQ(Describe(prepared[i].record), Describe(alone.record)) << batch[i];
        }
      }
      if (step < 300) ExpectPreparedAsParsed(batch[i], prepared[i]);
    }
    if (random() % 20 == 0) SetBountyFormula(formulas[random() % formulas.size()]);
    for (std::size_t i = 0; i < batch.size(); ++i, ++step) {
      SCOPED_TRACE("step " + std::to_string(step) + " formula [" + BountyFormula() + "] row " +
                   batch[i]);
      made_ready += prepared[i].parsed;
      stale += prepared[i].parsed && prepared[i].formula != BountyFormulaGeneration();
      std::vector<PilotRecord> before;
      for (int k = 1; k <= loud.Count(); ++k) before.push_back(loud.Entry(k));
      const MergeOutcome from_ready = OutcomeOf([&] { MergePreparedRow(ready, prepared[i]); });
      const MergeOutcome from_row =
          OutcomeOf([&] { MergeLogRow(loud, batch[i], ClassifyRankingRow(batch[i])); });
      ASSERT_EQ(from_ready, from_row);
      failed += from_row.end != "none";
      ASSERT_EQ(ready.Count(), loud.Count());
      for (int k = 1; k <= loud.Count(); ++k) {
        ASSERT_EQ(Describe(ready.Entry(k)), Describe(loud.Entry(k))) << "entry " << k;
      }
      // A replacement shows the entry's row before and after, built afresh.
      if (from_ready.end != "none" || from_ready.transcript.empty()) continue;
      std::string expected;
      for (std::size_t k = 0; k < before.size() && expected.empty(); ++k) {
        const PilotRecord& after = ready.Entry(static_cast<int>(k) + 1);
        if (!(after == before[k])) {
          expected = FormatRankingRow(before[k]) + "\n" + FormatRankingRow(after) + "\n";
        }
      }
      if (expected.empty()) {  // replaced by the same record
        const std::string& shown = from_ready.transcript;
        expected = shown.substr(0, shown.size() / 2) + shown.substr(0, shown.size() / 2);
      }
      ASSERT_EQ(from_ready.transcript, expected);
    }
  }
  EXPECT_GT(made_ready, 1000);
  EXPECT_GT(stale, 20);
  EXPECT_GT(failed, 100);
  EXPECT_GT(loud.Count(), 20);
}

struct StaleCase {
  const char* name;
  std::string entry;            // the one entry of the table
  std::string row;              // the log row, made ready under "G 2 *"
  std::string formula;          // the formula set before the merge
  MergeOutcome outcome;
};

// A row made ready under an earlier formula is parsed again under the formula as it stands,
// even where that formula gives the same text, a failure or a stop.
TEST_F(MergeTest, RowsMadeReadyUnderAnotherFormulaAreParsedAgain) {
  const std::string entry = Row76({.owner = "OWN1", .pilot = "ACE", .F = "5", .W = "1",
                                   .G = "100"});
  const std::string newer = Row76({.owner = "OWN1", .pilot = "ACE", .F = "6", .W = "2",
                                   .G = "300"});
  const std::string by_owner = Row76({.owner = "OWN1", .pilot = "", .F = "0", .W = "3",
                                      .G = "300"});
  const std::string unknown = Row76({.owner = "OWN9", .pilot = "NEW", .F = "0", .G = "300"});
  // The entry's row and the new row under "G 3 *" (and, for the owner's row, under "W F /").
  const std::string entry_row = "|   |OWN1          |ACE             |                |  5  1 0--"
                                "|  100| 300|";
  const std::string entry_divided = "|   |OWN1          |ACE             |                "
                                    "|  5  1 0--|  100|   0|";
  const std::string newer_row = "|   |OWN1          |ACE             |                |  6  2 0--"
                                "|  300| 900|";
  const std::vector<StaleCase> cases = {
      {"a replacement shows the bounty of the new formula", entry, newer, "G 3 *",
       {entry_row + "\n" + newer_row + "\n", "none"}},
      {"a replacement fails where the new formula fails", entry, by_owner, "W F /",
       {entry_divided + "\n", "failure 11 EvaluateBounty"}},
      {"an append stops where the new formula stops", entry, unknown, "+",
       {"\x07\x83G\x83\x89\x81[\x81i\x8F\xDC\x8B\xE0\x8E\xF1\x8Cv\x8EZ\x8E\xAE\x81j "
        "\x83X\x83^\x83" "b\x83N\x82\xAA\x8B\xF3\x82\xC5\x82\xB7\n", "end"}},
      {"the same formula set again is another formula", entry, newer, "G 2 *",
       {"|   |OWN1          |ACE             |                |  5  1 0--|  100| 200|\n"
        "|   |OWN1          |ACE             |                |  6  2 0--|  300| 600|\n",
        "none"}},
  };
  for (const StaleCase& c : cases) {
    SCOPED_TRACE(c.name);
    for (const bool prepared_row : {true, false}) {
      SetBountyFormula("G 2 *");
      RankingTable table = TableOf({c.entry});
      const QuietBounty quiet;
      PreparedLogRow prepared;
      PrepareLogRow(c.row, RowLayout::k76, prepared);
      PreparedLogRow* const one[] = {&prepared};
      ParsePreparedRows(quiet, one);
      ASSERT_TRUE(prepared.parsed);
      SetBountyFormula(c.formula);
      const MergeOutcome outcome = OutcomeOf([&] {
        if (prepared_row) {
          MergePreparedRow(table, prepared);
        } else {
          MergeLogRow(table, c.row, RowLayout::k76);
        }
      });
      EXPECT_EQ(outcome, c.outcome) << (prepared_row ? "prepared" : "MergeLogRow");
      if (c.outcome.end == "none") {
        CapturedConsole console;
        EXPECT_EQ(Describe(table.Entry(1)), Describe(ParseRankingRow(c.row, RowLayout::k76,
                                                                     false)));
      }
    }
  }
}

// A row made ready but not parsed holds its bytes and keys only.
TEST_F(MergeTest, RowsMadeReadyWithoutABountyHoldKeysOnly) {
  const std::string row = Row79({.rank = kDead, .owner = kFullAtoH, .pilot = kFullAtoI,
                                 .F = "3"});
  PreparedLogRow prepared;
  PrepareLogRow(row, RowLayout::k79, prepared);
  EXPECT_FALSE(prepared.parsed);
  EXPECT_EQ(prepared.row(), row);
  EXPECT_TRUE(prepared.dead);
  EXPECT_FALSE(prepared.by_owner);
  EXPECT_EQ(FieldText(prepared.owner), "ABCDEFGH      ");
  EXPECT_EQ(FieldText(prepared.pilot), "ABCDEFGHI       ");
  CapturedConsole console;
  RankingTable table;
  MergePreparedRow(table, prepared);
  ASSERT_EQ(table.Count(), 1);
  EXPECT_EQ(Describe(table.Entry(1)), Describe(ParseRankingRow(row, RowLayout::k79, true)));
  // A text longer than any row is refused, not copied.
  const std::string longer = row + "|";
  EXPECT_EQ(testing::FailureText([&] { PrepareLogRow(longer, RowLayout::k79, prepared); }),
            "5 MergeLogRow");
}

}  // namespace
}  // namespace torvik
