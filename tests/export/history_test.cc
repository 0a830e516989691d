// SPDX-License-Identifier: MIT
// The pilot history: the labels of the logs and every entry's state and rank after each log.
#include "export/history.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

#include "ranking/ordering.h"
#include "ranking/pilot_record.h"
#include "ranking/ranking_table.h"
#include "text/sjis.h"

namespace torvik {
namespace {

// A record told apart by its pilot; the pilot is blank for a dead one.
PilotRecord Record(const std::string& pilot, int16_t bounty, int32_t G, bool dead = false,
                   const std::string& owner = "OWN", const std::string& knight = "KN") {
  PilotRecord record;
  std::copy(owner.begin(), owner.end(), record.owner.begin());
  // A dead record leaves the pilot field untouched, and that blank is what the table takes for
  // death.
  if (!dead) std::copy(pilot.begin(), pilot.end(), record.pilot.begin());
  std::copy(knight.begin(), knight.end(), record.knight.begin());
  record.bounty = bounty;
  record.G = G;
  // F follows from the bounty, so tests can check a third value without another argument: a bounty
  // of 200 gives F 20.
  record.F = static_cast<int16_t>(bounty / 10);
  return record;
}

// Records are appended in order, so the first of the list becomes entry 1.
RankingTable TableOf(const std::vector<PilotRecord>& records) {
  RankingTable table;
  for (const PilotRecord& record : records) table.Append(record, "Test");
  return table;
}

std::vector<int> RanksAfter(const PilotHistory& history, int log) {
  std::vector<int> ranks;
  // Entries count from 1 and the result from 0, so entry k's rank is at k - 1. A dead entry gives
  // 0.
  for (int k = 1; k <= history.EntryCount(log); ++k) ranks.push_back(history.Point(log, k).rank);
  return ranks;
}

TEST(PilotHistoryTest, RanksFollowTheListOrderWithoutTheDead) {
  struct Case {
    const char* name;
    std::vector<PilotRecord> entries;
    // The rank of each entry in table order, not the entries in rank order; 0 stands for a dead
    // one.
    std::vector<int> ranks;
  };
  // In the first case B has 120, C 80 and A 50, so A, B and C rank 3, 1 and 2. In the last one D
  // comes right after B at rank 2, as the dead C between them uses up no number.
  const std::vector<Case> cases = {
      {"bounty highest first",
       {Record("A", 50, 0), Record("B", 120, 0), Record("C", 80, 0)},
       {3, 1, 2}},
      {"equal bounty: lower G first", {Record("A", 100, 3000), Record("B", 100, 1500)}, {2, 1}},
      {"negative bounty and G",
       {Record("A", 0, 5), Record("B", -1, 0), Record("C", 0, -5)},
       {2, 3, 1}},
      {"equal bounty and G: table order",
       {Record("A", 7, 7), Record("B", 7, 7), Record("C", 7, 7)},
       {1, 2, 3}},
      {"the dead take no rank and do not count",
       {Record("A", 90, 0, true), Record("B", 80, 0), Record("C", 70, 0, true), Record("D", 60, 0)},
       {0, 1, 0, 2}},
  };
  for (const Case& c : cases) {
    PilotHistory history;
    history.TakeSnapshot(TableOf(c.entries), "L");
    EXPECT_EQ(RanksAfter(history, 1), c.ranks) << c.name;
  }
}

TEST(PilotHistoryTest, KeepsTheEntriesRankedHighestAfterTheLastLogInEveryLog) {
  // After log 1: B, C, A. After log 2: A rose to the top, C died, D came in third.
  PilotHistory history;
  // Bounties of 120, 80 and 50 give the standing order 2, 3, 1 in entry numbers.
  history.TakeSnapshot(TableOf({Record("A", 50, 0), Record("B", 120, 0), Record("C", 80, 0)}),
                       "L1");
  history.TakeSnapshot(TableOf({Record("A", 200, 0), Record("B", 120, 0), Record("C", 80, 0, true),
                                Record("D", 10, 0)}),
                       "L2");
  struct Case {
    // How many of the living after the last log are kept.
    int top;
    std::vector<int> first;  // the standing order after log 1
    std::vector<int> last;   // after log 2
  };
  // The last log picks the entries, and each log then lists them in its own order: the top two at
  // the end are A and B, but after log 1 B stood before A, hence 2, 1. D is entry 4 and did not
  // exist at log 1, so a top of 3 adds it to the last log only. A top of 50 asks for more than
  // there are and gets the three living.
  const std::vector<Case> cases = {
      {1, {1}, {1}},
      {2, {2, 1}, {1, 2}},  // C, second after log 1, is dead by the end: not among them
      {3, {2, 1}, {1, 2, 4}},
      {50, {2, 1}, {1, 2, 4}},
  };
  for (const Case& c : cases) {
    // KeepHighestRanked changes the history it is called on, so each case works on a copy.
    PilotHistory kept = history;
    kept.KeepHighestRanked(c.top);
    EXPECT_EQ(kept.StandingOrder(1), c.first) << c.top;
    EXPECT_EQ(kept.StandingOrder(2), c.last) << c.top;
    // The ranks stay those of the whole list.
    EXPECT_EQ(kept.Point(1, 1).rank, 3);
  }
  // The source of the copies still has every entry, with the dead C last after log 2.
  EXPECT_EQ(history.StandingOrder(1), (std::vector<int>{2, 3, 1}));
  EXPECT_EQ(history.StandingOrder(2), (std::vector<int>{1, 2, 4, 3}));
}

TEST(PilotHistoryTest, EachEntryKeepsItsNumberAndItsValuesFromLogToLog) {
  RankingTable table = TableOf({Record("ACE", 100, 10), Record("BEE", 50, 20)});
  PilotHistory history;
  history.TakeSnapshot(table, "1993-08-15");
  table.Replace(2, Record("BEE", 200, 30, false, "NEWOWN", "NEWKN"));  // overtakes, new owner
  table.Append(Record("CAT", 150, 40), "Test");
  history.TakeSnapshot(table, "1993-08-16");
  history.TakeSnapshot(table, "1993-08-17");       // nothing changed
  // The death comes with a new bounty of 300, which would be the highest, so the rank of 0 further
  // down cannot come from a low bounty.
  table.Replace(1, Record("ACE", 300, 50, true));  // dies
  history.TakeSnapshot(table, "1993-08-18");

  // The checks below ask for log 4, so the test stops here if it is missing.
  ASSERT_EQ(history.LogCount(), 4);
  EXPECT_EQ(history.Label(2), "1993-08-16");
  EXPECT_EQ(history.EntryCount(1), 2);
  EXPECT_EQ(history.EntryCount(2), 3);
  // Without a log, the count is that of the whole history.
  EXPECT_EQ(history.EntryCount(), 3);
  EXPECT_EQ(history.FirstLog(1), 1);
  EXPECT_EQ(history.FirstLog(3), 2);
  EXPECT_EQ(RanksAfter(history, 1), (std::vector<int>{1, 2}));
  // BEE has 200, CAT 150 and ACE 100, so entries 1, 2 and 3 rank 3, 1 and 2.
  EXPECT_EQ(RanksAfter(history, 2), (std::vector<int>{3, 1, 2}));
  EXPECT_EQ(RanksAfter(history, 3), (std::vector<int>{3, 1, 2}));
  EXPECT_EQ(RanksAfter(history, 4), (std::vector<int>{0, 1, 2}));

  const std::vector<std::string>& names = history.Names();
  // Read after BEE's record was replaced, so this shows that later snapshots leave earlier points
  // alone. The owner, pilot and knight of a point are indexes into Names().
  const ExportedPilot before = history.Point(1, 2);
  EXPECT_EQ(names[before.owner], "OWN");
  EXPECT_EQ(before.bounty, 50);
  EXPECT_EQ(before.G, 20);
  // Taken at the log where nothing changed: the values of log 2 must carry over to log 3.
  const ExportedPilot after = history.Point(3, 2);
  EXPECT_EQ(names[after.owner], "NEWOWN");
  EXPECT_EQ(names[after.knight], "NEWKN");
  EXPECT_EQ(names[after.pilot], "BEE");
  EXPECT_EQ(after.bounty, 200);
  EXPECT_EQ(after.G, 30);
  EXPECT_EQ(after.F, 20);

  const ExportedPilot dead = history.Point(4, 1);
  EXPECT_EQ(dead.rank, 0);
  // The record that brought the death has a blank pilot, so this name can only come from the
  // earlier logs, while the bounty below is the new one.
  EXPECT_EQ(names[dead.pilot], "ACE");  // still known by its name
  EXPECT_EQ(dead.bounty, 300);
}

// Owners that change hands every log: each distinct name is kept once, and every point refers to
// the name its entry had then.
TEST(PilotHistoryTest, KeepsEachDistinctNameOnce) {
  RankingTable table =
      TableOf({Record("ACE", 100, 10, false, "RED"), Record("BEE", 50, 20, false, "BLUE")});
  PilotHistory history;
  for (int log = 1; log <= 40; ++log) {
    const bool swapped = log % 2 == 0;
    // The bounty rises with the log, from 101 to 140, so no two snapshots are alike while the same
    // two owners keep trading places.
    table.Replace(
        1, Record("ACE", static_cast<int16_t>(100 + log), 10, false, swapped ? "BLUE" : "RED"));
    table.Replace(
        2, Record("BEE", static_cast<int16_t>(50 + log), 20, false, swapped ? "RED" : "BLUE"));
    history.TakeSnapshot(table, "L");
  }
  // Sorted in a copy, so the test does not depend on the order in which the names are stored.
  std::vector<std::string> names = history.Names();
  std::sort(names.begin(), names.end());
  // Forty logs of two entries leave five names; KN is the knight of both.
  EXPECT_EQ(names, (std::vector<std::string>{"ACE", "BEE", "BLUE", "KN", "RED"}));
  for (int log = 1; log <= 40; ++log) {
    const std::string expected = log % 2 == 0 ? "BLUE" : "RED";
    EXPECT_EQ(history.Names()[history.Point(log, 1).owner], expected) << log;
  }
}

// The table as it stood after a log, in the list's order: what the history says must be what the
// table said, for every entry at every log, over many random merges.
TEST(PilotHistoryTest, ReplaysEveryEntryAsTheTableStoodAfterEachLog) {
  // The fixed seed makes each run repeat the same merges, so a failure can be replayed.
  std::mt19937 random(7);
  RankingTable table;
  PilotHistory history;
  std::vector<RankingTable> states;
  for (int log = 1; log <= 60; ++log) {
    // From 0 to 11 changes; with 0 the snapshot is of an unchanged table.
    const int changes = static_cast<int>(random() % 12);
    for (int c = 0; c < changes; ++c) {
      // Only 40 bounties and 5 values of G are possible, so ties in bounty, and in both, come up
      // and test the order among equals.
      const auto bounty = static_cast<int16_t>(random() % 40);
      const auto G = static_cast<int32_t>(random() % 5);
      const std::string owner = "O" + std::to_string(random() % 4);
      // An empty table must take the append: the other branch divides by the count to pick an
      // entry.
      if (table.Count() == 0 || random() % 4 == 0) {
        table.Append(
            Record("P" + std::to_string(table.Count()), bounty, G, random() % 9 == 0, owner),
            "Test");
      } else {
        const int k = 1 + static_cast<int>(random() % static_cast<unsigned>(table.Count()));
        // Once dead, an entry stays dead through later replacements.
        const bool dead = IsDeadEntry(table.Entry(k)) || random() % 15 == 0;
        // Entry k was appended as P(k - 1), so a replacement keeps its name. The names stay
        // unique, which the matching below relies on.
        table.Replace(k, Record("P" + std::to_string(k - 1), bounty, G, dead, owner));
      }
    }
    history.TakeSnapshot(table, "L" + std::to_string(log));
    // A full copy, as the table goes on changing.
    states.push_back(table);
  }
  for (int log = 1; log <= history.LogCount(); ++log) {
    const RankingTable& state = states[static_cast<std::size_t>(log - 1)];
    ASSERT_EQ(history.EntryCount(log), state.Count());
    // The copy is sorted so that state keeps its entry order, which the history's numbers refer
    // to.
    RankingTable sorted = state;
    SortRankingTable(sorted);
    // Starts at 0, the rank of the dead, as the loop below fills in the living only.
    std::vector<int> rank_of(static_cast<std::size_t>(state.Count()), 0);
    int rank = 0;
    for (int p = 1; p <= sorted.Count(); ++p) {
      if (IsDeadEntry(sorted.Entry(p))) continue;
      ++rank;
      for (int k = 1; k <= state.Count(); ++k) {
        // Sorting loses the entry numbers, so the pilot's name leads back to them. If P2 sorts
        // before P0 and P1 is dead, the ranks by entry become 2, 0, 1.
        if (FieldText(state.Entry(k).pilot) == FieldText(sorted.Entry(p).pilot)) {
          rank_of[static_cast<std::size_t>(k - 1)] = rank;
        }
      }
    }
    for (int k = 1; k <= state.Count(); ++k) {
      const PilotRecord& record = state.Entry(k);
      const ExportedPilot point = history.Point(log, k);
      SCOPED_TRACE("log " + std::to_string(log) + " entry " + std::to_string(k));
      EXPECT_EQ(point.rank, rank_of[static_cast<std::size_t>(k - 1)]);
      EXPECT_EQ(history.Names()[point.owner], TrimRight(FieldText(record.owner)));
      EXPECT_EQ(history.Names()[point.knight], TrimRight(FieldText(record.knight)));
      EXPECT_EQ(point.bounty, record.bounty);
      EXPECT_EQ(point.G, record.G);
      EXPECT_EQ(point.F, record.F);
      EXPECT_EQ(point.rank == 0, IsDeadEntry(record));
      // A dead record's pilot is blank while the history may still hold its earlier name, so the
      // two are compared for the living only.
      if (!IsDeadEntry(record)) {
        EXPECT_EQ(history.Names()[point.pilot], TrimRight(FieldText(record.pilot)));
      }
    }
  }
}

}  // namespace
}  // namespace torvik
