// The ranking table and its first-match index by pilot and by owner.
#include "ranking/ranking_table.h"

#include <algorithm>
#include <cstring>
#include <utility>

#include "failure/failure.h"

namespace torvik {

namespace {

constexpr std::size_t kWordBytes = sizeof(uint64_t);

uint64_t LoadWord(const char* bytes) {
  uint64_t word;
  std::memcpy(&word, bytes, kWordBytes);
  return word;
}

}  // namespace

RankingTable::KeyIndex::KeyIndex() : slots_(kSlots), holders_(kSlots) {}

int RankingTable::KeyIndex::First(WordKey key) const { return slots_[Find(key)].first; }

void RankingTable::KeyIndex::Add(WordKey key, int k) {
  const std::size_t s = Find(key);
  Slot& slot = slots_[s];
  std::vector<int>& holders = holders_[s];
  if (slot.first == 0) slot.key = key;
  holders.insert(std::lower_bound(holders.begin(), holders.end(), k), k);
  slot.first = holders.front();
}

void RankingTable::KeyIndex::Remove(WordKey key, int k) {
  const std::size_t s = Find(key);
  std::vector<int>& holders = holders_[s];
  const auto held = std::lower_bound(holders.begin(), holders.end(), k);
  if (held == holders.end() || *held != k) return;
  holders.erase(held);
  if (holders.empty()) {
    Erase(s);
  } else {
    slots_[s].first = holders.front();
  }
}

std::size_t RankingTable::KeyIndex::Home(WordKey key) {
  uint64_t h = key.head * 0x9E3779B97F4A7C15ull ^ key.tail;
  h = (h ^ (h >> 32)) * 0xFF51AFD7ED558CCDull;
  return static_cast<std::size_t>(h >> (64 - kSlotBits));
}

std::size_t RankingTable::KeyIndex::Find(WordKey key) const {
  std::size_t s = Home(key);
  while (slots_[s].first != 0 && !(slots_[s].key == key)) s = Next(s);
  return s;
}

void RankingTable::KeyIndex::Erase(std::size_t hole) {
  for (std::size_t s = Next(hole); slots_[s].first != 0; s = Next(s)) {
    // A key may fill the hole when its home lies no later in the run than the hole.
    const std::size_t probes = (s - Home(slots_[s].key)) & (kSlots - 1);
    if (probes >= ((s - hole) & (kSlots - 1))) {
      slots_[hole] = slots_[s];
      holders_[hole] = std::move(holders_[s]);
      hole = s;
    }
  }
  slots_[hole].first = 0;
  holders_[hole].clear();
}

void RankingTable::Replace(int k, const PilotRecord& record) {
  CheckNumber(k, "RankingTable");
  PilotRecord& entry = entries_[k - 1];
  if (SameField(entry.pilot, record.pilot) && SameField(entry.owner, record.owner)) {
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
  return pilot.size() == sizeof(PilotRecord::pilot) ? by_pilot_.First(KeyOf(pilot)) : 0;
}

int RankingTable::FindFirstByOwner(std::string_view owner) const {
  return owner.size() == sizeof(PilotRecord::owner) ? by_owner_.First(KeyOf(owner)) : 0;
}

RankingTable::WordKey RankingTable::KeyOf(std::string_view bytes) {
  return {LoadWord(bytes.data()), LoadWord(bytes.data() + bytes.size() - kWordBytes)};
}

void RankingTable::FailNumber(const char* operation) { Fail(kSubscriptOutOfRange, operation); }

void RankingTable::AddKeys(int k) {
  const PilotRecord& record = entries_[k - 1];
  by_pilot_.Add(KeyOf(FieldText(record.pilot)), k);
  by_owner_.Add(KeyOf(FieldText(record.owner)), k);
}

void RankingTable::RemoveKeys(int k) {
  const PilotRecord& record = entries_[k - 1];
  by_pilot_.Remove(KeyOf(FieldText(record.pilot)), k);
  by_owner_.Remove(KeyOf(FieldText(record.owner)), k);
}

}  // namespace torvik
