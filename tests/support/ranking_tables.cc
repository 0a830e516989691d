// SPDX-License-Identifier: MIT
// Building a table from rows and listing its entries.
#include "support/ranking_tables.h"

#include "ranking/ranking_row.h"
#include "support/ranking_rows.h"

namespace torvik::testing {

RankingTable TableOf(const std::vector<std::string>& rows) {
  RankingTable table;
  for (const std::string& row : rows) {
    table.Append(ParseRankingRow(row, ClassifyRankingRow(row), false), "Test");
  }
  return table;
}

std::vector<std::string> Entries(const RankingTable& table) {
  std::vector<std::string> entries;
  for (int k = 1; k <= table.Count(); ++k) entries.push_back(Describe(table.Entry(k)));
  return entries;
}

}  // namespace torvik::testing
