// The ranking list as the exports show it: its title and date, and every pilot with its rank, its
// names in UTF-8 and its numbers.
#ifndef TORVIK_EXPORT_EXPORTED_LIST_H_
#define TORVIK_EXPORT_EXPORTED_LIST_H_

#include <cstdint>
#include <string>
#include <vector>

#include "ranking/ranking_list.h"
#include "ranking/ranking_table.h"

namespace torvik {

struct ExportedPilot {
  int rank = 0;
  std::string owner;   // UTF-8, trailing blanks dropped (NameAsUtf8)
  std::string pilot;
  std::string knight;
  int F = 0;
  int W = 0;
  int D = 0;
  int e = 0;  // -1 where the list shows "--" (any negative e)
  int32_t G = 0;
  int bounty = 0;  // as the formula in force gives it
};

struct ExportedList {
  std::string title;  // the list's title line, UTF-8 ("" when the list has none)
  std::string date;   // the date text of the list's date line, "1993-08-16" ("" when none)
  std::vector<ExportedPilot> pilots;
};

// The list's heading (as ReadRankingList gives it) and the entries of its table in their order,
// ranked as the list writer ranks them: an entry without a pilot is left out and takes no rank.
ExportedList ExportedListOf(const ListHeading& heading, const RankingTable& table);

}  // namespace torvik

#endif  // TORVIK_EXPORT_EXPORTED_LIST_H_
