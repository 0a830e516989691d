// SPDX-License-Identifier: MIT
// The ranks the list shows: 1, 2, 3, ... for its living entries in the order they are shown; a
// dead entry is left out of the list and takes no rank. The list writer, the export and the
// history all count them here.
#ifndef TORVIK_RANKING_RANK_COUNTER_H_
#define TORVIK_RANKING_RANK_COUNTER_H_

#include "ranking/pilot_record.h"

namespace torvik {

class RankCounter {
 public:
  // The rank of the entry shown next: one more than the last, or 0 for a dead entry.
  int Next(const PilotRecord& entry) { return IsDeadEntry(entry) ? 0 : ++last_; }

 private:
  int last_ = 0;
};

}  // namespace torvik

#endif  // TORVIK_RANKING_RANK_COUNTER_H_
