// The Markdown export: its exact form, and hostile names that stay text in their own cells.
#include "export/markdown_export.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "export/sample_lists.h"

namespace torvik {
namespace {

using ::torvik::testing::AddSamplePilot;
using ::torvik::testing::HostileList;

TEST(MarkdownExportTest, WritesTitleDateAndPipeTable) {
  ExportedList list;
  list.title = "ＱＶ：ランキング：８／１５現在";
  list.date = "1993-08-15";
  AddSamplePilot(list, 1, "ヴォルムント", "ケリィ", "ゼーボ", 1610);
  AddSamplePilot(list, 4, "ＴＯＫＩＯ", "アヤメ", "シラヌイ", 232);
  EXPECT_EQ(ListAsMarkdown(list),
            "## ＱＶ：ランキング：８／１５現在\n"
            "\n"
            "1993-08-15\n"
            "\n"
            "| 順 | オーナー | パイロット | アーマーナイト | F | W | D | e | Ｃr | 賞金 |\n"
            "|---:|:---|:---|:---|---:|---:|---:|---:|---:|---:|\n"
            "| 1 | ヴォルムント | ケリィ | ゼーボ | 11 | 1 | 1 | 1 | 995 | 1610 |\n"
            "| 4 | ＴＯＫＩＯ | アヤメ | シラヌイ | 14 | 4 | 1 | -- | 3995 | 232 |\n");
}

// The cells of a table row as a GitHub-style table reads them: split at each "|" that no
// backslash escapes, each cell trimmed and its escapes undone. Fails the test on an unescaped
// character that would start markup.
std::vector<std::string> Cells(const std::string& row) {
  std::vector<std::string> cells;
  std::string cell;
  for (size_t i = 0; i < row.size(); ++i) {
    if (row[i] == '\\' && i + 1 < row.size()) {
      cell += row[++i];
    } else if (row[i] == '|') {
      cells.push_back(cell);
      cell.clear();
    } else {
      EXPECT_EQ(std::string("`*_[]<>&~$\\").find(row[i]), std::string::npos)
          << "unescaped '" << row[i] << "' in " << row;
      cell += row[i];
    }
  }
  cells.push_back(cell);
  EXPECT_TRUE(cells.front().empty() && cells.back().empty()) << row;  // a row begins and ends with |
  cells.erase(cells.begin());
  cells.pop_back();
  for (std::string& c : cells) {
    // GitHub trims the blanks around a cell: a name's own leading blank is lost, nothing else.
    c.erase(0, c.find_first_not_of(' '));
    c.erase(c.find_last_not_of(' ') + 1);
  }
  return cells;
}

TEST(MarkdownExportTest, HostileNamesStayTextInTheirOwnCells) {
  const ExportedList list = HostileList();
  std::istringstream md(ListAsMarkdown(list));
  std::vector<std::string> rows;
  for (std::string line; std::getline(md, line);) {
    if (line.starts_with("| ")) rows.push_back(line);
  }
  ASSERT_EQ(rows.size(), list.pilots.size() + 1);  // the head, then one row per pilot
  for (size_t i = 0; i < list.pilots.size(); ++i) {
    const ExportedPilot& p = list.pilots[i];
    const std::vector<std::string> cells = Cells(rows[i + 1]);
    ASSERT_EQ(cells.size(), 10u) << rows[i + 1];
    std::string name = list.names[p.pilot];
    name.erase(0, name.find_first_not_of(' '));
    EXPECT_EQ(cells[0], std::to_string(p.rank));
    EXPECT_EQ(cells[1], name);
    EXPECT_EQ(cells[2], name);
    EXPECT_EQ(cells[3], name);
    EXPECT_EQ(cells[9], std::to_string(p.bounty));
  }
}

}  // namespace
}  // namespace torvik
