// SPDX-License-Identifier: MIT
// The pilot history of a scan.
#include "export/history.h"

#include "ranking/ordering.h"
#include "ranking/rank_counter.h"

namespace torvik {

// Stores a scan as one label and one row of ranks per log, and an entry's view only when its
// record differs from the one last seen. The label goes in first, so LogCount() is already the new
// log's number when views are appended under it. Point reads a view back through the entry's
// reader and adds the rank from that log's row; StandingOrder turns such a row into entry numbers,
// filtered by kept_. entries_ and readers_ grow together because Point uses one index for both.
void PilotHistory::TakeSnapshot(const RankingTable& table, std::string_view label_utf8) {
  labels_.emplace_back(label_utf8);
  const int32_t log = LogCount();
  for (int k = 1; k <= table.Count(); ++k) {
    const PilotRecord& record = table.Entry(k);
    const auto at = static_cast<std::size_t>(k - 1);
    if (at == entries_.size()) {
      entries_.push_back({log, names_.Number(FieldText(record.pilot)), record, {}});
      readers_.emplace_back();
    } else if (record == entries_[at].last) {
      continue;
    } else {
      entries_[at].last = record;
    }
    // The rank is left 0 in the stream, since it can change while the record does not; Point fills
    // it in from ranks_.
    ExportedPilot view = ExportedPilotOf(record, 0, names_);
    view.pilot = entries_[at].pilot;
    entries_[at].values.Append(log, view);
  }
  ranks_.push_back(Ranks(table));
}

ExportedPilot PilotHistory::Point(int i, int k) const {
  const auto at = static_cast<std::size_t>(k - 1);
  ExportedPilot point = readers_[at].At(entries_[at].values, i);
  point.rank = ranks_[static_cast<std::size_t>(i - 1)][at];
  return point;
}

std::vector<int> PilotHistory::StandingOrder(int i) const {
  const std::vector<uint16_t>& ranks = ranks_[static_cast<std::size_t>(i - 1)];
  // Each rank is a slot: ranks 2, 0, 1 fill the slots with 3, 1, 0; erasing the 0 and adding dead
  // entry 2 gives 3, 1, 2.
  std::vector<int> ranked(ranks.size(), 0);
  std::vector<int> dead;
  for (std::size_t k = 0; k < ranks.size(); ++k) {
    if (!kept_.empty() && !kept_[k]) continue;
    if (ranks[k] == 0) {
      dead.push_back(static_cast<int>(k + 1));
    } else {
      ranked[ranks[k] - 1u] = static_cast<int>(k + 1);
    }
  }
  // The places of the dead, and of the entries left out, are closed up.
  std::erase(ranked, 0);
  ranked.insert(ranked.end(), dead.begin(), dead.end());
  return ranked;
}

void PilotHistory::KeepHighestRanked(int count) {
  // One flag per entry known now, and StandingOrder looks up a flag for each entry of a log, so
  // this belongs after the last snapshot.
  kept_.assign(entries_.size(), false);
  if (ranks_.empty()) return;
  const std::vector<uint16_t>& last = ranks_.back();
  for (std::size_t k = 0; k < last.size(); ++k) {
    kept_[k] = last[k] > 0 && last[k] <= count;
  }
}

std::vector<uint16_t> PilotHistory::Ranks(const RankingTable& table) {
  std::vector<uint16_t> ranks(static_cast<std::size_t>(table.Count()), 0);
  RankCounter counter;
  for (int k : RankingOrder(table)) {
    ranks[static_cast<std::size_t>(k - 1)] = static_cast<uint16_t>(counter.Next(table.Entry(k)));
  }
  return ranks;
}

}  // namespace torvik
