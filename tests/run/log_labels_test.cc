// SPDX-License-Identifier: MIT
// The labels of a history's logs: the date a name reads as, else the name, each label its own.
#include "run/log_labels.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace torvik {
namespace {

// Each case passes a whole list of names, because a label can depend on the other logs in the list
// as well as on its own name.
TEST(LogLabelsTest, DatesWhereTheNameReadsAsOneElseTheName) {
  // The two vectors run in parallel: labels[i] is the label expected for names[i].
  struct Case {
    const char* name;
    std::vector<std::string> names;
    std::vector<std::string> labels;
  };
  // The digits count as a number with leading zeros implied, so 10101 reads as 01-01-01 and 101 as
  // 00-01-01, the same day as 000101. Years fall in 19yy, which is why 000229 stays a name: 1900
  // had no 29 February. In the last case " (2)" is already a log's own name, so the second
  // "9?.LOG" moves on to " (3)".
  const std::vector<Case> cases = {
      {"a date", {"930815.LOG"}, {"1993-08-15"}},
      {"the last date", {"991231.LOG"}, {"1999-12-31"}},
      {"a date of few digits", {"10101.LOG"}, {"1901-01-01"}},
      {"a leap day",
       {"920229.LOG", "930229.LOG", "000229.LOG"},
       {"1992-02-29", "930229.LOG", "000229.LOG"}},
      {"no month, month 13, day 0, day 32",
       {"930015.LOG", "931315.LOG", "930800.LOG", "930832.LOG"},
       {"930015.LOG", "931315.LOG", "930800.LOG", "930832.LOG"}},
      {"two digits are no date", {"93.LOG"}, {"93.LOG"}},
      {"seven digits", {"1930815.LOG"}, {"1930815.LOG"}},
      {"no number", {"LOG.TXT"}, {"LOG.TXT"}},
      {"beyond 32 bits", {"99999999999.LOG"}, {"99999999999.LOG"}},
      {"the same date twice: both by name",
       {"930815.LOG", "930815B.LOG", "930816.LOG"},
       {"930815.LOG", "930815B.LOG", "1993-08-16"}},
      {"a name of twelve bytes trimmed", {"930815.LOG  "}, {"1993-08-15"}},
      {"the first day", {"000101.LOG"}, {"1900-01-01"}},
      {"one day in two names", {"000101.LOG", "101.LOG"}, {"000101.LOG", "101.LOG"}},
      {"a name in UTF-8", {"\x83\x50\x83\x8a\x83\x42.LOG"}, {"ケリィ.LOG"}},
      {"a name that is another log's date",
       {"1993-08-15", "930815.LOG"},
       {"1993-08-15", "1993-08-15 (2)"}},
      {"names alike once converted, in log order",
       {"9\xFD.LOG", "9\xFE.LOG", "9\x01.LOG"},
       {"9?.LOG", "9?.LOG (2)", "9?.LOG (3)"}},
      {"a number that another log has as its own name",
       {"9\xFD.LOG", "9\xFE.LOG", "9?.LOG (2)"},
       {"9?.LOG", "9?.LOG (3)", "9?.LOG (2)"}},
  };
  for (const Case& c : cases) {
    // Comparing whole vectors also checks the count and order of the labels.
    EXPECT_EQ(LogLabels(c.names), c.labels) << c.name;
  }
}

}  // namespace
}  // namespace torvik
