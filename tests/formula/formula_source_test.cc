// SPDX-License-Identifier: MIT
// LoadBountyFormula: QV46.DTF, KANKYOU.DTF or the default formula, and what the console says.
#include "formula/formula_source.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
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
using testing::ScopedEnv;
using testing::TempDir;

// ]ファイルから首賞金算出コードを取得できませんでした
const std::string kNotRead =
    "]\x83\x74\x83\x40\x83\x43\x83\x8b\x82\xa9\x82\xe7\x8e\xf1\x8f\xdc\x8b\xe0\x8e\x5a\x8f\x6f"
    "\x83\x52\x81\x5b\x83\x68\x82\xf0\x8e\xe6\x93\xbe\x82\xc5\x82\xab\x82\xdc\x82\xb9\x82\xf1"
    "\x82\xc5\x82\xb5\x82\xbd";
// 引き続き[
const std::string kSearchNext = "\x88\xf8\x82\xab\x91\xb1\x82\xab[";
// ]ファイルを検索します
const std::string kSearchNextEnd =
    "]\x83\x74\x83\x40\x83\x43\x83\x8b\x82\xf0\x8c\x9f\x8d\xf5\x82\xb5\x82\xdc\x82\xb7";
// デフォルトの算出コード
const std::string kDefaultLine =
    "\x83\x66\x83\x74\x83\x48\x83\x8b\x83\x67\x82\xcc\x8e\x5a\x8f\x6f\x83\x52\x81\x5b\x83\x68";
//  を使用します
const std::string kUsing = " \x82\xf0\x8e\x67\x97\x70\x82\xb5\x82\xdc\x82\xb7";

// The transcripts of the three cases, for the prefix as shown.
std::string Announcement(const std::string& path, const std::string& formula) {
  // An empty formula still prints its pair of quotes, so a file that yields nothing is announced
  // like any other.
  return "\nREAD [" + path + "]  \n\"" + formula + "\"\n\n";
}

// Expects a bell character, then the prefix twice: once for the file that gave no formula and once
// for the one searched next. With prefix "qv\" the names are [qv\QV46.DTF] and [qv\KANKYOU.DTF].
std::string Qv46Missing(const std::string& prefix) {
  return "\x07[" + prefix + "QV46.DTF" + kNotRead + "\n" + kSearchNext + prefix + "KANKYOU.DTF" +
         kSearchNextEnd + "\n";
}

std::string FromQv46(const std::string& prefix, const std::string& formula) {
  return Announcement(prefix + "QV46.DTF", formula);
}

// The second file is reached only after the first was reported as not read, so both texts are
// expected, in that order.
std::string FromKankyou(const std::string& prefix, const std::string& formula) {
  return Qv46Missing(prefix) + Announcement(prefix + "KANKYOU.DTF", formula);
}

// KANKYOU.DTF gets no "not read" message of its own: the default's text follows directly on the
// line that announces the search for it.
std::string FromDefault(const std::string& prefix) {
  return Qv46Missing(prefix) + kDefaultLine + "\n\"" + std::string(kDefaultFormula) + "\"" +
         kUsing + "\n\n";
}

// A fresh current directory with neither variable set and the C drive mapped to "c" in it.
struct Scene {
  // Must stay the first member: cwd and drive_c are built from its path, and since members are
  // destroyed in reverse order, it outlives them.
  TempDir dir;
  ScopedCurrentDir cwd{dir.path()};
  ScopedEnv qv46{"QV46", nullptr};
  ScopedEnv qv{"QV", nullptr};
  ScopedEnv drive_c{"TORVIK_DRIVE_C", dir.File("c").c_str()};
  CapturedConsole console;

  // The destructor body runs before the members go, so files are closed while their directory
  // still exists, even when a test leaves by an exception.
  ~Scene() { CloseAll(); }
};

// File bytes and the formula they must yield, for the QV46.DTF and KANKYOU.DTF tables alike.
struct ContentsCase {
  std::string contents;
  std::string formula;
};

