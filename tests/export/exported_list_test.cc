// SPDX-License-Identifier: MIT
// The list's heading and entries as the exports take them from the list file.
#include "export/exported_list.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ranking/ranking_list.h"
#include "support/read_all.h"
#include "support/temp_dir.h"

namespace torvik {
namespace {

using ::torvik::testing::Example;
using ::torvik::testing::TempDir;

// Reading comes first: it fills the table and returns the heading, and the export needs both. The
// file must already be written.
ExportedList Exported(const std::string& file) {
  RankingTable table;
  const ListHeading heading = ReadRankingList(file, table);
  return ExportedListOf(heading, table);
}

// The owner, pilot and knight of a pilot of the list.
std::vector<std::string> NamesOf(const ExportedList& list, const ExportedPilot& p) {
  // A pilot holds indices into the names of its own list, so p must come from this list.
  return {list.names[p.owner], list.names[p.pilot], list.names[p.knight]};
}

// Checks the whole path from file to export on the example list, including an "--" in the e
// column, which is held as -1.
TEST(ExportedListTest, TakesTitleDateAndEntriesOfTheExampleList) {
  const TempDir dir;
  dir.Write("TORVIK.LST", Example("TORVIK.LST"));
  const ExportedList list = Exported(dir.File("TORVIK.LST"));
  EXPECT_EQ(list.title, "ＱＶ：ランキング：８／１５現在");
  EXPECT_EQ(list.date, "1993-08-15");
  // ASSERT, because the lines below index the pilots up to 4.
  ASSERT_EQ(list.pilots.size(), 5u);
  const ExportedPilot& first = list.pilots[0];
  EXPECT_EQ(first.rank, 1);
  EXPECT_EQ(NamesOf(list, first), (std::vector<std::string>{"ヴォルムント", "ケリィ", "ゼーボ"}));
  EXPECT_EQ((std::vector<int>{first.F, first.W, first.D, first.e}), (std::vector<int>{12, 9, 3, 2}));
  EXPECT_EQ(first.G, 15400);
  const ExportedPilot& fourth = list.pilots[3];
  EXPECT_EQ(fourth.rank, 4);
  EXPECT_EQ(list.names[fourth.owner], "ＴＯＫＩＯ");
  EXPECT_EQ(fourth.e, -1);  // "--"
  EXPECT_EQ(list.pilots[4].rank, 5);
}

// Entry A has a blank pilot and is left out, so B, the second in the file, gets rank 1. B's e of
// -5 becomes -1, the same value as for "--", while its F of -3 and G of -9 keep their sign. The
// escape byte in the pilot's name comes out as "?".
TEST(ExportedListTest, EntryWithoutPilotTakesNoRankAndANegativeEBecomesMinusOne) {
  const TempDir dir;
  // Separator lines stand before and after the column head and again after the last entry. Making
  // it a std::string lets + join it to the literals.
  const std::string sep = std::string(kListSeparator) + "\r\n";
  dir.Write("L.LST",
            "T\r\n\r\nVer.1993-08-16\r\n" + sep + "|head|\r\n" + sep +
                "|   |A             |                |K               |  1  1 1--|  100|   0|\r\n"
                "|   |B             |P\x1b" "              |K               | -3  1 1-5|   -9|   0|\r\n" +
                sep);
  const ExportedList list = Exported(dir.File("L.LST"));
  EXPECT_EQ(list.title, "T");
  EXPECT_EQ(list.date, "1993-08-16");
  ASSERT_EQ(list.pilots.size(), 1u);
  EXPECT_EQ(list.pilots[0].rank, 1);
  EXPECT_EQ(NamesOf(list, list.pilots[0]), (std::vector<std::string>{"B", "P?", "K"}));
  EXPECT_EQ(list.pilots[0].F, -3);
  EXPECT_EQ(list.pilots[0].e, -1);
  EXPECT_EQ(list.pilots[0].G, -9);
}

// The file exists but has no bytes; reading it still succeeds and gives empty strings for title
// and date.
TEST(ExportedListTest, AnEmptyListHasNoHeadingAndNoPilots) {
  const TempDir dir;
  dir.Write("EMPTY.LST", "");
  const ExportedList list = Exported(dir.File("EMPTY.LST"));
  EXPECT_EQ(list.title, "");
  EXPECT_EQ(list.date, "");
  EXPECT_TRUE(list.pilots.empty());
}

}  // namespace
}  // namespace torvik
