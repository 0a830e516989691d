// SPDX-License-Identifier: MIT
// The ranking table: the entries of one update run, numbered from 1, growing only by appending,
// at most 1023 entries. It keeps an index of the entries by pilot and by owner so that the merge
// finds the first matching entry without scanning the table.
#ifndef TORVIK_RANKING_RANKING_TABLE_H_
#define TORVIK_RANKING_RANKING_TABLE_H_

#include <array>
#include <cstddef>
#include <functional>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "ranking/pilot_record.h"

namespace torvik {

class RankingTable {
 public:
  static constexpr int kCapacity = 1023;

  int Count() const { return static_cast<int>(entries_.size()); }
  // Entry k, 1 <= k <= Count() (any other k fails with 9, as in Replace and Exchange).
  const PilotRecord& Entry(int k) const;
  // Replaces entry k (keeps the index up to date).
  void Replace(int k, const PilotRecord& record);
  // Appends one entry at the end; a 1024th entry fails with 9 "Subscript out of range", raised
  // under the given operation name.
  void Append(const PilotRecord& record, const char* operation);
  // Exchanges entries i and j.
  void Exchange(int i, int j);

  // The number of the first entry whose pilot field equals the 16 bytes of `pilot`, 0 if none
  // (a text of any other length never matches).
  int FindFirstByPilot(std::string_view pilot) const;
  // The number of the first entry whose owner field equals the 14 bytes of `owner`, 0 if none.
  int FindFirstByOwner(std::string_view owner) const;

 private:
  // The numbers of the entries holding each key of N bytes, ascending, so that the first of
  // them is the first match of a scan from entry 1 up.
  template <std::size_t N>
  class KeyIndex {
   public:
    using Key = std::array<char, N>;
    // The lowest entry number holding `bytes`, 0 if none or if `bytes` is not N bytes long.
    int First(std::string_view bytes) const;
    void Add(const Key& key, int k);
    // Forgets that entry k holds `key`.
    void Remove(const Key& key, int k);

   private:
    struct Hash {
      std::size_t operator()(const Key& key) const {
        return std::hash<std::string_view>()(FieldText(key));
      }
    };
    std::unordered_map<Key, std::vector<int>, Hash> holders_;
  };

  // Fails with 9 under `operation` unless 1 <= k <= Count().
  void CheckNumber(int k, const char* operation) const;
  void AddKeys(int k);
  void RemoveKeys(int k);

  std::vector<PilotRecord> entries_;
  KeyIndex<sizeof(PilotRecord::pilot)> by_pilot_;
  KeyIndex<sizeof(PilotRecord::owner)> by_owner_;
};

}  // namespace torvik

#endif  // TORVIK_RANKING_RANKING_TABLE_H_
