// SPDX-License-Identifier: MIT
// The CSV export: its exact form, and hostile names read back whole by a CSV parser that
// takes the byte order mark as a spreadsheet does.
#include "export/csv_export.h"

#include <gtest/gtest.h>

#include <string>

#include "export/python3.h"
#include "export/sample_lists.h"
#include "support/temp_dir.h"

namespace torvik {
namespace {

using ::torvik::testing::AddSamplePilot;
using ::torvik::testing::HostileList;

// The calls pass only rank, names and bounty, so F, W, D, e and G in the expected rows are
// AddSamplePilot's own values. Ranks 1, 2 and 4 show that a rank is written as stored, not
// renumbered.
TEST(CsvExportTest, WritesHeaderAndOneLinePerPilot) {
  ExportedList list;
  list.title = "ＱＶ：ランキング：８／１５現在";
  list.date = "1993-08-15";
  AddSamplePilot(list, 1, "ヴォルムント", "ケリィ", "ゼーボ", 1610);
  AddSamplePilot(list, 2, "Bern, Jr.", "Klaus", "", 1162);
  AddSamplePilot(list, 4, "ＴＯＫＩＯ", "アヤメ", "シラヌイ", 232);  // e shown as "--"
  EXPECT_EQ(ListAsCsv(list),
            "\xEF\xBB\xBFrank,owner,pilot,knight,F,W,D,e,G,bounty,date,title\r\n"
            "1,ヴォルムント,ケリィ,ゼーボ,11,1,1,1,995,1610,1993-08-15,ＱＶ：ランキング：８／１５現在\r\n"
            "2,\"Bern, Jr.\",Klaus,,12,2,2,2,1995,1162,1993-08-15,ＱＶ：ランキング：８／１５現在\r\n"
            "4,ＴＯＫＩＯ,アヤメ,シラヌイ,14,4,1,,3995,232,1993-08-15,ＱＶ：ランキング：８／１５現在\r\n");
}

TEST(CsvExportTest, EmptyListGivesTheHeaderAlone) {
  EXPECT_EQ(ListAsCsv(ExportedList()), "\xEF\xBB\xBFrank,owner,pilot,knight,F,W,D,e,G,bounty,date,title\r\n");
}

// What a spreadsheet shows of a name: the name, with "'" before one that would be a formula.
std::string AsShown(const std::string& name) {
  // The && binds before the ?:, so both tests choose the branch. Only the first character counts:
  // "=1" is shown as "'=1", while "a=1" stays as it is.
  return !name.empty() && std::string("=+-@\t\r").find(name[0]) != std::string::npos ? "'" + name
                                                                                    : name;
}

TEST(CsvExportTest, HostileNamesComeBackWholeThroughPythonsCsvReader) {
  TORVIK_SKIP_WITHOUT_PYTHON3();
  const ::torvik::testing::TempDir dir;
  const ExportedList list = HostileList();
  dir.Write("list.csv", ListAsCsv(list));
  // utf-8-sig drops the byte order mark, newline='' keeps line ends inside quoted fields, and
  // strict makes malformed CSV an error, which ends the script with a nonzero status.
  dir.Write("read.py",
            "import csv, sys\n"
            "with open(sys.argv[1], newline='', encoding='utf-8-sig') as f:\n"
            "    rows = list(csv.reader(f, strict=True))\n"
            "for row in rows:\n"
            "    sys.stdout.write('\\x1f'.join(row) + '\\n')\n");
  const auto result = ::torvik::testing::RunPython(dir.File("read.py"), dir.File("list.csv"));
  ASSERT_EQ(result.exit_status, 0) << result.output;
  // The literal is split where F, D, e, b or d follows \x1f, because a hex escape would otherwise
  // take that letter as a further digit.
  std::string expected = "rank\x1fowner\x1fpilot\x1fknight\x1f" "F\x1fW\x1f" "D\x1f" "e\x1fG\x1f"
                         "bounty\x1f" "date\x1ftitle\n";
  for (const ExportedPilot& p : list.pilots) {
    // Names are looked up by index and may gain the "'"; numbers never do, and a negative e
    // becomes an empty field. Each field here ends in \x1f, and the title closes the row.
    for (const std::string& field :
         {std::to_string(p.rank), AsShown(list.names[p.owner]), AsShown(list.names[p.pilot]),
          AsShown(list.names[p.knight]), std::to_string(p.F), std::to_string(p.W),
          std::to_string(p.D), p.e < 0 ? "" : std::to_string(p.e), std::to_string(p.G), std::to_string(p.bounty),
          list.date}) {
      expected += field + "\x1f";
    }
    expected += list.title + "\n";
  }
  EXPECT_EQ(result.output, expected);
}

}  // namespace
}  // namespace torvik
