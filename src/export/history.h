// The pilot history: the state of every entry of the ranking table after each log of a scan, and
// its rank in the list's order at that point.
#ifndef TORVIK_EXPORT_HISTORY_H_
#define TORVIK_EXPORT_HISTORY_H_

#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "export/value_stream.h"
#include "ranking/pilot_record.h"
#include "ranking/ranking_table.h"

namespace torvik {

// Where the text of a history's output goes, piece by piece (it may be far larger than the
// history itself).
using TextSink = std::function<void(std::string_view)>;

// The state of one entry after one log.
struct HistoryPoint {
  int rank = 0;            // its place in the list's order after the log; 0 for a dead entry
  std::string_view owner;  // Shift-JIS, the fixed fields as the record holds them
  std::string_view pilot;  // the name the entry was known by, also after its death
  std::string_view knight;
  int16_t F = 0;
  int16_t W = 0;
  int16_t D = 0;
  int16_t e = 0;
  int32_t G = 0;
  int16_t bounty = 0;
};

// The history of one scan. An entry keeps its number in the table from log to log (the merge
// replaces an entry in place or appends one, and nothing sorts the table during the scan), so a
// number is one pilot throughout, whatever its row changed. Memory: per log, two bytes per entry
// for its rank; per entry, a few bytes for each log that changed it (ValueStream).
class PilotHistory {
 public:
  // Takes the state of every entry of the table after one more log, labelled `label`. Entries
  // present for the first time appear from this log on; the table only ever grows.
  void TakeSnapshot(const RankingTable& table, std::string label);

  int LogCount() const { return static_cast<int>(labels_.size()); }
  // The label of log i, 1 <= i <= LogCount().
  const std::string& Label(int i) const { return labels_[static_cast<std::size_t>(i - 1)]; }
  // The entries present after log i (entries 1 to EntryCount(i)).
  int EntryCount(int i) const {
    return static_cast<int>(ranks_[static_cast<std::size_t>(i - 1)].size());
  }
  // The entries present after the last log.
  int EntryCount() const { return static_cast<int>(entries_.size()); }
  // The first log after which entry k is present.
  int FirstLog(int k) const { return entries_[static_cast<std::size_t>(k - 1)].first_log; }
  // The state of entry k after log i, FirstLog(k) <= i <= LogCount(). Quickest when the calls
  // for one entry go forward log by log; the view's texts hold until the next snapshot.
  HistoryPoint Point(int i, int k) const;
  // The entries present after log i in the order of their ranks, then the dead in the order of
  // their numbers.
  std::vector<int> StandingOrder(int i) const;

 private:
  struct EntryHistory {
    int first_log = 0;
    std::string pilot;   // the pilot's name, kept when the entry dies
    ValueStream values;  // its numbers and names from its first log on
  };
  // Owner, pilot and knight together, as the record holds them.
  using Names = std::array<char, 14 + 16 + 16>;

  int32_t NamesIndex(const PilotRecord& record);
  // The ranks of the table's entries in the list's order, 0 for a dead entry.
  static std::vector<uint16_t> Ranks(const RankingTable& table);

  std::vector<std::string> labels_;
  std::vector<std::vector<uint16_t>> ranks_;  // by log, then by entry
  std::vector<EntryHistory> entries_;
  std::vector<PilotRecord> last_;  // every entry as the last snapshot found it
  // Where Point last read each entry's values, so that reading log after log, or entry after
  // entry, reads each stream once.
  mutable std::vector<ValueStream::Reader> readers_;
  std::vector<Names> names_;
  std::unordered_map<std::string, int32_t> names_index_;
};

}  // namespace torvik

#endif  // TORVIK_EXPORT_HISTORY_H_
