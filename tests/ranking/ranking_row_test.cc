// SPDX-License-Identifier: MIT
// The two ranking row layouts: recognising a row and turning it into a pilot record.
#include "ranking/ranking_row.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "failure/failure.h"
#include "formula/bounty_formula.h"
#include "support/captured_console.h"
#include "support/ranking_rows.h"
#include "text/number_text.h"

namespace torvik {
namespace {

using testing::Describe;
using testing::kFullAtoH;
using testing::kFullAtoI;
using testing::kFullPilot;
using testing::kFullSpace;
using testing::kListHeaderLine;
using testing::kSjisA;
using testing::Row76;
using testing::Row79;

// Checks how a ranking line is first given a layout and then parsed, under that layout, into a
// pilot record. Rows come from the support builders, get bent by WithByte where a test needs a bad
// byte, and go through ClassifyRankingRow or ParseRankingRow. Expected records are written as
// plain fields and built by Record, which pads names with Pad to the fixed field widths. The
// bounty formula is shared global state that parsing depends on, so the fixture sets it before
// each test. The last two tests expect parsing to throw RunFailure rather than return a record.
std::string Pad(const std::string& text, std::size_t width) {
  return text + std::string(width - text.size(), ' ');
}

// Positions count from 1, as in the case names, so position 63 changes index 62. The line is taken
// by value, which leaves the caller's row intact for the next case, and position must lie between
// 1 and the line's length.
std::string WithByte(std::string line, int position, char byte) {
  line[position - 1] = byte;
  return line;
}

class RankingRowTest : public ::testing::Test {
 protected:
  // Runs before each test, so the formula that one test installs for itself cannot change the
  // bounties another test expects.
  void SetUp() override { SetBountyFormula(kDefaultFormula); }
};

// The name only labels a failure message; several border cases share one, which is why the message
// also prints the line itself.
struct ClassifyCase {
  const char* name;
  std::string line;
  RowLayout expected;
};

// Length and border bytes decide together. The "columns hold anything" case puts 0xFF in bytes 2
// to 4 and a bar in byte 10, inside a column, and is still a 76-byte row. The case starting with
// bar, 0x8F, 0x87 also has 76 bytes and every border in place, yet must be refused because of
// those two bytes alone. In the 79-byte layout, byte 66 is spoiled by writing a bar, so that
// position calls for some other byte.
TEST_F(RankingRowTest, ClassifiesLinesByLengthAndBorders) {
  const std::string row76 = Row76({.owner = "OWNER", .pilot = "PILOT"});
  const std::string row79 = Row79({.owner = "OWNER", .pilot = "PILOT"});
  std::vector<ClassifyCase> cases = {
      {"76-byte row", row76, RowLayout::k76},
      {"79-byte row", row79, RowLayout::k79},
      {"columns hold anything", "|" + std::string(3, '\xFF') + WithByte(row76, 10, '|').substr(4),
       RowLayout::k76},
      {"77 bytes", row76.substr(0, 75) + " |", RowLayout::kNone},
      {"77 bytes, a 76-byte row and one more", row76 + "|", RowLayout::kNone},
      {"78 bytes", row76 + " |", RowLayout::kNone},
      {"79-byte row with byte 63 wrong", WithByte(row79, 63, ' '), RowLayout::kNone},
      {"79-byte row with byte 66 wrong", WithByte(row79, 66, '|'), RowLayout::kNone},
      {"79-byte row with byte 74 wrong", WithByte(row79, 74, ' '), RowLayout::kNone},
      {"79-byte row with byte 79 wrong", WithByte(row79, 79, ' '), RowLayout::kNone},
      {"header line", kListHeaderLine, RowLayout::kNone},
      {"a row with 順 as its second character", "|\x8F\x87" + row76.substr(3), RowLayout::kNone},
      {"short header start", "|\x8F\x87", RowLayout::kNone},
      {"separator", "+---+--------------+----------------+----------------+----------+-----+----+",
       RowLayout::kNone},
      {"empty line", "", RowLayout::kNone},
      {"a lone bar", "|", RowLayout::kNone},
      {"first byte not a bar", " " + row76.substr(1), RowLayout::kNone},
  };
  // These are the eight border positions of the 76-byte layout, spoiled one at a time. The gaps
  // between 5, 20, 37 and 54 leave 14, 16 and 16 bytes, the same widths Record pads owner, pilot
  // and knight to.
  for (int position : {1, 5, 20, 37, 54, 65, 71, 76}) {
    cases.push_back({"76-byte row with a border byte wrong", WithByte(row76, position, 'x'),
                     RowLayout::kNone});
  }
  for (const ClassifyCase& c : cases) {
    EXPECT_EQ(ClassifyRankingRow(c.line), c.expected) << c.name << ": [" << c.line << "]";
  }
}

// The cases fill this by position, so the order of the members matters: 4, 3, 2, 3, 1, -1, 12345,
// 1162 means F 4, W 3, D 2, a 3, d 1, e -1, G 12345 and bounty 1162. Swapping two members of the
// same type would still compile.
struct RecordFields {
  std::string owner;
  std::string pilot;
  std::string knight;
  int16_t F, W, D, a, d, e;
  int32_t G;
  int16_t bounty;
};

PilotRecord Record(const RecordFields& f) {
  PilotRecord record;
  // Padding makes the copy below overwrite the whole field. Names must fit their width: in a
  // longer one the unsigned subtraction in Pad wraps to a huge count and the string constructor
  // throws.
  const std::string owner = Pad(f.owner, 14);
  const std::string pilot = Pad(f.pilot, 16);
  const std::string knight = Pad(f.knight, 16);
  std::copy(owner.begin(), owner.end(), record.owner.begin());
  std::copy(pilot.begin(), pilot.end(), record.pilot.begin());
  std::copy(knight.begin(), knight.end(), record.knight.begin());
  record.F = f.F;
  record.W = f.W;
  record.D = f.D;
  record.a = f.a;
  record.d = f.d;
  record.e = f.e;
  record.G = f.G;
  record.bounty = f.bounty;
  return record;
}

// The layout is stated by the case and not obtained from ClassifyRankingRow, so a parsing failure
// here does not depend on classification.
struct ParseCase {
  const char* name;
  std::string row;
  RowLayout layout;
  bool dead;
  RecordFields expected;
};

// The same figures, F 10, W 6, D 3 and G 5000, give bounty 486 in both layouts and also in a dead
// row, where only the pilot is expected to change, to a blank one.
TEST_F(RankingRowTest, ParsesBothLayouts) {
  using testing::Row76Columns;
  using testing::Row79Columns;
  // Fills in names a case leaves out, so numeric cases can share one set of expected names. Column
  // e is left alone because an empty e is itself a case: it reads 0, as does a single dash, while
  // two dashes read -1. The cases that test names call Row76 directly.
  auto row76 = [](Row76Columns c) {
    if (c.owner.empty()) c.owner = "OWNER";
    if (c.pilot.empty()) c.pilot = "PILOT";
    if (c.knight.empty()) c.knight = "KNIGHT";
    return Row76(c);
  };
  // In this layout D is a single byte. The expected values from A upward are the unsigned byte
  // less 55: A is 65 and gives 10, Z gives 35, small a is 97 and gives 42, and 0xFF gives 200,
  // which a signed char would miss. Digits give their own value; a space or a dash gives 0.
  auto row79 = [](Row79Columns c) {
    if (c.owner.empty()) c.owner = "OWNER";
    if (c.pilot.empty()) c.pilot = "PILOT";
    if (c.knight.empty()) c.knight = "KNIGHT";
    return Row79(c);
  };
  // The parser derives a from W and d from F less W. The expected values keep numbers up to 10,
  // negatives included, and turn larger ones into 10 plus a tenth, rounded down: W 19 gives 11, W
  // 20 gives 12, and F 50 with W 20 leaves 30, so d is 13. The bounty is computed from the fields,
  // so 9999 or text in its column still ends as 1162. Names differ by layout: kFullAtoH stays as
  // it is in a 76-byte knight but becomes ABCDEFGH in a 79-byte owner.
  const std::vector<ParseCase> cases = {
      {"worked example, bounty column ignored",
       row76({.F = "4", .W = "3", .D = "2", .e = "--", .G = "12345", .bounty = "9999"}),
       RowLayout::k76, false, {"OWNER", "PILOT", "KNIGHT", 4, 3, 2, 3, 1, -1, 12345, 1162}},
      {"bounty column holding text",
       row76({.F = "4", .W = "3", .D = "2", .e = "--", .G = "12345", .bounty = "abc"}),
       RowLayout::k76, false, {"OWNER", "PILOT", "KNIGHT", 4, 3, 2, 3, 1, -1, 12345, 1162}},
      {"e -1", row76({.F = "4", .W = "3", .D = "2", .e = "-1", .G = "12335"}), RowLayout::k76,
       false, {"OWNER", "PILOT", "KNIGHT", 4, 3, 2, 3, 1, -1, 12335, 1160}},
      {"e blank reads 0", row76({.e = ""}), RowLayout::k76, false,
       {"OWNER", "PILOT", "KNIGHT", 0, 0, 0, 0, 0, 0, 0, 0}},
      {"e 5", row76({.e = "5"}), RowLayout::k76, false,
       {"OWNER", "PILOT", "KNIGHT", 0, 0, 0, 0, 0, 5, 0, 0}},
      {"e -- only as two dashes", row76({.e = "-"}), RowLayout::k76, false,
       {"OWNER", "PILOT", "KNIGHT", 0, 0, 0, 0, 0, 0, 0, 0}},
      {"W 11 keeps a", row76({.F = "20", .W = "11"}), RowLayout::k76, false,
       {"OWNER", "PILOT", "KNIGHT", 20, 11, 0, 11, 9, -1, 0, 170}},
      {"W 19 gives a 11", row76({.F = "19", .W = "19"}), RowLayout::k76, false,
       {"OWNER", "PILOT", "KNIGHT", 19, 19, 0, 11, 0, -1, 0, 380}},
      {"W 20 gives a 12, d 30 gives 13", row76({.F = "50", .W = "20"}), RowLayout::k76, false,
       {"OWNER", "PILOT", "KNIGHT", 50, 20, 0, 12, 13, -1, 0, 280}},
      {"W 100 gives a 20", row76({.F = "100", .W = "100"}), RowLayout::k76, false,
       {"OWNER", "PILOT", "KNIGHT", 100, 100, 0, 20, 0, -1, 0, 2000}},
      {"F 30 W 5 gives d 12", row76({.F = "30", .W = "5"}), RowLayout::k76, false,
       {"OWNER", "PILOT", "KNIGHT", 30, 5, 0, 5, 12, -1, 0, 58}},
      {"F 12 W 0 gives d 11", row76({.F = "12", .W = "0"}), RowLayout::k76, false,
       {"OWNER", "PILOT", "KNIGHT", 12, 0, 0, 0, 11, -1, 0, 0}},
      {"F below W gives a negative d", row76({.F = "3", .W = "9"}), RowLayout::k76, false,
       {"OWNER", "PILOT", "KNIGHT", 3, 9, 0, 9, -6, -1, 0, 360}},
      {"negative W taken unchanged", row76({.F = "3", .W = "-5"}), RowLayout::k76, false,
       {"OWNER", "PILOT", "KNIGHT", 3, -5, 0, -5, 8, -1, 0, 33}},
      {"columns without numbers read 0", row76({.F = "ab", .W = "x", .D = "?", .G = "G"}),
       RowLayout::k76, false, {"OWNER", "PILOT", "KNIGHT", 0, 0, 0, 0, 0, -1, 0, 0}},
      {"numbers read up to the first other byte", row76({.F = "1 2", .G = "3.5"}),
       RowLayout::k76, false, {"OWNER", "PILOT", "KNIGHT", 1, 0, 0, 0, 1, -1, 3, 0}},
      {"negative G", row76({.G = "-1234"}), RowLayout::k76, false,
       {"OWNER", "PILOT", "KNIGHT", 0, 0, 0, 0, 0, -1, -1234, 0}},
      {"dead row gets a blank pilot", row76({.F = "10", .W = "6", .D = "3", .G = "5000"}),
       RowLayout::k76, true, {"OWNER", "", "KNIGHT", 10, 6, 3, 6, 4, -1, 5000, 486}},
      {"76-byte names stored as they stand",
       Row76({.owner = " " + kSjisA + kFullSpace, .pilot = kFullPilot + kFullSpace,
              .knight = kFullAtoH}),
       RowLayout::k76, false,
       {" " + kSjisA + kFullSpace, kFullPilot + kFullSpace, kFullAtoH, 0, 0, 0, 0, 0, -1, 0, 0}},
      {"79-byte worked example", row79({.F = "10", .W = "6", .D = "3", .G = "5000",
                                        .bounty = "1"}),
       RowLayout::k79, false, {"OWNER", "PILOT", "KNIGHT", 10, 6, 3, 6, 4, -1, 5000, 486}},
      {"79-byte D letter A", row79({.D = "A"}), RowLayout::k79, false,
       {"OWNER", "PILOT", "KNIGHT", 0, 0, 10, 0, 0, -1, 0, 0}},
      {"79-byte D letter Z", row79({.D = "Z"}), RowLayout::k79, false,
       {"OWNER", "PILOT", "KNIGHT", 0, 0, 35, 0, 0, -1, 0, 0}},
      {"79-byte D digit 7", row79({.D = "7"}), RowLayout::k79, false,
       {"OWNER", "PILOT", "KNIGHT", 0, 0, 7, 0, 0, -1, 0, 0}},
      {"79-byte D space", row79({.D = " "}), RowLayout::k79, false,
       {"OWNER", "PILOT", "KNIGHT", 0, 0, 0, 0, 0, -1, 0, 0}},
      {"79-byte D small a", row79({.D = "a"}), RowLayout::k79, false,
       {"OWNER", "PILOT", "KNIGHT", 0, 0, 42, 0, 0, -1, 0, 0}},
      {"79-byte D sign", row79({.D = "-"}), RowLayout::k79, false,
       {"OWNER", "PILOT", "KNIGHT", 0, 0, 0, 0, 0, -1, 0, 0}},
      {"79-byte D high byte", row79({.D = "\xFF"}), RowLayout::k79, false,
       {"OWNER", "PILOT", "KNIGHT", 0, 0, 200, 0, 0, -1, 0, 0}},
      {"79-byte names fitted",
       Row79({.owner = kFullAtoH, .pilot = kFullPilot, .knight = kFullAtoI}), RowLayout::k79,
       false, {"ABCDEFGH", kFullPilot, "ABCDEFGHI", 0, 0, 0, 0, 0, -1, 0, 0}},
      {"79-byte names lose trailing full-width spaces",
       Row79({.owner = "OWN" + kFullSpace, .pilot = kSjisA + kFullSpace + kFullSpace,
              .knight = " K"}),
       RowLayout::k79, false, {"OWN", kSjisA, " K", 0, 0, 0, 0, 0, -1, 0, 0}},
      {"79-byte dead row", row79({.F = "5"}), RowLayout::k79, true,
       {"OWNER", "", "KNIGHT", 5, 0, 0, 0, 5, -1, 0, 0}},
  };
  for (const ParseCase& c : cases) {
    // Both records go through Describe, so one comparison covers what it renders, and the case
    // name tells which row of the table failed.
    EXPECT_EQ(Describe(ParseRankingRow(c.row, c.layout, c.dead)), Describe(Record(c.expected)))
        << c.name;
  }
}

TEST_F(RankingRowTest, BountyOutside16BitsIsOverflow) {
  // The bounty member is a signed 16-bit number, at most 32767. The large W and D push the
  // computed value beyond it, and the parser must report overflow instead of storing a wrapped
  // number.
  const std::string row = Row76({.pilot = "P", .F = "1", .W = "999", .D = "99"});
  try {
    ParseRankingRow(row, RowLayout::k76, false);
    // Reached only if parsing returned normally; without it a parser that accepted the row would
    // pass the test.
    FAIL() << "no failure";
  } catch (const RunFailure& failure) {
    EXPECT_EQ(failure.number(), kOverflow);
  }
}

TEST_F(RankingRowTest, FormulaArithmeticFailuresComeThrough) {
  // The formula is postfix, so the operands are taken in the order W, F and the row below asks for
  // 3 divided by 0. The reverse order would give 0 divided by 3 and no failure.
  SetBountyFormula("W F /");
  const std::string row = Row76({.pilot = "P", .F = "0", .W = "3"});
  try {
    ParseRankingRow(row, RowLayout::k76, false);
    FAIL() << "no failure";
  } catch (const RunFailure& failure) {
    // The number must be the one for the division itself, showing that parsing passes the
    // formula's failure on without replacing it.
    EXPECT_EQ(failure.number(), kDivisionByZero);
  }
}

}  // namespace
}  // namespace torvik
