// The ranking table and its first-match index by pilot and by owner.
#include "ranking/ranking_table.h"

#include <utility>

#include "services/failure.h"

namespace torvik {

namespace {

template <typename Index>
int FirstHolding(const Index& index, std::string_view key) {
  auto found = index.find(key);
  return found == index.end() ? 0 : *found->second.begin();
}

template <typename Index>
void Forget(Index& index, std::string_view key, int k) {
  auto found = index.find(key);
  if (found == index.end()) return;
  found->second.erase(k);
  if (found->second.empty()) index.erase(found);
}

}  // namespace

int RankingTable::Count() const { return static_cast<int>(entries_.size()); }

const PilotRecord& RankingTable::Entry(int k) const {
  CheckNumber(k, "RankingTable");
  return entries_[k - 1];
}

void RankingTable::Replace(int k, const PilotRecord& record) {
  CheckNumber(k, "RankingTable");
  PilotRecord& entry = entries_[k - 1];
  if (entry.pilot == record.pilot && entry.owner == record.owner) {
    entry = record;  // the keys stay, and so does the index
    return;
  }
  RemoveKeys(k);
  entry = record;
  AddKeys(k);
}

void RankingTable::Append(const PilotRecord& record, const char* operation) {
  if (Count() >= kCapacity) Fail(kSubscriptOutOfRange, operation);
  entries_.push_back(record);
  AddKeys(Count());
}

void RankingTable::Exchange(int i, int j) {
  CheckNumber(i, "RankingTable");
  CheckNumber(j, "RankingTable");
  if (i == j) return;
  RemoveKeys(i);
  RemoveKeys(j);
  std::swap(entries_[i - 1], entries_[j - 1]);
  AddKeys(i);
  AddKeys(j);
}

int RankingTable::FindFirstByPilot(std::string_view pilot) const {
  return FirstHolding(by_pilot_, pilot);
}

int RankingTable::FindFirstByOwner(std::string_view owner) const {
  return FirstHolding(by_owner_, owner);
}

void RankingTable::CheckNumber(int k, const char* operation) const {
  if (k < 1 || k > Count()) Fail(kSubscriptOutOfRange, operation);
}

void RankingTable::AddKeys(int k) {
  const PilotRecord& record = entries_[k - 1];
  by_pilot_[std::string(FieldText(record.pilot))].insert(k);
  by_owner_[std::string(FieldText(record.owner))].insert(k);
}

void RankingTable::RemoveKeys(int k) {
  const PilotRecord& record = entries_[k - 1];
  Forget(by_pilot_, FieldText(record.pilot), k);
  Forget(by_owner_, FieldText(record.owner), k);
}

}  // namespace torvik
