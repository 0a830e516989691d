// The pilot history of a scan.
#include "export/history.h"

#include <cstring>
#include <utility>

#include "ranking/ordering.h"
#include "ranking/rank_counter.h"

namespace torvik {

void PilotHistory::TakeSnapshot(const RankingTable& table, std::string label) {
  labels_.push_back(std::move(label));
  const int32_t log = LogCount();
  for (int k = 1; k <= table.Count(); ++k) {
    const PilotRecord& record = table.Entry(k);
    const auto at = static_cast<std::size_t>(k - 1);
    if (at == entries_.size()) {
      entries_.push_back({log, std::string(FieldText(record.pilot)), {}});
      last_.push_back(record);
      readers_.emplace_back();
    } else if (record == last_[at]) {
      continue;
    } else {
      last_[at] = record;
    }
    entries_[at].values.Append(
        log, {NamesIndex(record), record.G, record.F, record.W, record.D, record.e, record.bounty});
  }
  ranks_.push_back(Ranks(table));
}

HistoryPoint PilotHistory::Point(int i, int k) const {
  const auto at = static_cast<std::size_t>(k - 1);
  const EntryHistory& entry = entries_[at];
  const EntryValues& values = readers_[at].At(entry.values, i);
  const Names& names = names_[static_cast<std::size_t>(values.names)];
  HistoryPoint point;
  point.rank = ranks_[static_cast<std::size_t>(i - 1)][at];
  point.owner = std::string_view(names.data(), 14);
  point.pilot = entry.pilot;
  point.knight = std::string_view(names.data() + 30, 16);
  point.F = values.F;
  point.W = values.W;
  point.D = values.D;
  point.e = values.e;
  point.G = values.G;
  point.bounty = values.bounty;
  return point;
}

std::vector<int> PilotHistory::StandingOrder(int i) const {
  const std::vector<uint16_t>& ranks = ranks_[static_cast<std::size_t>(i - 1)];
  std::vector<int> ranked(ranks.size(), 0);
  std::vector<int> dead;
  std::size_t living = 0;
  for (std::size_t k = 0; k < ranks.size(); ++k) {
    if (ranks[k] == 0) {
      dead.push_back(static_cast<int>(k + 1));
    } else {
      ranked[ranks[k] - 1u] = static_cast<int>(k + 1);
      ++living;
    }
  }
  ranked.resize(living);
  ranked.insert(ranked.end(), dead.begin(), dead.end());
  return ranked;
}

int32_t PilotHistory::NamesIndex(const PilotRecord& record) {
  Names names;
  std::memcpy(names.data(), record.owner.data(), 14);
  std::memcpy(names.data() + 14, record.pilot.data(), 16);
  std::memcpy(names.data() + 30, record.knight.data(), 16);
  const auto [at, added] = names_index_.try_emplace(std::string(names.data(), names.size()),
                                                    static_cast<int32_t>(names_.size()));
  if (added) names_.push_back(names);
  return at->second;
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
