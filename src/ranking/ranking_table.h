// The ranking table: the entries of one update run, numbered from 1, growing only by appending,
// at most 1023 entries. It keeps an index of the entries by pilot and by owner so that the merge
// finds the first matching entry without scanning the table.
#ifndef TORVIK_RANKING_RANKING_TABLE_H_
#define TORVIK_RANKING_RANKING_TABLE_H_

#include <cstddef>
#include <functional>
#include <set>
#include <string>
#include <cstdint>
#include <cstring>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "ranking/pilot_record.h"

namespace torvik {

class RankingTable {
 public:
  static constexpr int kCapacity = 1023;

  int Count() const;
  // Entry k, 1 <= k <= Count() (any other k fails with 9, as in Replace and Exchange).
  const PilotRecord& Entry(int k) const;
  // Replaces entry k (keeps the index up to date).
  void Replace(int k, const PilotRecord& record);
  // Appends one entry at the end; a 1024th entry fails with 9 "Subscript out of range", raised
  // under the given operation name.
  void Append(const PilotRecord& record, const char* operation);
  // Exchanges entries i and j.
  void Exchange(int i, int j);

  // The number of the first entry whose pilot field equals the 16 bytes of `pilot`, 0 if none.
  int FindFirstByPilot(std::string_view pilot) const;
  // The number of the first entry whose owner field equals the 14 bytes of `owner`, 0 if none.
  int FindFirstByOwner(std::string_view owner) const;

 private:
  struct KeyHash {
    using is_transparent = void;
    // Keys are names of 14 or 16 bytes: mixed eight bytes at a time.
    std::size_t operator()(std::string_view key) const {
      uint64_t h = key.size() * 0x9E3779B97F4A7C15ull;
      std::size_t i = 0;
      for (; i + 8 <= key.size(); i += 8) h = Mix(h, Word(key.data() + i, 8));
      return static_cast<std::size_t>(Mix(h, Word(key.data() + i, key.size() - i)));
    }
    static uint64_t Word(const char* bytes, std::size_t count) {
      uint64_t word = 0;
      std::memcpy(&word, bytes, count);
      return word;
    }
    static uint64_t Mix(uint64_t h, uint64_t word) {
      h = (h ^ word) * 0xFF51AFD7ED558CCDull;
      return h ^ (h >> 32);
    }
  };
  // Key bytes -> the numbers of the entries holding them; the lowest number is the first match.
  using KeyIndex = std::unordered_map<std::string, std::set<int>, KeyHash, std::equal_to<>>;

  // Fails with 9 under `operation` unless 1 <= k <= Count().
  void CheckNumber(int k, const char* operation) const;
  void AddKeys(int k);
  void RemoveKeys(int k);

  std::vector<PilotRecord> entries_;
  KeyIndex by_pilot_;
  KeyIndex by_owner_;
};

}  // namespace torvik

#endif  // TORVIK_RANKING_RANKING_TABLE_H_
