// SPDX-License-Identifier: MIT
// SortRankingTable: bounty descending, G ascending, ties kept in table order.
#include "ranking/ordering.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

#include "support/ranking_rows.h"

namespace torvik {
namespace {

using testing::Describe;

// An entry told apart by its knight; the pilot is blank for a dead entry.
struct Entry {
  int16_t bounty;
  int32_t G;
  std::string tag;
  bool dead = false;
};

// The tag goes into the knight of each entry and into the pilot as well unless the entry is dead,
// since a blank pilot is what makes an entry dead. std::copy does no length check, so a tag must
// fit the field.
PilotRecord RecordOf(const Entry& entry) {
  PilotRecord record;
  record.bounty = entry.bounty;
  record.G = entry.G;
  std::copy(entry.tag.begin(), entry.tag.end(), record.knight.begin());
  if (!entry.dead) std::copy(entry.tag.begin(), entry.tag.end(), record.pilot.begin());
  return record;
}

RankingTable TableOf(const std::vector<Entry>& entries) {
  RankingTable table;
  for (const Entry& entry : entries) table.Append(RecordOf(entry), "Test");
  return table;
}

std::vector<std::string> Tags(const RankingTable& table) {
  std::vector<std::string> tags;
  for (int k = 1; k <= table.Count(); ++k) {
    const std::string_view knight = FieldText(table.Entry(k).knight);
    // The field is padded with spaces, so the tag ends at the first one and tags must not contain
    // a space.
    tags.emplace_back(knight.substr(0, knight.find(' ')));
  }
  return tags;
}

struct SortCase {
  const char* name;
  std::vector<Entry> entries;
  std::vector<std::string> expected;
};

TEST(OrderingTest, SortsByBountyDescendingThenGAscending) {
  // Higher bounty comes first, then lower G. In the extreme case B and C share bounty 32767 and C
  // wins with the smallest 32-bit G; comparing by subtraction would overflow there.
  const std::vector<SortCase> cases = {
      {"empty", {}, {}},
      {"one entry", {{5, 5, "A"}}, {"A"}},
      {"bounties", {{50, 0, "A"}, {120, 0, "B"}, {80, 0, "C"}}, {"B", "C", "A"}},
      {"equal bounty, lower G first", {{100, 3000, "A"}, {100, 1500, "B"}}, {"B", "A"}},
      {"negative bounty below zero", {{-1, 0, "A"}, {0, 0, "B"}}, {"B", "A"}},
      {"negative G above positive G", {{7, 5, "A"}, {7, -5, "B"}}, {"B", "A"}},
      {"extreme values signed",
       {{-32768, 0, "A"}, {32767, 2147483647, "B"}, {32767, -2147483647 - 1, "C"}},
       {"C", "B", "A"}},
      {"equal keys keep their order",
       {{10, 1, "A"}, {20, 0, "X"}, {10, 1, "B"}, {10, 1, "C"}}, {"X", "A", "B", "C"}},
      {"dead entry sorted like the others",
       {{10, 0, "A"}, {99, 0, "DEAD", true}, {20, 0, "B"}}, {"DEAD", "B", "A"}},
      {"already sorted", {{3, 1, "A"}, {2, 1, "B"}, {1, 1, "C"}}, {"A", "B", "C"}},
      {"reversed", {{1, 1, "A"}, {2, 1, "B"}, {3, 1, "C"}}, {"C", "B", "A"}},
  };
  for (const SortCase& c : cases) {
    RankingTable table = TableOf(c.entries);
    SortRankingTable(table);
    EXPECT_EQ(Tags(table), c.expected) << c.name;
  }
}

// The gnome sort over adjacent pairs, step by step: the order the sort must give.
void GnomeSort(std::vector<PilotRecord>& entries) {
  // i counts from 1 and names the second entry of the pair being compared, hence the offsets 2 and
  // 1 below.
  std::size_t i = 2;
  while (i <= entries.size()) {
    const PilotRecord& p = entries[i - 2];
    const PilotRecord& q = entries[i - 1];
    // Both comparisons are strict, so entries equal in bounty and G never change places; that
    // gives the stable order the real sort must match.
    if (p.bounty < q.bounty || (p.bounty == q.bounty && q.G < p.G)) {
      std::swap(entries[i - 2], entries[i - 1]);
      // Steps back to check the moved entry against the one before it, but not past the first
      // pair: i 3 becomes 2, and i 2 stays 2.
      i = i - 1 == 1 ? 2 : i - 1;
    } else {
      ++i;
    }
  }
}

TEST(OrderingTest, GivesTheGnomeSortsOrderAndKeepsTheIndexRight) {
  std::mt19937 random(7);
  for (int round = 0; round < 40; ++round) {
    const int n = 1 + static_cast<int>(random() % 300);
    std::vector<PilotRecord> records;
    RankingTable table;
    for (int k = 0; k < n; ++k) {
      // Narrow ranges so that many entries tie on bounty, or on both keys, and share pilots.
      PilotRecord record = RecordOf({static_cast<int16_t>(random() % 7),
                                     static_cast<int32_t>(random() % 5) - 2,
                                     "E" + std::to_string(k)});
      // About one entry in five gets a blank pilot and the rest share P0 to P3, so lookups meet
      // many duplicates.
      const std::string pilot = random() % 5 == 0 ? "" : "P" + std::to_string(random() % 4);
      // RecordOf put the tag here; a shorter pilot copied over it would leave its tail behind.
      record.pilot.fill(' ');
      std::copy(pilot.begin(), pilot.end(), record.pilot.begin());
      records.push_back(record);
      table.Append(record, "Test");
    }
    GnomeSort(records);
    SortRankingTable(table);
    ASSERT_EQ(table.Count(), n);
    for (int k = 1; k <= n; ++k) {
      ASSERT_EQ(Describe(table.Entry(k)), Describe(records[k - 1])) << "round " << round;
      // The index names the lowest entry holding this pilot.
      const std::string_view pilot = FieldText(table.Entry(k).pilot);
      // Ends at k at the latest, because entry k itself holds the pilot.
      int first = 1;
      while (FieldText(table.Entry(first).pilot) != pilot) ++first;
      ASSERT_EQ(table.FindFirstByPilot(pilot), first) << "round " << round;
    }
  }
}

}  // namespace
}  // namespace torvik
