// SPDX-License-Identifier: MIT
// A pilot as every export and the history show it, made once from its record: its rank, its names
// in UTF-8 (by their numbers in the names of its list or history) and its numbers.
#ifndef TORVIK_EXPORT_EXPORTED_PILOT_H_
#define TORVIK_EXPORT_EXPORTED_PILOT_H_

#include <cstddef>
#include <cstdint>

#include "export/pilot_names.h"
#include "ranking/pilot_record.h"

namespace torvik {

struct ExportedPilot {
  int rank = 0;           // 1, 2, ... as the list ranks it (RankCounter); 0 for a dead entry
  std::size_t owner = 0;  // the names, by their numbers (PilotNames)
  std::size_t pilot = 0;
  std::size_t knight = 0;
  int F = 0;
  int W = 0;
  int D = 0;
  int e = 0;  // -1 where the list shows "--" (any negative e)
  int32_t G = 0;
  int bounty = 0;  // as the record holds it
  bool operator==(const ExportedPilot&) const = default;
};

// The record's view at the rank, its names numbered in `names`.
ExportedPilot ExportedPilotOf(const PilotRecord& record, int rank, PilotNames& names);

}  // namespace torvik

#endif  // TORVIK_EXPORT_EXPORTED_PILOT_H_
