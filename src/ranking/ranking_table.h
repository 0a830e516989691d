// The ranking table: the entries of one update run, numbered from 1, growing only by appending,
// at most 1023 entries. It keeps an index of the entries by pilot and by owner so that the merge
// finds the first matching entry without scanning the table.
#ifndef TORVIK_RANKING_RANKING_TABLE_H_
#define TORVIK_RANKING_RANKING_TABLE_H_

#include <string_view>
#include <vector>

#include "ranking/pilot_record.h"

namespace torvik {

class RankingTable {
 public:
  static constexpr int kCapacity = 1023;

  int Count() const;
  // Entry k, 1 <= k <= Count().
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
  std::vector<PilotRecord> entries_;
};

}  // namespace torvik

#endif  // TORVIK_RANKING_RANKING_TABLE_H_