// With m and k the second and third header fields, m + k + 2 further fields are read and the last
// is the formula. The sum wraps at 16 bits: 32767 + 32767 + 2 = 65536 becomes 0, so nothing is
// read and the formula is empty. Commas and line ends both separate fields.
TEST(LoadBountyFormulaTest, Qv46FormulaIsTheLastOfTheCountedFields) {
  const std::vector<ContentsCase> cases = {
      // m = 0, k = 0: fields 4 and 5, the formula in 5.
      {"TITLE,0,0\r\nX\r\nF W +\r\n", "F W +"},
      // m = 3, k = 1: fields 4 to 9, the formula in 9; what follows is not read.
      {"TITLE,3,1\r\nf4\r\nf5\r\nf6\r\nf7\r\nf8\r\nG 2 *\r\nafter\r\n", "G 2 *"},
      {"TITLE,0,1\r\na,b,G\r\n", "G"},
      {"  TITLE  ,  1  ,  0  \r\nX\r\nY\r\n  D 3 *  \r\n", "D 3 *"},
      // No field read after the header.
      {"TITLE,-1,-1\r\nX\r\n", ""},
      {"TITLE,-2,0\r\nX\r\n", ""},
      {"TITLE,32767,32767\r\nX\r\n", ""},
      {"TITLE,-32768,-32768\r\nA\r\nB\r\n", "B"},  // wraps to 2
      // A quoted field keeps its spaces.
      {"TITLE,0,0\r\nX,\"  F W +  \"\r\n", "  F W +  "},
  };
  for (const ContentsCase& c : cases) {
    SCOPED_TRACE(c.contents);
    // Made anew for each case, so neither the previous file nor its console output carries over.
    Scene scene;
    scene.dir.Write("QV46.DTF", c.contents);
    LoadBountyFormula();
    EXPECT_EQ(BountyFormula(), c.formula);
    EXPECT_EQ(scene.console.Transcript(), FromQv46("", c.formula));
  }
}

// No header and no counts here: fields are read until the input ends and the last one wins, so
// "A,B,G 1 +" gives its third. The byte 0x1A ends the input early. An empty file still counts as
// found and gives an empty formula, not the default.
TEST(LoadBountyFormulaTest, KankyouFormulaIsItsLastField) {
  const std::vector<ContentsCase> cases = {
      {"F W + 10 *\r\n", "F W + 10 *"},
      {"F W + 10 *", "F W + 10 *"},
      {"A\r\nB\r\nG 1 +\r\n", "G 1 +"},
      {"A,B,G 1 +\r\n", "G 1 +"},
      // The empty line is one more field.
      {"F W +\r\n\r\n", ""},
      {"\"  F W +  \"\r\n", "  F W +  "},
      {"F W +\r\n\x1a" "ignored\r\n", "F W +"},
      {"", ""},
  };
  for (const ContentsCase& c : cases) {
    SCOPED_TRACE(c.contents);
    Scene scene;
    scene.dir.Write("KANKYOU.DTF", c.contents);
    LoadBountyFormula();
    EXPECT_EQ(BountyFormula(), c.formula);
    EXPECT_EQ(scene.console.Transcript(), FromKankyou("", c.formula));
  }
}

TEST(LoadBountyFormulaTest, SourcesAreTriedInOrder) {
  {
    Scene scene;
    scene.dir.Write("QV46.DTF", "T,0,0\r\nX\r\nG\r\n");
    // A different formula from the one in QV46.DTF, so the result tells which file was used.
    scene.dir.Write("KANKYOU.DTF", "F\r\n");
    LoadBountyFormula();
    EXPECT_EQ(BountyFormula(), "G");
    EXPECT_EQ(scene.console.Transcript(), FromQv46("", "G"));
  }
  {
    Scene scene;
    LoadBountyFormula();
    EXPECT_EQ(BountyFormula(), kDefaultFormula);
    EXPECT_EQ(scene.console.Transcript(), FromDefault(""));
  }
  {
    // Only regular files count: directories of those names are passed over.
    Scene scene;
    std::filesystem::create_directory(scene.dir.path() / "QV46.DTF");
    std::filesystem::create_directory(scene.dir.path() / "KANKYOU.DTF");
    LoadBountyFormula();
    EXPECT_EQ(BountyFormula(), kDefaultFormula);
    EXPECT_EQ(scene.console.Transcript(), FromDefault(""));
  }
}

// An unset variable is nullopt, a set but empty one is "". The two paths differ because file is a
// place in the temporary directory, where drive C is "c", while shown keeps the spelling of the
// variable.
struct PrefixCase {
  std::optional<std::string> qv46;
  std::optional<std::string> qv;
  std::string file;   // where QV46.DTF is written
  std::string shown;  // the prefix as the console shows it
};

