// SPDX-License-Identifier: MIT
// Merging one ranking row from a log into the table.
#ifndef TORVIK_RANKING_MERGE_H_
#define TORVIK_RANKING_MERGE_H_

#include <string_view>

#include "ranking/ranking_row.h"
#include "ranking/ranking_table.h"

namespace torvik {

// Finds the row's pilot (or owner, when its pilot column is blank) in the table; replaces the
// first matching entry when the row is newer, showing the old and the new row over the progress
// line of the scan, or appends a new entry silently when nothing matches. `layout` is the row's
// layout as ClassifyRankingRow gives it (76- or 79-byte), not tested again. Keeps nothing between
// calls. A row that does not convert fails as ParseRankingRow does; a 1024th entry fails with 9
// "MergeLogRow". Without `show`, a replacement is made the same but not shown.
void MergeLogRow(RankingTable& table, std::string_view row, RowLayout layout, bool show = true);

}  // namespace torvik

#endif  // TORVIK_RANKING_MERGE_H_
