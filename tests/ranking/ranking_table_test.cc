#include "ranking/ranking_table.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

#include "services/failure.h"
#include "support/ranking_rows.h"

namespace torvik {
namespace {

using testing::Describe;

PilotRecord Named(const std::string& owner, const std::string& pilot, int32_t G = 0) {
  PilotRecord record;
  std::copy(owner.begin(), owner.end(), record.owner.begin());
  std::copy(pilot.begin(), pilot.end(), record.pilot.begin());
  record.G = G;
  return record;
}

std::string Field(const std::string& text, std::size_t width) {
  return text + std::string(width - text.size(), ' ');
}

TEST(RankingTableTest, NumbersEntriesFromOneInAppendOrder) {
  RankingTable table;
  EXPECT_EQ(table.Count(), 0);
  table.Append(Named("O1", "P1", 1), "Test");
  table.Append(Named("O2", "P2", 2), "Test");
  ASSERT_EQ(table.Count(), 2);
  EXPECT_EQ(table.Entry(1).G, 1);
  EXPECT_EQ(table.Entry(2).G, 2);
  table.Exchange(1, 2);
  EXPECT_EQ(table.Entry(1).G, 2);
  EXPECT_EQ(table.Entry(2).G, 1);
  table.Replace(2, Named("O3", "P3", 3));
  EXPECT_EQ(Describe(table.Entry(2)), Describe(Named("O3", "P3", 3)));
}

TEST(RankingTableTest, EntryNumbersOutsideTheTableFail) {
  RankingTable table;
  table.Append(Named("O", "P"), "Test");
  for (int k : {0, 2, -1}) {
    EXPECT_THROW(table.Entry(k), RunFailure) << k;
    EXPECT_THROW(table.Replace(k, Named("O", "P")), RunFailure) << k;
    EXPECT_THROW(table.Exchange(1, k), RunFailure) << k;
  }
}

TEST(RankingTableTest, The1024thEntryFailsUnderTheCallersName) {
  RankingTable table;
  for (int k = 1; k <= RankingTable::kCapacity; ++k) table.Append(Named("O", "P", k), "Test");
  try {
    table.Append(Named("LAST", "LAST"), "MergeLogRow");
    FAIL() << "no failure";
  } catch (const RunFailure& failure) {
    EXPECT_EQ(failure.number(), kSubscriptOutOfRange);
    EXPECT_EQ(failure.operation(), "MergeLogRow");
  }
  EXPECT_EQ(table.Count(), 1023);
  EXPECT_EQ(table.FindFirstByPilot(Field("LAST", 16)), 0);
}

TEST(RankingTableTest, FindsTheFirstEntryHoldingAllTheKeyBytes) {
  RankingTable table;
  table.Append(Named("OWNER", "PILOT"), "Test");
  table.Append(Named("OWNER", "PILOT"), "Test");
  EXPECT_EQ(table.FindFirstByPilot(Field("PILOT", 16)), 1);
  EXPECT_EQ(table.FindFirstByOwner(Field("OWNER", 14)), 1);
  EXPECT_EQ(table.FindFirstByPilot("PILOT"), 0);               // not all 16 bytes
  EXPECT_EQ(table.FindFirstByPilot(Field("PILOT", 17)), 0);
  EXPECT_EQ(table.FindFirstByPilot(Field("pilot", 16)), 0);    // bytes, not letters
  EXPECT_EQ(table.FindFirstByOwner(Field("PILOT", 14)), 0);    // owner and pilot apart
  table.Replace(1, Named("OTHER", "OTHER"));
  EXPECT_EQ(table.FindFirstByPilot(Field("PILOT", 16)), 2);
  EXPECT_EQ(table.FindFirstByOwner(Field("OTHER", 14)), 1);
}

// A plain scan of the entries, the rule the index must give.
int LinearFirst(const RankingTable& table, const std::string& key, bool by_owner) {
  for (int k = 1; k <= table.Count(); ++k) {
    const PilotRecord& entry = table.Entry(k);
    const std::string_view field = by_owner ? FieldText(entry.owner) : FieldText(entry.pilot);
    if (field == key) return k;
  }
  return 0;
}

TEST(RankingTableTest, IndexAgreesWithALinearScanThroughRandomChanges) {
  // Few names, so that entries share keys and replacements and exchanges move the first match.
  const std::vector<std::string> names = {"A", "B", "C", "D", "", "\x83" "A"};
  std::mt19937 random(20240601);
  auto pick = [&](int n) { return static_cast<int>(random() % static_cast<unsigned>(n)); };
  auto random_record = [&] {
    return Named(names[pick(6)], names[pick(6)], pick(1000));
  };
  RankingTable table;
  for (int step = 0; step < 3000; ++step) {
    const int operation = table.Count() == 0 ? 0 : pick(3);
    if (operation == 0 && table.Count() < RankingTable::kCapacity) {
      table.Append(random_record(), "Test");
    } else if (operation == 1) {
      table.Replace(1 + pick(table.Count()), random_record());
    } else if (table.Count() > 0) {
      table.Exchange(1 + pick(table.Count()), 1 + pick(table.Count()));
    }
    for (const std::string& name : names) {
      ASSERT_EQ(table.FindFirstByPilot(Field(name, 16)), LinearFirst(table, Field(name, 16), false))
          << "step " << step << " pilot [" << name << "]";
      ASSERT_EQ(table.FindFirstByOwner(Field(name, 14)), LinearFirst(table, Field(name, 14), true))
          << "step " << step << " owner [" << name << "]";
    }
  }
}

}  // namespace
}  // namespace torvik
