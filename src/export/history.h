// SPDX-License-Identifier: MIT
// The pilot history: the state of every entry of the ranking table after each log of a scan, and
// its rank in the list's order at that point.
#ifndef TORVIK_EXPORT_HISTORY_H_
#define TORVIK_EXPORT_HISTORY_H_

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "export/exported_pilot.h"
#include "export/pilot_names.h"
#include "export/text_sink.h"
#include "export/value_stream.h"
#include "ranking/pilot_record.h"
#include "ranking/ranking_table.h"

namespace torvik {

// The history of one scan. An entry keeps its number in the table from log to log (the merge
// replaces an entry in place or appends one, and nothing sorts the table during the scan), so a
// number is one pilot throughout, whatever its row changed. Memory: per log, two bytes per entry
// for its rank; per entry, a few bytes for each log that changed it (ValueStream); each distinct
// name once.
class PilotHistory {
 public:
  // Takes the state of every entry of the table after one more log, labelled `label_utf8`.
  // Entries present for the first time appear from this log on; the table only ever grows.
  void TakeSnapshot(const RankingTable& table, std::string_view label_utf8);

  int LogCount() const { return static_cast<int>(labels_.size()); }
  // The label of log i in UTF-8, 1 <= i <= LogCount().
  const std::string& Label(int i) const { return labels_[static_cast<std::size_t>(i - 1)]; }
  // The entries present after log i (entries 1 to EntryCount(i)).
  int EntryCount(int i) const {
    return static_cast<int>(ranks_[static_cast<std::size_t>(i - 1)].size());
  }
  // The entries present after the last log.
  int EntryCount() const { return static_cast<int>(entries_.size()); }
  // The first log after which entry k is present.
  int FirstLog(int k) const { return entries_[static_cast<std::size_t>(k - 1)].first_log; }
  // The view of entry k after log i, FirstLog(k) <= i <= LogCount(): its rank in the list's order
  // then (0 for a dead entry), its names (by number in Names()) and its numbers; its pilot is the
  // name the entry was first known by, also after its death. Quickest when the calls for one
  // entry go forward log by log.
  ExportedPilot Point(int i, int k) const;
  // The entries present after log i in the order of their ranks, then the dead in the order of
  // their numbers; after KeepHighestRanked only the entries it kept.
  std::vector<int> StandingOrder(int i) const;
  // From here on the history shows only the `count` entries ranked highest after the last log
  // (an entry dead by then is not among them), in every log.
  void KeepHighestRanked(int count);
  // The names of the points in UTF-8, by number.
  const std::vector<std::string>& Names() const { return names_.Texts(); }

 private:
  struct EntryHistory {
    int first_log = 0;
    std::size_t pilot = 0;  // the name it was first known by, kept when it dies
    PilotRecord last;       // the entry as the last snapshot found it
    ValueStream values;     // its views from its first log on
  };

  // The ranks of the table's entries in the list's order, 0 for a dead entry.
  static std::vector<uint16_t> Ranks(const RankingTable& table);

  std::vector<std::string> labels_;
  std::vector<std::vector<uint16_t>> ranks_;  // by log, then by entry
  std::vector<EntryHistory> entries_;
  // Where Point last read each entry's values, so that reading log after log, or entry after
  // entry, reads each stream once.
  mutable std::vector<ValueStream::Reader> readers_;
  PilotNames names_;
  std::vector<bool> kept_;  // by entry, after KeepHighestRanked; empty: every entry
};

}  // namespace torvik

#endif  // TORVIK_EXPORT_HISTORY_H_
