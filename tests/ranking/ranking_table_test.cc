// SPDX-License-Identifier: MIT
// The ranking table: entry numbers, its 1023 entries and its index by pilot and by owner.
#include "ranking/ranking_table.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

#include "failure/failure.h"
#include "support/ranking_rows.h"

namespace torvik {
namespace {

using testing::Describe;

// Exercises a table of pilot records numbered from 1, whose lookups by pilot and by owner must
// return the lowest entry number holding the key, or 0. Named builds records and Field builds
// full-width keys, since a lookup matches only on the whole padded field. Fixed cases cover
// numbering, limits and key comparison. Two randomised tests then change a table step by step and
// compare its index with LinearFirst, which rescans the entries and so keeps no state that could
// go stale.
PilotRecord Named(const std::string& owner, const std::string& pilot, int32_t G = 0) {
  PilotRecord record;
  std::copy(owner.begin(), owner.end(), record.owner.begin());
  std::copy(pilot.begin(), pilot.end(), record.pilot.begin());
  record.G = G;
  return record;
}

// Pads with spaces to the width of a stored field, 16 for pilot and 14 for owner; other widths are
// passed on purpose to build keys that must miss. The text must not be longer than the width,
// because the subtraction is unsigned.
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
  // The G values 1 and 2 tell the records apart, so the swapped values show that whole entries
  // moved while the numbers stayed in place.
  table.Exchange(1, 2);
  EXPECT_EQ(table.Entry(1).G, 2);
  EXPECT_EQ(table.Entry(2).G, 1);
  table.Replace(2, Named("O3", "P3", 3));
  EXPECT_EQ(Describe(table.Entry(2)), Describe(Named("O3", "P3", 3)));
}

TEST(RankingTableTest, EntryNumbersOutsideTheTableFail) {
  RankingTable table;
  table.Append(Named("O", "P"), "Test");
  // With one entry held, 0 lies just below the valid range, 2 just above it, and -1 checks a
  // negative number. Exchange gets a valid first number, so the failure has to come from checking
  // the second.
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
    // The second argument of Append is the operation name that the failure must carry. It differs
    // from the "Test" used while filling, so a name remembered from an earlier call would be
    // noticed.
    table.Append(Named("LAST", "LAST"), "MergeLogRow");
    FAIL() << "no failure";
  } catch (const RunFailure& failure) {
    EXPECT_EQ(failure.number(), kSubscriptOutOfRange);
    EXPECT_EQ(failure.operation(), "MergeLogRow");
  }
  // A refused Append must leave no trace: the count stays at the capacity and the index does not
  // know the refused key.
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
  // Entry 1 gives up the shared key, so the first match for PILOT must move on to entry 2, and the
  // new key must be found at 1.
  table.Replace(1, Named("OTHER", "OTHER"));
  EXPECT_EQ(table.FindFirstByPilot(Field("PILOT", 16)), 2);
  EXPECT_EQ(table.FindFirstByOwner(Field("OTHER", 14)), 1);
}

TEST(RankingTableTest, ViewsOfAnyOtherLengthNeverMatch) {
  // Prefixes and extensions of the held keys, down to the empty view.
  RankingTable table;
  table.Append(Named("OWNER", "PILOT"), "Test");
  // Both strings are longer than their fields, so one loop can cut shorter, exact and longer views
  // from them. Only the cut of 16 bytes for pilot and 14 for owner equals the stored field; a cut
  // of 15 pilot bytes differs from it by just one trailing space.
  const std::string pilot = Field("PILOT", 18);
  const std::string owner = Field("OWNER", 18);
  for (std::size_t length : {0, 1, 7, 8, 13, 14, 15, 16, 17, 18}) {
    const int pilot_match = length == 16 ? 1 : 0;
    const int owner_match = length == 14 ? 1 : 0;
    EXPECT_EQ(table.FindFirstByPilot(std::string_view(pilot).substr(0, length)), pilot_match)
        << length;
    EXPECT_EQ(table.FindFirstByOwner(std::string_view(owner).substr(0, length)), owner_match)
        << length;
  }
  // A default view has a null data pointer, unlike the zero-length cut in the loop, so the lookup
  // must cope with a length of 0 without reading through the pointer.
  EXPECT_EQ(table.FindFirstByPilot(std::string_view()), 0);
  EXPECT_EQ(table.FindFirstByOwner(std::string_view()), 0);
}

