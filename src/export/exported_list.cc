// SPDX-License-Identifier: MIT
// The list's heading and its entries for the exports.
#include "export/exported_list.h"

#include "export/pilot_text.h"
#include "ranking/rank_counter.h"

namespace torvik {

// Walks the table from entry 1, keeps the entries that get a positive rank, and takes the name
// texts only after the loop, when every kept pilot has been through the shared name collection.
ExportedList ExportedListOf(const ListHeading& heading, const RankingTable& table) {
  ExportedList list;
  list.title = NameAsUtf8(heading.title);
  list.date = NameAsUtf8(heading.date_text);
  PilotNames names;
  RankCounter ranks;
  for (int k = 1; k <= table.Count(); ++k) {
    const PilotRecord& entry = table.Entry(k);
    const int rank = ranks.Next(entry);
    if (rank > 0) list.pilots.push_back(ExportedPilotOf(entry, rank, names));
  }
  list.names = names.Texts();
  return list;
}

// Leaves the names untouched, so the name numbers of the remaining pilots still hold.
void KeepHighestRanked(ExportedList& list, int count) {
  if (list.pilots.size() > static_cast<std::size_t>(count)) {
    list.pilots.resize(static_cast<std::size_t>(count));
  }
}

}  // namespace torvik
