// SPDX-License-Identifier: MIT
// The personal data mode: AK data files read field by field into rows of PILOT.TXT.
#include "personal/personal_data.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "failure/failure.h"
#include "formula/bounty_formula.h"
#include "services/files.h"
#include "support/captured_console.h"
#include "support/temp_dir.h"

namespace torvik {
namespace {

using testing::CapturedConsole;
using testing::ScopedCurrentDir;
using testing::TempDir;

// Ends a run that went through, after an empty line. A run that fails does not show it.
constexpr char kWritten[] = "WRITE PERSONAL DATA TO 'PILOT.TXT'";

// The fields of a data file, one per line: fields 1-14, then 44 filler lines, then the knight.
struct DatFile {
  // The first two fields are added to make the G of the row: 10000 + 2345 = 12345.
  std::string g1 = "10000";
  std::string g2 = "2345";
  std::string owner = "ABC";
  std::string pilot = "DEF";
  std::string a = "7";
  std::string d = "8";
  std::string e = "-1";
  std::string W = "3";
  std::string F = "4";
  std::string D = "2";
  std::string knight = "GHI";
  // Shifts the whole file down. Tests use it to see which leading lines are passed over and which
  // count as a field.
  std::string before;  // bytes before the first field line

  std::string Bytes() const {
    // The order is that of the file, where W comes before F, while the row shows F first. AKNAME,
    // 12, 34 and MEMO only hold their places; none of them reaches the row.
    const std::vector<std::string> fields = {g1, g2, owner, "AKNAME", "12", pilot, "34",
                                             "MEMO", a, d, e, W, F, D};
    std::string bytes = before;
    for (const std::string& field : fields) bytes += field + "\r\n";
    for (int i = 1; i <= 44; ++i) bytes += "filler " + std::to_string(i) + ",x\r\n";
    return bytes + knight + "\r\n";
  }
};

// The example row: ABC / DEF / GHI, F 4, W 3, D 2, e -1, G 12345, bounty 1162.
const std::string kExampleRow =
    "|   |ABC           |DEF             |GHI             |  4  3 2-1|12345|1162|";

// Each test has its own current directory, so PILOT.TXT and the data files are found by bare names
// and no test sees another's files. The formula is set anew because some tests change it.
class PersonalDataTest : public ::testing::Test {
 protected:
  PersonalDataTest() { SetBountyFormula(kDefaultFormula); }
  ~PersonalDataTest() override { CloseAll(); }

