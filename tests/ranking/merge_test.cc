// SPDX-License-Identifier: MIT
// MergeLogRow: which entry a log row matches, when it replaces it, and what the console shows.
#include "ranking/merge.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "failure/failure.h"
#include "formula/bounty_formula.h"
#include "ranking/pilot_record.h"
#include "ranking/ranking_list.h"
#include "services/console.h"
#include "support/captured_console.h"
#include "support/failures.h"
#include "support/ranking_rows.h"
#include "support/ranking_tables.h"

namespace torvik {
namespace {

using testing::CapturedConsole;
using testing::Describe;
using testing::Entries;
using testing::kDead;
using testing::kFullAtoH;
using testing::kFullAtoI;
using testing::kFullPilot;
using testing::kFullSpace;
using testing::Row76;
using testing::Row79;
using testing::TableOf;

// Runs MergeLogRow on small tables and checks two results: the entries left in the table and the
// text shown on the console. Rows are built as text, parsed into a table, and merged while a
// CapturedConsole collects the output. The expected entries come from calling ParseRankingRow on
// the same row, so the tests fix the choice between ignoring, replacing and appending and leave
// the conversion to the parser. The bounty formula is shared state used while a row is converted,
// so it has to be set before a table is built.
class MergeTest : public ::testing::Test {
 protected:
  // The last test here leaves a different formula set, so without this reset the bounties in the
  // expected rows would depend on the order in which tests run.
  void SetUp() override { SetBountyFormula(kDefaultFormula); }
};

// kIgnored leaves table and console untouched, kReplaced overwrites an entry in place and shows
// two rows, kAppended adds a last entry and shows nothing.
enum class Outcome { kIgnored, kReplaced, kAppended };

struct MergeCase {
  const char* name;
  std::vector<std::string> list;  // rows of the table before the merge
  std::string row;                // the log row
  Outcome outcome;
  // Counted from 1, as RankingTable does. A kReplaced case has to set it, since the test writes to
  // expected[entry - 1] and the default 0 would index outside the vector.
  int entry = 0;                  // the entry replaced
  bool dead_after = false;        // the replaced or appended entry is dead
  std::string shown = "";         // a replacement's two rows, before and after, with line ends
};

TEST_F(MergeTest, ReplacesIgnoresOrAppendsAndShowsOnlyReplacements) {
  const std::string pilot_a = Row76({.owner = "OWN1", .pilot = "ACE", .knight = "K1",
                                     .F = "10", .W = "5", .G = "3000"});
  const std::string other_b = Row76({.owner = "OWN2", .pilot = "BEE", .F = "7", .G = "100"});
  // The rows shown: pilot_a's row, and the rank column of a dead entry's row.
  const std::string ace_row =
      "|   |OWN1          |ACE             |K1              | 10  5 0--| 3000| 175|";
  const std::string dead_rank = "|" + kDead + " ";
  // A replacement's two rows, with their line ends.
  const auto shown = [](const std::string& before, const std::string& after) {
    return before + "\n" + after + "\n";
  };
  // The pilot is looked up first; the owner counts when the pilot is blank. Against F 10 and G
  // 3000, F 9 is ignored, F 11 replaces, and an equal F replaces when G differs in either
  // direction, so 2999 wins as well as 3001. Two kinds of row get past a lower F: one with the
  // dead marker, and one with a blank pilot and F 0. A blank pilot with F 5 is still ignored.
  // Among duplicates the first decides: F 5 loses to its 10 although a later one has 1.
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
       Outcome::kReplaced, 2, false,
       shown(ace_row,
             "|   |OWN1          |ACE             |                | 10  0 0--| 3001| 100|")},
      {"same F, smaller G replaces",
       {pilot_a}, Row76({.owner = "OWN1", .pilot = "ACE", .F = "10", .G = "2999"}),
       Outcome::kReplaced, 1, false,
       shown(ace_row,
             "|   |OWN1          |ACE             |                | 10  0 0--| 2999|  99|")},
      {"higher F replaces whatever its G",
       {pilot_a}, Row76({.owner = "OWN1", .pilot = "ACE", .F = "11", .G = "0"}),
       Outcome::kReplaced, 1, false,
       shown(ace_row,
             "|   |OWN1          |ACE             |                | 11  0 0--|    0|   0|")},
      {"known pilot with another owner replaces and takes the owner",
       {pilot_a}, Row76({.owner = "SOMEONE", .pilot = "ACE", .F = "12"}),
       Outcome::kReplaced, 1, false,
       shown(ace_row,
             "|   |SOMEONE       |ACE             |                | 12  0 0--|    0|   0|")},
      {"dead row with lower F replaces and blanks the pilot",
       {other_b, pilot_a},
       Row76({.rank = kDead, .owner = "OWN1", .pilot = "ACE", .F = "1", .G = "3000"}),
       Outcome::kReplaced, 2, true,
       shown(ace_row,
             dead_rank +
                 "|OWN1          |                |                |  1  0 0--| 3000| 100|")},
      {"dead row for an unknown pilot appended dead",
       {pilot_a}, Row76({.rank = kDead + " ", .owner = "OWN9", .pilot = "NOBODY", .F = "3"}),
       Outcome::kAppended, 0, true},
      {"dead marker followed by any byte",
       {pilot_a}, Row76({.rank = kDead + "9", .owner = "OWN1", .pilot = "ACE", .F = "1"}),
       Outcome::kReplaced, 1, true,
       shown(ace_row,
             dead_rank +
                 "|OWN1          |                |                |  1  0 0--|    0|   0|")},
      {"dead marker only in bytes 2-3",
       {pilot_a}, Row76({.rank = " " + kDead, .owner = "OWN1", .pilot = "ACE", .F = "1"}),
       Outcome::kIgnored},
      {"unknown pilot appended",
       {pilot_a}, Row76({.owner = "OWN1", .pilot = "ACE2", .F = "1"}), Outcome::kAppended},
      {"blank pilot, known owner, F 0 replaces the owner's first entry",
       {other_b, pilot_a, pilot_a},
       Row76({.owner = "OWN1", .pilot = "", .F = "0", .G = "1"}), Outcome::kReplaced, 2, true,
       shown(ace_row,
             dead_rank +
                 "|OWN1          |                |                |  0  0 0--|    1|   0|")},
      {"blank pilot of full-width spaces matched by owner",
       {pilot_a}, Row76({.owner = "OWN1", .pilot = kFullSpace + kFullSpace, .F = "0"}),
       Outcome::kReplaced, 1, true,
       shown(ace_row,
             dead_rank +
                 "|OWN1          |                |                |  0  0 0--|    0|   0|")},
      {"F 0 with a pilot name is ignored like any lower F",
       {pilot_a}, Row76({.owner = "OWN1", .pilot = "ACE", .F = "0"}), Outcome::kIgnored},
      {"blank pilot, known owner, lower F ignored",
       {pilot_a}, Row76({.owner = "OWN1", .pilot = "", .F = "5"}), Outcome::kIgnored},
      {"blank pilot, known owner, higher F replaces",
       {pilot_a}, Row76({.owner = "OWN1", .pilot = "", .F = "50"}), Outcome::kReplaced, 1, true,
       shown(ace_row,
             dead_rank +
                 "|OWN1          |                |                | 50  0 0--|    0|   0|")},
      {"blank pilot, unknown owner appended dead",
       {pilot_a}, Row76({.owner = "OWN7", .pilot = "", .F = "0"}), Outcome::kAppended, 0, true},
      {"a pilot match ignores the owner",
       {Row76({.owner = "OWN1", .pilot = "X", .F = "1"}), pilot_a},
       Row76({.owner = "OWN1", .pilot = "ACE", .F = "20"}), Outcome::kReplaced, 2, false,
       shown(ace_row,
             "|   |OWN1          |ACE             |                | 20  0 0--|    0|   0|")},
      {"duplicates: only the first is replaced",
       {pilot_a, other_b, pilot_a},
       Row76({.owner = "OWN1", .pilot = "ACE", .F = "20"}), Outcome::kReplaced, 1, false,
       shown(ace_row,
             "|   |OWN1          |ACE             |                | 20  0 0--|    0|   0|")},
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
       Row79({.owner = "OWN1", .pilot = kFullPilot, .F = "2"}), Outcome::kReplaced, 1, false,
       shown("|   |OWN1          |" + kFullPilot + "      |                |  1  0 0--|    0|   0|",
             "|   |OWN1          |" + kFullPilot +
                 "      |                |  2  0 0--|    0|   0|")},
      {"79-byte long name is made half-width before matching",
       {Row76({.owner = "OWN1", .pilot = "ABCDEFGHI", .F = "1"})},
       Row79({.owner = "OWN1", .pilot = kFullAtoI, .F = "2"}), Outcome::kReplaced, 1, false,
       shown("|   |OWN1          |ABCDEFGHI       |                |  1  0 0--|    0|   0|",
             "|   |OWN1          |ABCDEFGHI       |                |  2  0 0--|    0|   0|")},
      {"79-byte long name does not match the full-width 76-byte name",
       {Row76({.owner = "OWN1", .pilot = kFullAtoH, .F = "1"})},
       Row79({.owner = "OWN1", .pilot = kFullAtoI, .F = "2"}), Outcome::kAppended},
      {"79-byte blank pilot matched by fitted owner",
       {Row76({.owner = "ABCDEFGH", .pilot = "ACE", .F = "10"})},
       Row79({.owner = kFullAtoH, .pilot = "", .F = "0"}), Outcome::kReplaced, 1, true,
       shown("|   |ABCDEFGH      |ACE             |                | 10  0 0--|    0|   0|",
             dead_rank +
                 "|ABCDEFGH      |                |                |  0  0 0--|    0|   0|")},
      {"79-byte dead row",
       {pilot_a}, Row79({.rank = kDead, .owner = "OWN1", .pilot = "ACE", .F = "1"}),
       Outcome::kReplaced, 1, true,
       shown(ace_row,
             dead_rank +
                 "|OWN1          |                |                |  1  0 0--|    0|   0|")},
  };
  for (const MergeCase& c : cases) {
    SCOPED_TRACE(c.name);
    CapturedConsole console;
    RankingTable table = TableOf(c.list);
    const RowLayout layout = ClassifyRankingRow(c.row);
    // ParseRankingRow below needs a real layout, so a mistyped case row stops the test here.
    // ASSERT returns from the whole test, which also skips the cases after it.
    ASSERT_NE(layout, RowLayout::kNone);
    // The marker counts at offsets 1 and 2, straight after the opening bar. The marker followed by
    // "9" therefore gives true, while a space before it shifts it to offsets 2 and 3 and gives
    // false.
    const bool dead = c.row.substr(1, 2) == kDead;
    std::vector<std::string> expected = Entries(table);
    std::string expected_transcript;
    if (c.outcome == Outcome::kReplaced) {
      const PilotRecord after = ParseRankingRow(c.row, layout, dead);
      expected_transcript = c.shown;
      expected[c.entry - 1] = Describe(after);
      // An entry is dead when its pilot is blank, with or without the marker: the row with a blank
      // pilot and F 50 has dead false here and still has to leave a dead entry.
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

// The console holds an unfinished progress line when the replacement is shown. The old row has to
// start in column one and cover it: the progress text is 16 characters and the row 76, so nothing
// of it is left over.
TEST_F(MergeTest, ReplacementOverwritesTheProgressLineFromColumnOne) {
  RankingTable table = TableOf({Row76({.owner = "OWN1", .pilot = "ACE", .knight = "K1",
                                       .F = "4", .W = "3", .D = "2", .G = "12345"})});
  CapturedConsole console;
  PrintText("(1/2) 930815.LOG", kNoLineEnd);
  // The new row says bounty 1, yet 486 is expected on the console: the bounty is computed from the
  // other columns and the one in the log row is not used.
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
  // PrintText left this line open, so the line feed at its end comes from Transcript, which closes
  // a line still in progress.
  EXPECT_EQ(console.Transcript(), old_row + "\n" + new_row + "\n(2/2) 930816.LOG\n");
}

// Two rows that both fail show the order of steps. The first converts and then finds no room; the
// second already fails in the conversion. If the room were checked first, both would give
// kSubscriptOutOfRange.
TEST_F(MergeTest, AppendingToAFullTableFailsAfterTheRowIsConverted) {
  CapturedConsole console;
  RankingTable table;
  // Distinct pilots put P1 in entry 1, P2 in entry 2 and so on, which the last step relies on when
  // it looks for P7 in entry 7.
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

// Later rows have to find what earlier rows stored, so the table's lookup must follow each append
// and replacement. ACE becomes entry 1 and BEE entry 2, F 2 and F 3 replace them, and the blank
// pilot with F 0 falls back to owner O, whose first entry is number 1.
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
  // A lookup that still led from ACE to entry 1 would keep the count at 2, since F 9 beats the F 0
  // stored there.
  EXPECT_EQ(table.Count(), 3);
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

// Runs the callable under its own console capture and turns the way it ended into text, so that a
// normal return, a RunFailure and a RunEnd can be compared with one EXPECT_EQ. Other exceptions
// pass through to GoogleTest.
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
  // Read after the handlers, so text shown before a failure is kept: a replacement can show its
  // first row and then fail on the second.
  outcome.transcript = console.Transcript();
  return outcome;
}

struct FormulaCase {
  const char* name;
  std::string entry;            // the one entry of the table, read under "G 2 *"
  std::string row;              // the log row
  std::string formula;          // the formula set before the merge
  MergeOutcome outcome;
};

// The merge works with the formula as it stands: the rows shown carry its bounties, and its
// failures and stops come in the middle of a replacement or an append.
// The entry is shown as it stands, with the bounty it was read with; the row that replaces it
// or is appended is converted under the formula in force.
TEST_F(MergeTest, ShowsTheEntryAsItStandsAndConvertsTheRowUnderTheFormula) {
  const std::string entry = Row76({.owner = "OWN1", .pilot = "ACE", .F = "5", .W = "1",
                                   .G = "100"});
  const std::string newer = Row76({.owner = "OWN1", .pilot = "ACE", .F = "6", .W = "2",
                                   .G = "300"});
  // A blank pilot with F 0 replaces the owner's entry although that one has F 5. The same F is the
  // divisor in "W F /", so converting this row divides 3 by 0.
  const std::string by_owner = Row76({.owner = "OWN1", .pilot = "", .F = "0", .W = "3",
                                      .G = "300"});
  const std::string unknown = Row76({.owner = "OWN9", .pilot = "NEW", .F = "0", .G = "300"});
  // The entry's row, read under "G 2 *", and the new row under "G 3 *".
  const std::string entry_row = "|   |OWN1          |ACE             |                |  5  1 0--"
                                "|  100| 200|";
  const std::string newer_row = "|   |OWN1          |ACE             |                |  6  2 0--"
                                "|  300| 900|";
  // The transcripts show the order inside the merge. With "W F /" the old row is on the console
  // and the new one is not, so the old row is shown before the new row is converted. With "+"
  // there is nothing to add, so the run ends with a bell and a message, and no entry's row appears
  // because nothing was matched.
  const std::vector<FormulaCase> cases = {
      {"a replacement shows the bounty of the new formula", entry, newer, "G 3 *",
       {entry_row + "\n" + newer_row + "\n", "none"}},
      {"a replacement fails where the new formula fails", entry, by_owner, "W F /",
       {entry_row + "\n", "failure 11 EvaluateBounty"}},
      {"an append stops where the new formula stops", entry, unknown, "+",
       {"\x07\x83G\x83\x89\x81[\x81i\x8F\xDC\x8B\xE0\x8E\xF1\x8Cv\x8EZ\x8E\xAE\x81j "
        "\x83X\x83^\x83" "b\x83N\x82\xAA\x8B\xF3\x82\xC5\x82\xB7\n", "end"}},
      {"the formula the entry was read under", entry, newer, "G 2 *",
       {entry_row + "\n" +
        "|   |OWN1          |ACE             |                |  6  2 0--|  300| 600|\n",
        "none"}},
  };
  for (const FormulaCase& c : cases) {
    SCOPED_TRACE(c.name);
    // The bounty is worked out while TableOf parses the row, so this formula has to be in force
    // before the table is built and be exchanged after it.
    SetBountyFormula("G 2 *");
    RankingTable table = TableOf({c.entry});
    SetBountyFormula(c.formula);
    const MergeOutcome outcome = OutcomeOf([&] { MergeLogRow(table, c.row, RowLayout::k76); });
    EXPECT_EQ(outcome, c.outcome);
    // After a failure or a stop the parser would end the same way on this row, so the comparison
    // is made for completed merges alone.
    if (c.outcome.end == "none") {
      CapturedConsole console;
      // c.formula is still in force, so parsing the row again gives the bounty the merge has to
      // have stored, such as 900 for G 300 under "G 3 *".
      EXPECT_EQ(Describe(table.Entry(1)), Describe(ParseRankingRow(c.row, RowLayout::k76, false)));
    }
  }
}

}  // namespace
}  // namespace torvik
