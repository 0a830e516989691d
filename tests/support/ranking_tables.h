// SPDX-License-Identifier: MIT
// Ranking tables for the tests: one made from list rows, and a table's entries shown one by one.
#ifndef TORVIK_TESTS_SUPPORT_RANKING_TABLES_H_
#define TORVIK_TESTS_SUPPORT_RANKING_TABLES_H_

#include <string>
#include <vector>

#include "ranking/ranking_table.h"

namespace torvik::testing {

// A table holding the rows parsed as rows of the list (not dead markers), in their order. Parses
// with the formula in force.
RankingTable TableOf(const std::vector<std::string>& rows);

// Every entry of the table, from entry 1 on, as Describe shows it.
std::vector<std::string> Entries(const RankingTable& table);

}  // namespace torvik::testing

#endif  // TORVIK_TESTS_SUPPORT_RANKING_TABLES_H_