// QV46 wins over QV unless it is empty or unset. A backslash is added unless the prefix already
// ends in a slash, a backslash or a colon: "qv" becomes "qv\", "C:" stays. The file is found under
// a lower-case name too, but is shown in upper case.
TEST(LoadBountyFormulaTest, PrefixNamesTheDirectoryOfTheFiles) {
  const std::vector<PrefixCase> cases = {
      {"qv", std::nullopt, "qv/QV46.DTF", "qv\\"},
      {"qv/", std::nullopt, "qv/QV46.DTF", "qv/"},
      {"qv\\", std::nullopt, "qv/QV46.DTF", "qv\\"},
      {"qv", "other", "qv/QV46.DTF", "qv\\"},
      {"qv", std::nullopt, "qv/qv46.dtf", "qv\\"},
      // QV46 empty or unset: QV.
      {"", "qv", "qv/QV46.DTF", "qv\\"},
      {std::nullopt, "qv", "qv/QV46.DTF", "qv\\"},
      // Drive prefixes.
      {"C:\\GAME\\", std::nullopt, "c/GAME/QV46.DTF", "C:\\GAME\\"},
      {"C:\\GAME", std::nullopt, "c/GAME/QV46.DTF", "C:\\GAME\\"},
      {"C:", std::nullopt, "c/QV46.DTF", "C:"},
      // A last character whose second byte is 0x5C (ソ) is no separator.
      {"\x83\x5c", std::nullopt, "\x83\x5c/QV46.DTF", "\x83\x5c\\"},
  };
  for (const PrefixCase& c : cases) {
    SCOPED_TRACE(c.qv46.value_or("(unset)") + " / " + c.qv.value_or("(unset)"));
    Scene scene;
    // Declared after the scene, these override its unset variables and are undone before it is
    // destroyed.
    ScopedEnv qv46("QV46", c.qv46 ? c.qv46->c_str() : nullptr);
    ScopedEnv qv("QV", c.qv ? c.qv->c_str() : nullptr);
    scene.dir.Write(c.file, "T,0,0\r\nX\r\nG\r\n");
    LoadBountyFormula();
    EXPECT_EQ(BountyFormula(), "G");
    EXPECT_EQ(scene.console.Transcript(), FromQv46(c.shown, "G"));
  }
}

TEST(LoadBountyFormulaTest, PrefixIsShownInTheLaterCases) {
  {
    Scene scene;
    ScopedEnv qv46("QV46", "qv");
    scene.dir.Write("qv/KANKYOU.DTF", "G 2 *\r\n");
    // Its formula F would be the result if the current directory were tried as well.
    scene.dir.Write("QV46.DTF", "T,0,0\r\nX\r\nF\r\n");  // not under the prefix
    LoadBountyFormula();
    EXPECT_EQ(BountyFormula(), "G 2 *");
    EXPECT_EQ(scene.console.Transcript(), FromKankyou("qv\\", "G 2 *"));
  }
  {
    Scene scene;
    ScopedEnv qv46("QV46", "C:\\GAME\\");
    LoadBountyFormula();
    EXPECT_EQ(BountyFormula(), kDefaultFormula);
    EXPECT_EQ(scene.console.Transcript(), FromDefault("C:\\GAME\\"));
  }
}

struct FailingCase {
  std::string contents;
  int number;
};

// A QV46.DTF that exists but cannot be read through stops the load; neither KANKYOU.DTF nor the
// default is tried. "TITLE,3,1" needs six more fields and finds two. A count of 40000 does not fit
// 16 bits and fails as an overflow, unlike the sum of the counts, which wraps.
TEST(LoadBountyFormulaTest, Qv46ShortOfItsFieldsIsARunFailure) {
  const std::vector<FailingCase> cases = {
      {"TITLE,0,0\r\nX\r\n", kInputPastEndOfFile},
      {"TITLE,3,1\r\nf4\r\nf5\r\n", kInputPastEndOfFile},
      {"TITLE\r\n", kInputPastEndOfFile},
      {"", kInputPastEndOfFile},
      {"TITLE,40000,0\r\nX\r\n", kOverflow},
  };
  for (const FailingCase& c : cases) {
    SCOPED_TRACE(c.contents);
    Scene scene;
    scene.dir.Write("QV46.DTF", c.contents);
    try {
      LoadBountyFormula();
      // Reached only when the load returns normally, which is itself an error here.
      ADD_FAILURE() << "no failure";
    } catch (const RunFailure& failure) {
      EXPECT_EQ(failure.number(), c.number);
    }
    // The file is announced only once its formula has been read, so a failed load leaves the
    // console empty.
    EXPECT_EQ(scene.console.Transcript(), "");
  }
}

}  // namespace
}  // namespace torvik
