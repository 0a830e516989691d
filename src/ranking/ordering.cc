// SPDX-License-Identifier: MIT
// The ranking order. The result is exactly that of a gnome sort over adjacent pairs (which only
// exchanges a pair strictly out of order, so it is stable), reached with a stable sort and at most
// Count() - 1 exchanges instead of a number growing with the square of the table.
#include "ranking/ordering.h"

#include <algorithm>
#include <numeric>
#include <vector>

namespace torvik {

namespace {

// Moves the entries into the given order by pairwise exchanges.
void Arrange(RankingTable& table, const std::vector<int>& order) {
  const int n = table.Count();
  std::vector<int> position_of(n + 1);  // original number -> current position
  std::vector<int> held_at(n + 1);      // current position -> original number
  std::iota(position_of.begin(), position_of.end(), 0);
  std::iota(held_at.begin(), held_at.end(), 0);
  for (int p = 1; p <= n; ++p) {
    const int wanted = order[p - 1];
    const int from = position_of[wanted];
    if (from == p) continue;
    const int displaced = held_at[p];
    table.Exchange(p, from);
    held_at[from] = displaced;
    position_of[displaced] = from;
    held_at[p] = wanted;
    position_of[wanted] = p;
  }
}

}  // namespace

std::vector<int> RankingOrder(const RankingTable& table) {
  std::vector<int> order(table.Count());
  std::iota(order.begin(), order.end(), 1);
  std::stable_sort(order.begin(), order.end(), [&table](int i, int j) {
    return RanksBefore(table.Entry(i), table.Entry(j));
  });
  return order;
}

bool RanksBefore(const PilotRecord& p, const PilotRecord& q) {
  if (p.bounty != q.bounty) return p.bounty > q.bounty;
  return p.G < q.G;
}

void SortRankingTable(RankingTable& table) { Arrange(table, RankingOrder(table)); }

}  // namespace torvik