  TempDir dir_;
  ScopedCurrentDir cwd_{dir_.path()};
};

TEST(FormatPersonalRow, LaysOutTheColumns) {
  struct RowCase {
    const char* label;
    std::string owner, pilot, knight;
    int16_t W, F, D, e;
    int32_t G;
    int16_t bounty;
    std::string row;
  };
  // Numbers too wide for their column keep their last digits: F 1000, W 100, D 123 and e -10
  // become "000", "100", "23" and "10". The bounty -1234 loses its sign in the same way, as four
  // digits fill the column.
  const RowCase cases[] = {
      {"the example", "ABC", "DEF", "GHI", 3, 4, 2, -1, 12345, 1162, kExampleRow},
      {"e 5 is a blank and 5", "ABC", "DEF", "GHI", 3, 4, 2, 5, 12345, 1162,
       "|   |ABC           |DEF             |GHI             |  4  3 2 5|12345|1162|"},
      {"the last digits of wide numbers", "ABC", "DEF", "GHI", 100, 1000, 123, -10, 123456,
       -1234, "|   |ABC           |DEF             |GHI             |0001002310|23456|1234|"},
      {"small and negative G", "ABC", "DEF", "GHI", 0, 0, 0, 0, -5, 0,
       "|   |ABC           |DEF             |GHI             |  0  0 0 0|   -5|   0|"},
      {"a blank pilot keeps the blank rank column", "ABC", "", "GHI", 3, 4, 2, -1, 12345, 1162,
       "|   |ABC           |                |GHI             |  4  3 2-1|12345|1162|"},
      {"names are fitted to their columns", "OWNER-NAME-TOO-LONG", "P", "KNIGHT  ", 1, 1, 1, 1,
       1, 1, "|   |OWNER-NAME-TOO|P               |KNIGHT          |  1  1 1 1|    1|   1|"},
  };
  for (const RowCase& c : cases) {
    SCOPED_TRACE(c.label);
    // The 11 and 12 stand where the mode passes a and d. No column shows them, so they must not
    // turn up in the row.
    const std::string row = FormatPersonalRow(c.owner, c.pilot, c.knight, c.W, c.F, c.D, 11, 12,
                                              c.e, c.G, c.bounty);
    EXPECT_EQ(row, c.row);
    EXPECT_EQ(row.size(), 76u);
  }
}

TEST_F(PersonalDataTest, WritesOneRowPerFileToPilotTxtAndTheConsole) {
  // A second file that differs from the example in each column that could be mixed up. Its G is
  // 100000 + 23456 = 123456, shown as 23456, and F 1000 is shown as 000, while the bounty is
  // worked out from the full numbers.
  DatFile second;
  second.owner = "OWN2";
  second.pilot = "PIL2";
  second.knight = "KN2";
  second.e = "5";
  second.g1 = "100000";
  second.g2 = "23456";
  second.F = "1000";
  const std::string second_row =
      "|   |OWN2          |PIL2            |KN2             |000  3 2 5|23456|2175|";
  struct ModeCase {
    const char* label;
    std::string command_text;
    std::vector<std::string> rows;
  };
  const ModeCase cases[] = {
      {"one file", "ZEBO.DAT", {kExampleRow}},
      {"two files in command-line order", "SECOND.DAT ZEBO.DAT", {second_row, kExampleRow}},
      {"several blanks are one separator", "ZEBO.DAT    SECOND.DAT", {kExampleRow, second_row}},
      {"a name is used as written, whatever its extension", "sub/ZEBO.TXT", {kExampleRow}},
  };
  // The data files are written once for all cases; each case then replaces the PILOT.TXT of the
  // one before.
  dir_.Write("ZEBO.DAT", DatFile().Bytes());
  dir_.Write("sub/ZEBO.TXT", DatFile().Bytes());
  dir_.Write("SECOND.DAT", second.Bytes());
  for (const ModeCase& c : cases) {
    SCOPED_TRACE(c.label);
    CapturedConsole console;
    WritePersonalData(c.command_text, 0);
    std::string file;
    std::string shown;
    // The same rows go to both places, but with CR LF in the file and a plain newline in the
    // transcript.
    for (const std::string& row : c.rows) {
      file += row + "\r\n";
      shown += row + "\n";
    }
    EXPECT_EQ(dir_.Read("PILOT.TXT"), file);
    EXPECT_EQ(console.Transcript(), shown + "\n" + kWritten + "\n");
  }
}

TEST_F(PersonalDataTest, ReadsTheFieldsOfTheDataFile) {
  struct FieldCase {
    const char* label;
    DatFile dat;
    std::string formula;
    std::string row;
  };
  DatFile leading_empty;
  leading_empty.before = "\r\n\r\n";
  DatFile lone_crs;
  lone_crs.before = "\r\r\r";
  DatFile fields_by_letter;
  // Three different digits with a formula that gives each its own decimal place: 1 * 100 + 2 * 10
  // + 3 = 123. Exchanging two fields would change the bounty.
  fields_by_letter.a = "1";
  fields_by_letter.d = "2";
  fields_by_letter.e = "3";
  DatFile wrapping;
  // 2147483647 + 1 wraps to -2147483648, whose last five digits are 83648. The formula of this
  // case is just e, which keeps the large G out of the bounty.
  wrapping.g1 = "2147483647";
  wrapping.g2 = "1";
  DatFile quoted;
  // Blanks before the quote are dropped and the comma inside the quotes is kept. In the unquoted
  // knight the comma ends the field and the rest of the line is ignored.
  quoted.owner = "  \"A,B\"";
  quoted.knight = "KNIGHT  ,rest";
  const FieldCase cases[] = {
      {"leading empty lines are passed over", leading_empty, "", kExampleRow},
      {"lone CRs are empty lines too", lone_crs, "", kExampleRow},
      {"a, d and e come from fields 9 to 11", fields_by_letter, "a 100 * d 10 * + e +",
       "|   |ABC           |DEF             |GHI             |  4  3 2 3|12345| 123|"},
      {"G wraps around in 32 bits", wrapping, "e",
       "|   |ABC           |DEF             |GHI             |  4  3 2-1|83648|  -1|"},
      {"text fields follow the field rules", quoted, "",
       "|   |A,B           |DEF             |KNIGHT          |  4  3 2-1|12345|1162|"},
  };
  for (const FieldCase& c : cases) {
    SCOPED_TRACE(c.label);
    SetBountyFormula(c.formula.empty() ? kDefaultFormula : std::string_view(c.formula));
    dir_.Write("A.DAT", c.dat.Bytes());
    CapturedConsole console;
    WritePersonalData("A.DAT", 0);
    EXPECT_EQ(dir_.Read("PILOT.TXT"), c.row + "\r\n");
  }
}

TEST_F(PersonalDataTest, LineOfBlanksIsNotPassedOver) {
  DatFile dat;
  // One blank makes the line a field, unlike the empty lines of the test above.
  dat.before = " \r\n";
  dir_.Write("A.DAT", dat.Bytes());
  CapturedConsole console;
  WritePersonalData("A.DAT", 0);
  // The blank line is field 1 (0); every field moves on by one, so the owner is field 2.
  EXPECT_EQ(dir_.Read("PILOT.TXT").substr(0, 20), "|   |2345          |");
}

// PILOT.TXT is replaced whole: a run that fails after a first good row shows that row, as the
// mode prints each row when it is made, and leaves PILOT.TXT as it was before the run (absent when
// there was none), with no temporary file beside it.
TEST_F(PersonalDataTest, FailuresLeaveTheOldPilotFile) {
  DatFile too_large;
  // Above 32767, the largest 16-bit number, so reading the field already fails, before any row is
  // made.
  too_large.F = "40000";
  DatFile zero_divisor;
  zero_divisor.F = "0";
  std::string short_file = DatFile().Bytes();
  short_file.resize(short_file.find("filler 20"));
  struct FailureCase {
    const char* label;
    std::string bytes;  // the second file's bytes; none: the file does not exist
    std::string formula;
    int number;
  };
  // An empty string means that B.DAT is not created, so the empty file is given as a lone Ctrl-Z,
  // which ends the text at its first byte.
  const FailureCase cases[] = {
      {"a missing file", "", "", kFileNotFound},
      {"a file ending before the knight", short_file, "", kInputPastEndOfFile},
      {"an empty file", "\x1a", "", kInputPastEndOfFile},
      {"a file of empty lines only", "\r\n\r\n\r\n", "", kInputPastEndOfFile},
      {"a field too large for 16 bits", too_large.Bytes(), "", kOverflow},
      {"a bounty dividing by zero", zero_divisor.Bytes(), "W F /", kDivisionByZero},
  };
  // A PILOT.TXT of an earlier run, longer than what this run writes before it fails.
  const std::string old_file = kExampleRow + "\r\n" + kExampleRow + "\r\n" + kExampleRow + "\r\n";
  dir_.Write("A.DAT", DatFile().Bytes());
  for (const bool existing : {true, false}) {
    for (const FailureCase& c : cases) {
      SCOPED_TRACE(std::string(c.label) + (existing ? ", PILOT.TXT there" : ", no PILOT.TXT"));
      SetBountyFormula(c.formula.empty() ? kDefaultFormula : std::string_view(c.formula));
      // The row of A.DAT, which is good in all cases. Under "W F /" its bounty is 3 / 4 = 0.75,
      // shown as 1.
      const std::string first_row = FormatPersonalRow("ABC", "DEF", "GHI", 3, 4, 2, 7, 8, -1,
                                                      12345, c.formula.empty() ? 1162 : 1);
      // The case before may have left a B.DAT. The missing-file case would otherwise read that one
      // in the second round.
      std::filesystem::remove(dir_.path() / "B.DAT");
      if (!c.bytes.empty()) dir_.Write("B.DAT", c.bytes);
      std::filesystem::remove(dir_.path() / "PILOT.TXT");
      if (existing) dir_.Write("PILOT.TXT", old_file);
      // Taken after the files of the case are in place, so an equal list afterwards shows that the
      // run left nothing new behind.
      const std::vector<std::string> before = dir_.List();
      CapturedConsole console;
      try {
        // C.DAT does not exist either. A run that went on past a bad B.DAT would fail with
        // kFileNotFound instead of the number expected.
        WritePersonalData("A.DAT B.DAT C.DAT", 0);
        FAIL() << "no failure";
      } catch (const RunFailure& failure) {
        EXPECT_EQ(failure.number(), c.number);
      }
      CloseAll();
      EXPECT_EQ(dir_.Exists("PILOT.TXT"), existing);
      EXPECT_EQ(dir_.Read("PILOT.TXT"), existing ? old_file : "");
      EXPECT_EQ(dir_.List(), before);
      EXPECT_EQ(console.Transcript(), first_row + "\n");
    }
  }
}

// A formula error stops the mode at the first data file, with PILOT.TXT still the old one.
TEST_F(PersonalDataTest, FormulaErrorLeavesTheOldPilotFile) {
  dir_.Write("A.DAT", DatFile().Bytes());
  dir_.Write("PILOT.TXT", "OLD\r\n");
  // Leaves two values and no operator to join them. This ends the run with RunEnd, unlike a
  // division by zero, which is a RunFailure.
  SetBountyFormula("F W");
  CapturedConsole console;
  EXPECT_THROW(WritePersonalData("A.DAT", 0), RunEnd);
  CloseAll();
  EXPECT_EQ(dir_.List(), (std::vector<std::string>{"A.DAT", "PILOT.TXT"}));
  EXPECT_EQ(dir_.Read("PILOT.TXT"), "OLD\r\n");
}

// A good run replaces PILOT.TXT whole, however long the old one was.
TEST_F(PersonalDataTest, GoodRunReplacesALongerPilotFile) {
  dir_.Write("A.DAT", DatFile().Bytes());
  // The new content is 76 + 2 = 78 bytes. Writing over the old file in place would leave the rest
  // of the 5000 behind it.
  dir_.Write("PILOT.TXT", std::string(5000, 'x'));
  CapturedConsole console;
  WritePersonalData("A.DAT", 0);
  EXPECT_EQ(dir_.Read("PILOT.TXT"), kExampleRow + "\r\n");
  EXPECT_EQ(dir_.List(), (std::vector<std::string>{"A.DAT", "PILOT.TXT"}));
}

TEST_F(PersonalDataTest, SwitchWordIsOpenedAsADataFile) {
  dir_.Write("ZEBO.DAT", DatFile().Bytes());
  CapturedConsole console;
  try {
    // The words are taken in order and "/A" is the first, so the run fails before it reads
    // ZEBO.DAT, and no PILOT.TXT appears.
    WritePersonalData("/A ZEBO.DAT", 0);
    FAIL() << "no failure";
  } catch (const RunFailure& failure) {
    EXPECT_EQ(failure.number(), kFileNotFound);
    EXPECT_EQ(failure.file(), "/A");
  }
  CloseAll();
  EXPECT_EQ(dir_.List(), (std::vector<std::string>{"ZEBO.DAT"}));
}

}  // namespace
}  // namespace torvik