TEST(RankingTableTest, EveryByteOfTheKeyCounts) {
  // Keys that differ from the held ones in one byte only, at each position of the field.
  const std::string pilot = "\x83\x41\x83\x43PILOT-NAME-X";
  // The pilot above has exactly 16 bytes and this owner exactly 14, so both serve as keys without
  // padding and every position holds a byte other than a space.
  const std::string owner = "OWNER-\x81\x5bNAME-Y";
  RankingTable table;
  table.Append(Named(owner, pilot), "Test");
  // Both keys must be found first; otherwise the zeros expected below would prove nothing.
  ASSERT_EQ(table.FindFirstByPilot(pilot), 1);
  ASSERT_EQ(table.FindFirstByOwner(owner), 1);
  for (std::size_t at = 0; at < pilot.size(); ++at) {
    std::string other = pilot;
    // Flipping one bit guarantees a different byte. For a letter it changes the case, P to p for
    // example, so a comparison that ignored case would be caught too.
    other[at] ^= 0x20;
    EXPECT_EQ(table.FindFirstByPilot(other), 0) << "pilot byte " << at;
  }
  for (std::size_t at = 0; at < owner.size(); ++at) {
    std::string other = owner;
    other[at] ^= 0x20;
    EXPECT_EQ(table.FindFirstByOwner(other), 0) << "owner byte " << at;
  }
}

// A plain scan of the entries, the rule the index must give.
int LinearFirst(const RankingTable& table, const std::string& key, bool by_owner) {
  // Going upward and returning at once gives the lowest number. A key of the wrong length equals
  // no field, so it ends in 0 just as in the index.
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
  // The fixed seed repeats the same run on each execution of a build. The order in which function
  // arguments are evaluated is left to the compiler, so another compiler may produce different
  // records from the same seed.
  std::mt19937 random(20240601);
  auto pick = [&](int n) { return static_cast<int>(random() % static_cast<unsigned>(n)); };
  auto random_record = [&] {
    return Named(names[pick(6)], names[pick(6)], pick(1000));
  };
  RankingTable table;
  for (int step = 0; step < 3000; ++step) {
    // An empty table has to be appended to, since pick(0) would divide by zero and there is no
    // entry to replace or exchange.
    const int operation = table.Count() == 0 ? 0 : pick(3);
    if (operation == 0 && table.Count() < RankingTable::kCapacity) {
      table.Append(random_record(), "Test");
    } else if (operation == 1) {
      table.Replace(1 + pick(table.Count()), random_record());
    } else if (table.Count() > 0) {
      // Also taken when an append was drawn but the table is full. Both numbers may be equal, so
      // exchanging an entry with itself is covered.
      table.Exchange(1 + pick(table.Count()), 1 + pick(table.Count()));
    }
    // Every name is looked up after every step, including names no entry holds at that moment, so
    // a stale index entry shows at the step that caused it.
    for (const std::string& name : names) {
      ASSERT_EQ(table.FindFirstByPilot(Field(name, 16)), LinearFirst(table, Field(name, 16), false))
          << "step " << step << " pilot [" << name << "]";
      ASSERT_EQ(table.FindFirstByOwner(Field(name, 14)), LinearFirst(table, Field(name, 14), true))
          << "step " << step << " owner [" << name << "]";
    }
  }
}

