// The ranking list as the exports show it: its title and date, and every pilot with its rank, its
// names in UTF-8 and its numbers.
#ifndef TORVIK_EXPORT_EXPORTED_LIST_H_
#define TORVIK_EXPORT_EXPORTED_LIST_H_

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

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

// The list's title line and date text as the file holds them (Shift-JIS).
struct ListHeading {
  std::string title;
  std::string date;
};

// Reads the heading of the list file on channel 2: the title is the first line that is not blank
// before the date line (the line beginning "Ver."), the date the rest of the date line; both
// without trailing blanks. An empty file gives "" for both. The failures are those of OpenInput and
// ReadLine (a file without a date line ends with 62); the channel is closed in every case.
ListHeading ReadListHeading(const std::string& name);

// The entries of the table in their order, ranked 1, 2, ... as the list writer ranks them: an
// entry without a pilot is left out and takes no rank.
ExportedList ExportedListOf(const ListHeading& heading, const RankingTable& table);

}  // namespace torvik

#endif  // TORVIK_EXPORT_EXPORTED_LIST_H_
