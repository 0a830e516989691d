// SPDX-License-Identifier: MIT
// The ranking list a run starts from: the list file, or an empty table when there is none yet.
#ifndef TORVIK_RUN_LIST_OR_EMPTY_H_
#define TORVIK_RUN_LIST_OR_EMPTY_H_

#include <string>

#include "ranking/ranking_list.h"
#include "ranking/ranking_table.h"

namespace torvik {

// ReadRankingList into the (empty) table; a list that does not exist yet (IsMissingList: a first
// run's) is an empty table with an empty heading, list date 0. Every other failure of the reading,
// and its stops, go to the caller as ReadRankingList raises them, the channel closed.
ListHeading ReadListOrEmpty(const std::string& name, RankingTable& table);

}  // namespace torvik

#endif  // TORVIK_RUN_LIST_OR_EMPTY_H_
