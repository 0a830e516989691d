// The ranking order: bounty descending, then G ascending, stable.
#ifndef TORVIK_RANKING_ORDERING_H_
#define TORVIK_RANKING_ORDERING_H_

#include "ranking/ranking_table.h"

namespace torvik {

void SortRankingTable(RankingTable& table);

}  // namespace torvik

#endif  // TORVIK_RANKING_ORDERING_H_
