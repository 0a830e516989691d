// SPDX-License-Identifier: MIT
// The ranking table and its first-match index by pilot and by owner.
#include "ranking/ranking_table.h"

#include <algorithm>
#include <utility>

#include "failure/failure.h"

namespace torvik {

template <std::size_t N>
int RankingTable::KeyIndex<N>::First(std::string_view bytes) const {
  if (bytes.size() != N) return 0;
  Key key;
  // The map takes only whole arrays as keys, so the text is copied into one; the length test above
  // makes it fill the key exactly.
  std::copy(bytes.begin(), bytes.end(), key.begin());
  const auto found = holders_.find(key);
  // front() is sound because Remove drops a key once its last number has gone, so a key that is
  // found has at least one holder.
  return found == holders_.end() ? 0 : found->second.front();
}

template <std::size_t N>
void RankingTable::KeyIndex<N>::Add(const Key& key, int k) {
  std::vector<int>& holders = holders_[key];
  // Inserting in order keeps the lowest number in front: 4 added to {2, 7} gives {2, 4, 7}. A
  // number already present would be stored twice, so callers add k only when it is not held under
  // the key.
  holders.insert(std::lower_bound(holders.begin(), holders.end(), k), k);
}

template <std::size_t N>
void RankingTable::KeyIndex<N>::Remove(const Key& key, int k) {
  const auto found = holders_.find(key);
  if (found == holders_.end()) return;
  std::vector<int>& holders = found->second;
  const auto held = std::lower_bound(holders.begin(), holders.end(), k);
  if (held != holders.end() && *held == k) holders.erase(held);
  if (holders.empty()) holders_.erase(found);
}

const PilotRecord& RankingTable::Entry(int k) const {
  CheckNumber(k, "RankingTable");
  return entries_[static_cast<std::size_t>(k - 1)];
}

void RankingTable::Replace(int k, const PilotRecord& record) {
  CheckNumber(k, "RankingTable");
  PilotRecord& entry = entries_[static_cast<std::size_t>(k - 1)];
  if (entry.pilot == record.pilot && entry.owner == record.owner) {
    entry = record;  // the same keys: the index stays as it is
    return;
  }
  // RemoveKeys reads the keys from the entry itself, so it must run before the old record is
  // overwritten.
  RemoveKeys(k);
  entry = record;
  AddKeys(k);
}

void RankingTable::Append(const PilotRecord& record, const char* operation) {
  // The test comes before any change, so a full table of 1023 keeps its entries and index.
  if (Count() >= kCapacity) Fail(kSubscriptOutOfRange, operation);
  entries_.push_back(record);
  // Count() already includes the new entry and is therefore its number.
  AddKeys(Count());
}

void RankingTable::Exchange(int i, int j) {
  CheckNumber(i, "RankingTable");
  CheckNumber(j, "RankingTable");
  // Without this return, i would be removed once but added twice, and a later removal would leave
  // a stale number behind.
  if (i == j) return;
  // Both entries leave the index while each still stands at its old number; after the swap each is
  // entered under its new one.
  RemoveKeys(i);
  RemoveKeys(j);
  std::swap(entries_[static_cast<std::size_t>(i - 1)], entries_[static_cast<std::size_t>(j - 1)]);
  AddKeys(i);
  AddKeys(j);
}

int RankingTable::FindFirstByPilot(std::string_view pilot) const { return by_pilot_.First(pilot); }

int RankingTable::FindFirstByOwner(std::string_view owner) const { return by_owner_.First(owner); }

void RankingTable::CheckNumber(int k, const char* operation) const {
  if (k < 1 || k > Count()) Fail(kSubscriptOutOfRange, operation);
}

void RankingTable::AddKeys(int k) {
  const PilotRecord& record = entries_[static_cast<std::size_t>(k - 1)];
  by_pilot_.Add(record.pilot, k);
  by_owner_.Add(record.owner, k);
}

void RankingTable::RemoveKeys(int k) {
  const PilotRecord& record = entries_[static_cast<std::size_t>(k - 1)];
  by_pilot_.Remove(record.pilot, k);
  by_owner_.Remove(record.owner, k);
}

}  // namespace torvik
