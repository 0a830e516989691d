// SPDX-License-Identifier: MIT
// The ranking list as the exports show it: its title and date, and every pilot with its rank, its
// names and its numbers.
#ifndef TORVIK_EXPORT_EXPORTED_LIST_H_
#define TORVIK_EXPORT_EXPORTED_LIST_H_

#include <string>
#include <vector>

#include "export/exported_pilot.h"
#include "ranking/ranking_list.h"
#include "ranking/ranking_table.h"

namespace torvik {

struct ExportedList {
  std::string title;  // the list's title line, UTF-8 ("" when the list has none)
  std::string date;   // the date text of the list's date line, "1993-08-16" ("" when none)
  std::vector<std::string> names;     // the pilots' names in UTF-8, by number
  std::vector<ExportedPilot> pilots;  // in the list's order
};

// The list's heading (as ReadRankingList gives it) and the entries of its table in their order,
// ranked as the list writer ranks them: an entry without a pilot is left out and takes no rank.
ExportedList ExportedListOf(const ListHeading& heading, const RankingTable& table);

// Keeps only the `count` pilots ranked highest (the first `count` of the list's order).
void KeepHighestRanked(ExportedList& list, int count);

}  // namespace torvik

#endif  // TORVIK_EXPORT_EXPORTED_LIST_H_
