// SPDX-License-Identifier: MIT
// The table of run-time failures: each failure's number and the text its report shows.
#include "failure/failure.h"

#include <gtest/gtest.h>

#include <string>

namespace torvik {
namespace {

// Checks each failure constant against its literal number, then looks up the text by that number,
// both directly and through a RunFailure. Numbers outside the table must share one fallback text.
TEST(FailureTableTest, EachFailureHasItsNumberAndText) {
  const struct {
    // Held apart from the literal number so that a renumbered constant fails here.
    int name;  // the constant the code uses
    int number;
    const char* text;
  } cases[] = {
      {kIllegalFunctionCall, 5, "Illegal function call"},
      {kOverflow, 6, "Overflow"},
      {kOutOfMemory, 7, "Out of memory"},
      {kSubscriptOutOfRange, 9, "Subscript out of range"},
      {kDivisionByZero, 11, "Division by zero"},
      {kOutOfStringSpace, 14, "Out of string space"},
      {kBadFileNameOrNumber, 52, "Bad file name or number"},
      {kFileNotFound, 53, "File not found"},
      {kBadFileMode, 54, "Bad file mode"},
      {kDiskFull, 61, "Disk full"},
      {kInputPastEndOfFile, 62, "Input past end of file"},
      {kBadFileName, 64, "Bad file name"},
      {kPathFileAccessError, 75, "Path/File access error"},
      {kPathNotFound, 76, "Path not found"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(c.name, c.number) << c.text;
    EXPECT_EQ(FailureText(c.number), c.text) << c.number;
    // The operation name given to RunFailure must not show up in its text.
    EXPECT_EQ(RunFailure(c.number, "ReadLine").text(), c.text) << c.number;
  }
  // These lie below the table, in its gaps (8 between 7 and 9, 63 between 62 and 64) and just past
  // its end at 76. The last is 6 negated, which must not find Overflow.
  for (int unknown : {0, 1, 8, 63, 77, -6}) {
    EXPECT_EQ(FailureText(unknown), "Unprintable error") << unknown;
  }
}

}  // namespace
}  // namespace torvik
