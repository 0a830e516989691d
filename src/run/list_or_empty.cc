// SPDX-License-Identifier: MIT
// The list a run starts from.
#include "run/list_or_empty.h"

#include "failure/failure.h"

namespace torvik {

ListHeading ReadListOrEmpty(const std::string& name, RankingTable& table) {
  try {
    return ReadRankingList(name, table);
  } catch (const RunFailure& failure) {
    if (!IsMissingList(failure)) throw;
  }
  table = RankingTable();
  return ListHeading();
}

}  // namespace torvik
