// SPDX-License-Identifier: MIT
// DOS names on the host: drives, separators, letter case, and what opening and creating find.
#include "services/dos_path.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "failure/failure.h"
#include "services/files.h"
#include "support/files_testing.h"
#include "support/temp_dir.h"

namespace torvik {
namespace {

using testing::FailureOf;
using testing::ScopedCurrentDir;
using testing::ScopedEnv;
using testing::TempDir;

// A drive letter is replaced by the value of its variable and a "/" of its own, then backslashes
// become slashes. Without a usable value the path stays empty and the hint names the variable to
// set.
TEST(TranslateDosNameTest, DrivesAndSeparators) {
  ScopedEnv drive_a("TORVIK_DRIVE_A", "/mnt/a");
  ScopedEnv drive_b("TORVIK_DRIVE_B", nullptr);
  // A variable set to nothing counts like one that is not set, as the "c:X" case shows.
  ScopedEnv drive_c("TORVIK_DRIVE_C", "");
  struct Case {
    const char* what;
    std::string name;
    std::string path;
    std::string hint;
  };
  // In the first case "/mnt/a" plus "/" plus "/QV/RANK.LST" gives the double slash, which is left
  // in. A lead byte claims the byte after it, so the 0x5C in 0x83 0x5C is never turned into a
  // slash, not even in "AB\x83\\", where it is the last byte.
  const Case cases[] = {
      {"drive and backslashes", "A:\\QV\\RANK.LST", "/mnt/a//QV/RANK.LST", ""},
      {"lower-case drive letter", "a:RANK.LST", "/mnt/a/RANK.LST", ""},
      {"drive alone", "A:", "/mnt/a/", ""},
      {"drive not set", "B:\\X", "", "(set TORVIK_DRIVE_B)"},
      {"drive set empty", "c:X", "", "(set TORVIK_DRIVE_C)"},
      {"no drive", "LOG\\930815.LOG", "LOG/930815.LOG", ""},
      {"relative with parent", "..\\LOG\\A.LOG", "../LOG/A.LOG", ""},
      {"Linux path unchanged", "/home/me/qv/TORVIK.LST", "/home/me/qv/TORVIK.LST", ""},
      {"mixed separators", "/home/me/qv\\QV46.DTF", "/home/me/qv/QV46.DTF", ""},
      {"0x5C as a second byte stays", "\x83\x5C\\\x95\x5C.LOG", "\x83\x5C/\x95\x5C.LOG", ""},
      {"lone lead byte before a backslash", "AB\x83\\", "AB\x83\\", ""},
      {"colon later is no drive", "AB:C", "AB:C", ""},
      {"digit and colon is no drive", "1:X", "1:X", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const HostName host = TranslateDosName(c.name);
    EXPECT_EQ(host.path, c.path);
    EXPECT_EQ(host.hint, c.hint);
  }
}

TEST(HostPathForTest, FailsForAnUnmappedDriveWithTheHint) {
  ScopedEnv drive("TORVIK_DRIVE_A", nullptr);
  // The second argument is the name of the operation on whose behalf the path is wanted; it comes
  // back in the failure and in the report line.
  const auto failure = FailureOf([] { HostPathFor("A:\\QV\\RANK.LST", "OpenInput"); });
  ASSERT_TRUE(failure);
  EXPECT_EQ(failure->number(), kPathNotFound);
  EXPECT_EQ(failure->operation(), "OpenInput");
  // The DOS name is reported, since an unmapped drive has no host path to show.
  EXPECT_EQ(failure->file(), "A:\\QV\\RANK.LST");
  EXPECT_EQ(failure->hint(), "(set TORVIK_DRIVE_A)");
  EXPECT_EQ(FailureReportLine(*failure),
            "Path not found in module TORVIK   at OpenInput A:\\QV\\RANK.LST (set TORVIK_DRIVE_A)");
}

// Case is ignored only for single-byte letters. The second bytes 0x41 and 0x61 look like A and a
// but make different characters, whereas the x after a complete double-byte character is a letter
// again. "[" and "{" differ by 0x20 just as letters do, so folding by that bit alone would wrongly
// join them.
TEST(SameDosNameTest, LettersWithoutCaseDoubleByteExactly) {
  struct Case {
    std::string a;
    std::string b;
    bool same;
  };
  // clang-format off
  const Case cases[] = {
      {"TORVIK.LST", "torvik.lst", true},
      {"Torvik.Lst", "TORVIK.LST", true},
      {"TORVIK.LST", "TORVIK.LS", false},
      {"\x83\x41.LOG", "\x83\x61.LOG", false},  // ア is not ヂ
      {"\x83\x41x", "\x83\x41X", true},
      {"\x82\x60", "\x82\x60", true},
      {"\x83" "a", "\x83" "A", false},  // one double-byte character each
      {"A_1", "a_1", true},
      {"[", "{", false},
  };
  // clang-format on
  for (const Case& c : cases) {
    EXPECT_EQ(SameDosName(c.a, c.b), c.same) << c.a << " / " << c.b;
  }
}

// The length counts the separator, so the name can be cut there: in "A:\\LOG\\*.LOG" the drive
// takes 2, the backslash 1, LOG 3 and the last backslash 1, together 7.
TEST(DirectoryPartLengthTest, EndsAtTheLastSeparatorOrTheDrive) {
  struct Case {
    std::string name;
    std::size_t length;
  };
  // clang-format off
  const Case cases[] = {
      {"9*.LOG", 0},
      {"A:\\LOG\\*.LOG", 7},
      {"A:*.LOG", 2},
      {"/home/me/logs/9308*.LOG", 14},
      {"LOG\\", 4},
      {"\x83\x5C*.LOG", 0},  // the 0x5C is the second byte of ソ
      {"D\\\x83\x5C.LOG", 2},
      {"", 0},
  };
  // clang-format on
  for (const Case& c : cases) EXPECT_EQ(DirectoryPartLength(c.name), c.length) << c.name;
}

class LetterCaseTest : public ::testing::Test {
 protected:
  // Runs before the members are destroyed, so channels a test leaves open are closed while the
  // directory still exists.
  void TearDown() override { CloseAll(); }

  TempDir dir_;
  ScopedCurrentDir in_dir_{dir_.path()};
};

TEST_F(LetterCaseTest, EachComponentIsLookedUpWithoutCase) {
  dir_.Write("Qv/Logs/rank.lst", "x");
  dir_.Write("\x83\x41/a.log", "x");
  dir_.Write("\x83\x61/b.log", "x");
  struct Case {
    const char* what;
    std::string path;
    std::string resolved;
  };
  // The lookup goes from left to right and stops at the first missing component: QV becomes Qv,
  // NONE is not there, and RANK.LST stays as written. Dot components, double slashes and a
  // trailing slash are kept. The directory 0x83 0x61 holds only b.log, so a.log of the other
  // directory must not be borrowed for it.
  const Case cases[] = {
      {"every component", "QV/LOGS/RANK.LST", "Qv/Logs/rank.lst"},
      {"as written", "Qv/Logs/rank.lst", "Qv/Logs/rank.lst"},
      {"missing file keeps its name", "QV/LOGS/NEW.LST", "Qv/Logs/NEW.LST"},
      {"after a missing component nothing is looked up", "QV/NONE/RANK.LST", "Qv/NONE/RANK.LST"},
      {"double-byte names exactly", "\x83\x41/A.LOG", "\x83\x41/a.log"},
      {"no ア for ヂ", "\x83\x61/A.LOG", "\x83\x61/A.LOG"},
      {"dot components", "./QV/../QV/LOGS", "./Qv/../Qv/Logs"},
      {"absolute path", dir_.path().string() + "/QV//LOGS/", dir_.path().string() + "/Qv//Logs/"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(ResolveLetterCase(c.path), c.resolved);
  }
}

// Both files must be able to exist side by side, which needs a file system that tells case apart.
// "RANK.LST" has no exact match, and "Rank.lst" comes first because R is 0x52 and r is 0x72.
TEST_F(LetterCaseTest, TheExactNameWinsThenTheFirstInByteOrder) {
  dir_.Write("rank.LST", "lower");
  dir_.Write("Rank.lst", "upper");
  EXPECT_EQ(ResolveLetterCase("RANK.LST"), "Rank.lst");
  EXPECT_EQ(ResolveLetterCase("rank.LST"), "rank.LST");
}

TEST_F(LetterCaseTest, OpeningFindsTheFileInAnotherCase) {
  ScopedEnv drive("TORVIK_DRIVE_A", dir_.path().string().c_str());
  dir_.Write("qv/rank.lst", "ROW\r\n");
  OpenInput("A:\\QV\\RANK.LST", kListChannel);
  EXPECT_EQ(ReadLine(kListChannel), "ROW");
  CloseFile(kListChannel);
  // Without a drive the name is looked up from the current directory, which is the same directory
  // that drive A is mapped to.
  OpenInput("Qv\\Rank.Lst", kListChannel);
  EXPECT_EQ(ReadLine(kListChannel), "ROW");
}

TEST_F(LetterCaseTest, CreatingReusesAnExistingNameElseWritesTheNameAsGiven) {
  dir_.Write("pilot.txt", "old");
  OpenOutput("PILOT.TXT", kListChannel);
  WriteText(kListChannel, "new", true);
  CloseFile(kListChannel);
  // A single entry proves that the old file was written over and no second one was made beside it
  // in capitals.
  EXPECT_EQ(dir_.List(), (std::vector<std::string>{"pilot.txt"}));
  EXPECT_EQ(dir_.Read("pilot.txt"), "new\r\n");

  OpenOutput("OTHER.TXT", kListChannel);
  CloseFile(kListChannel);
  EXPECT_EQ(dir_.List(), (std::vector<std::string>{"OTHER.TXT", "pilot.txt"}));
}

TEST_F(LetterCaseTest, ADirectoryFoundWhereAFileIsExpectedFailsAtTheOpen) {
  std::filesystem::create_directory(dir_.path() / "torvik.lst");
  // Reading and writing must fail alike, so both functions run through the same checks by pointer.
  for (const auto& open : {&OpenInput, &OpenOutput}) {
    const auto failure = FailureOf([&] { open("TORVIK.LST", kListChannel); });
    ASSERT_TRUE(failure);
    EXPECT_EQ(failure->number(), kPathFileAccessError);
    EXPECT_EQ(failure->file(), "TORVIK.LST");
  }
  // The failed OpenOutput must not have left a new TORVIK.LST next to the directory.
  EXPECT_EQ(dir_.List(), (std::vector<std::string>{"torvik.lst"}));
}

}  // namespace
}  // namespace torvik
