// The ranking table: the entries of one update run, numbered from 1, growing only by appending,
// at most 1023 entries. It keeps an index of the entries by pilot and by owner so that the merge
// finds the first matching entry without scanning the table.
#ifndef TORVIK_RANKING_RANKING_TABLE_H_
#define TORVIK_RANKING_RANKING_TABLE_H_

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

#include "ranking/pilot_record.h"

namespace torvik {

class RankingTable {
 public:
  static constexpr int kCapacity = 1023;

  int Count() const { return static_cast<int>(entries_.size()); }
  // Entry k, 1 <= k <= Count() (any other k fails with 9, as in Replace and Exchange).
  const PilotRecord& Entry(int k) const {
    CheckNumber(k, "RankingTable");
    return entries_[static_cast<std::size_t>(k - 1)];
  }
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
  // A key of 8 to 16 bytes as two words, its first and its last eight bytes (they overlap when
  // the key is shorter than 16): together they hold every byte, so equal words mean equal keys.
  struct WordKey {
    uint64_t head = 0;
    uint64_t tail = 0;
    bool operator==(const WordKey&) const = default;
  };

  // Key -> the numbers of the entries holding it, in a fixed open-addressing table with linear
  // probing. Every live key is held by an entry, so at most kCapacity keys live at once and the
  // table stays at most half full; removing a key shifts the rest of its run back (no tombstones),
  // so any number of keys may come and go.
  class KeyIndex {
   public:
    KeyIndex();
    // The lowest entry number holding `key`, 0 if none.
    int First(WordKey key) const;
    void Add(WordKey key, int k);
    // Forgets that entry k holds `key`.
    void Remove(WordKey key, int k);

   private:
    // What a lookup reads, kept apart from the holders so that the slots stay small.
    struct Slot {
      WordKey key;
      int first = 0;  // the slot's holders.front(); 0: the slot is empty
    };
    // At least twice the most keys that can live at once.
    static constexpr int kSlotBits = 11;
    static constexpr std::size_t kSlots = std::size_t{1} << kSlotBits;
    static_assert(kSlots >= 2 * kCapacity);

    static std::size_t Home(WordKey key);
    static std::size_t Next(std::size_t s) { return (s + 1) & (kSlots - 1); }
    // The slot holding `key`, or the empty slot that ends its probe run.
    std::size_t Find(WordKey key) const;
    // Empties a slot, moving later slots of the run back so that every key stays reachable.
    void Erase(std::size_t hole);

    std::vector<Slot> slots_;
    std::vector<std::vector<int>> holders_;  // by slot, ascending
  };

  // The words of a key of 8 to 16 bytes.
  static WordKey KeyOf(std::string_view bytes);
  // Fails with 9 under `operation` unless 1 <= k <= Count().
  void CheckNumber(int k, const char* operation) const {
    if (k < 1 || k > Count()) [[unlikely]] FailNumber(operation);
  }
  [[noreturn]] static void FailNumber(const char* operation);
  void AddKeys(int k);
  void RemoveKeys(int k);

  std::vector<PilotRecord> entries_;
  KeyIndex by_pilot_;
  KeyIndex by_owner_;
};

}  // namespace torvik

#endif  // TORVIK_RANKING_RANKING_TABLE_H_
