// SPDX-License-Identifier: MIT
// The ranking order: bounty descending, then G ascending, stable.
#ifndef TORVIK_RANKING_ORDERING_H_
#define TORVIK_RANKING_ORDERING_H_

#include <vector>

#include "ranking/ranking_table.h"

namespace torvik {

void SortRankingTable(RankingTable& table);

// The entry numbers in the ranking order: order[p - 1] is the entry that SortRankingTable puts at
// position p.
std::vector<int> RankingOrder(const RankingTable& table);

// True when p stands before q in the ranking order: higher bounty, or the same bounty and lower G.
// Entries for which neither stands before the other keep their order.
bool RanksBefore(const PilotRecord& p, const PilotRecord& q);

}  // namespace torvik

#endif  // TORVIK_RANKING_ORDERING_H_
