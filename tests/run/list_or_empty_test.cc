// SPDX-License-Identifier: MIT
// The list a run starts from: only a list that does not exist yet is an empty table; every other
// failure of the reading reaches the run, which must not replace such a list.
#include "run/list_or_empty.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "failure/failure.h"
#include "formula/bounty_formula.h"
#include "services/files.h"
#include "support/ranking_rows.h"
#include "support/temp_dir.h"

namespace torvik {
namespace {

using testing::ListText;
using testing::Row76;
using testing::TempDir;

struct StartCase {
  const char* name;
  std::string file;  // the name read, in the directory
  int failure;       // the failure that reaches the caller, 0 for none
  int entries;
  int32_t list_date;
};

TEST(ReadListOrEmptyTest, OnlyAListThatDoesNotExistYetIsEmpty) {
  SetBountyFormula(kDefaultFormula);
  const TempDir dir;
  dir.Write("TORVIK.LST", ListText({Row76({.pilot = "ACE"}), Row76({.pilot = "BEE"})}));
  dir.Write("NODATE.LST", "title only\r\n");
  dir.Write("sub/x", "");
  const std::vector<StartCase> cases = {
      {"a list", "TORVIK.LST", 0, 2, 930815},
      {"no file", "NONE.LST", 0, 0, 0},
      {"no directory", "NONE/TORVIK.LST", 0, 0, 0},
      {"no date line", "NODATE.LST", kInputPastEndOfFile, 0, 0},
      {"a directory", "sub", kPathFileAccessError, 0, 0},
  };
  for (const StartCase& c : cases) {
    RankingTable table;
    try {
      const ListHeading heading = ReadListOrEmpty(dir.File(c.file), table);
      EXPECT_EQ(c.failure, 0) << c.name;
      EXPECT_EQ(heading.list_date, c.list_date) << c.name;
    } catch (const RunFailure& failure) {
      EXPECT_EQ(failure.number(), c.failure) << c.name;
    }
    EXPECT_EQ(table.Count(), c.entries) << c.name;
    // The channel is closed in every case: it can be opened again.
    EXPECT_NO_THROW(OpenInput(dir.File("TORVIK.LST"), kListChannel)) << c.name;
    CloseFile(kListChannel);
  }
}

}  // namespace
}  // namespace torvik