// Whether the index gives the linear scan's answer for the keys of `record`.
::testing::AssertionResult AgreesOnKeysOf(const RankingTable& table, const PilotRecord& record) {
  const std::string pilot(FieldText(record.pilot));
  const std::string owner(FieldText(record.owner));
  const int by_pilot = table.FindFirstByPilot(pilot);
  const int by_owner = table.FindFirstByOwner(owner);
  // The linear scan is the reference. Pilot is compared first, so an owner mismatch is reported
  // only when the pilot lookup agreed.
  if (by_pilot != LinearFirst(table, pilot, false)) {
    return ::testing::AssertionFailure() << "pilot [" << pilot << "] gives " << by_pilot;
  }
  if (by_owner != LinearFirst(table, owner, true)) {
    return ::testing::AssertionFailure() << "owner [" << owner << "] gives " << by_owner;
  }
  return ::testing::AssertionSuccess();
}

TEST(RankingTableTest, IndexAgreesWithALinearScanThroughALongRunOfNewKeys) {
  // A full table whose entries keep taking names never seen before, so that far more keys come
  // and go over the run than the index holds at once; a few common names keep keys shared.
  const std::vector<std::string> common = {"", "A", "\x83" "A", "SAME OWNER"};
  std::mt19937 random(20240602);
  auto pick = [&](std::size_t n) { return static_cast<std::size_t>(random() % n); };
  auto name = [&](std::size_t width) {
    // About one name in four is a common one, which keeps several entries under the same key while
    // the rest keep bringing in new ones.
    if (pick(4) == 0) return common[pick(common.size())];
    // An array of single characters has no terminating zero, so sizeof gives 6 and only these
    // bytes are drawn. Spaces among them produce names that begin or end with a space.
    const char bytes[] = {'A', 'Z', ' ', '\x83', '\x5b', '\x81'};
    std::string fresh(1 + pick(width), ' ');
    for (char& c : fresh) c = bytes[pick(sizeof bytes)];
    return fresh;
  };
  auto random_record = [&] {
    // The widths passed here cap the names at 14 and 16 bytes, which matters because Named copies
    // them into the fixed fields without checking the length.
    return Named(name(14), name(16), static_cast<int32_t>(pick(1000)));
  };
  RankingTable table;
  while (table.Count() < RankingTable::kCapacity) table.Append(random_record(), "Test");
  for (int step = 0; step < 20000; ++step) {
    const int i = 1 + static_cast<int>(pick(RankingTable::kCapacity));
    const int j = 1 + static_cast<int>(pick(RankingTable::kCapacity));
    // These are copies, so the old keys are still at hand after the change and can be checked for
    // having left the index properly.
    const PilotRecord before_i = table.Entry(i);
    const PilotRecord before_j = table.Entry(j);
    // A quarter of the steps exchange two entries and the others replace one. Neither changes the
    // count, so i and j stay valid for the whole run.
    if (pick(4) == 0) {
      table.Exchange(i, j);
    } else {
      table.Replace(i, random_record());
    }
    // The keys that left, the keys that came, and (mostly) a key nobody holds.
    for (const PilotRecord& record :
         {before_i, before_j, table.Entry(i), table.Entry(j), random_record()}) {
      ASSERT_TRUE(AgreesOnKeysOf(table, record)) << "step " << step;
    }
    // Fifteen of the sixteen bytes must miss even when the last byte is a space, with the table
    // full of similar keys.
    const std::string pilot(FieldText(table.Entry(i).pilot));
    ASSERT_EQ(table.FindFirstByPilot(std::string_view(pilot).substr(0, 15)), 0) << step;
    // Ten full sweeps, at steps 0 to 18000, look for damage to entries the recent changes did not
    // touch. Each one runs a linear scan for every key, which would be slow at every step.
    if (step % 2000 == 0) {
      for (int k = 1; k <= table.Count(); ++k) {
        ASSERT_TRUE(AgreesOnKeysOf(table, table.Entry(k))) << "step " << step;
      }
    }
  }
}

}  // namespace
}  // namespace torvik
