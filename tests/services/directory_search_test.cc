// SPDX-License-Identifier: MIT
// The directory search: DOS wildcards by characters, what counts as a file, order, the end.
#include "services/directory_search.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>
#include <string>
#include <vector>

#include "failure/failure.h"
#include "services/disk.h"
#include "services/files.h"
#include "support/faulty_disk.h"
#include "support/files_testing.h"
#include "support/temp_dir.h"

namespace torvik {
namespace {

namespace fs = std::filesystem;
using testing::DiskCall;
using testing::FailureOf;
using testing::FaultyDisk;
using testing::ScopedCurrentDir;
using testing::ScopedDisk;
using testing::ScopedEnv;
using testing::TempDir;
using Names = std::vector<std::string>;

// Both sides are read character by character, so a lead byte and its second byte are matched
// together. A "?" takes exactly one character and a "*" takes none or more; single-byte letters
// match without case. An empty pattern and "*.*" match even a name without a dot, while "ABC.*"
// insists on the dot.
TEST(MatchesDosPatternTest, WildcardsByCharacters) {
  struct Case {
    std::string name;
    std::string pattern;
    bool matches;
  };
  // For "ABAB" and "*AB" the star has to try again: taking nothing matches the first AB but leaves
  // two characters over, so it must grow to two before the pattern ends with the name.
  const Case cases[] = {
      {"930815.LOG", "9*.LOG", true},
      {"930815.log", "9*.LOG", true},
      {"830815.LOG", "9*.LOG", false},
      {"9.LOG", "9*.LOG", true},
      {"930815.LOG", "9308??.LOG", true},
      {"93081.LOG", "9308??.LOG", false},
      {"\x83\x41.LOG", "*A.LOG", false},  // ア ends in the byte of A, but is one character
      {"\x83\x41.LOG", "?.LOG", true},
      {"\x83\x41\x83\x43.LOG", "\x83\x41*.LOG", true},
      {"\x83\x61.LOG", "\x83\x41.LOG", false},
      {"ABC", "ABC.*", false},
      {"ABC.", "ABC.*", true},
      {"ABC", "*.*", true},
      {"ABC", "", true},
      {"ABC", "*", true},
      {"A.B.C", "*.C", true},
      {"AXBXC", "A*B*C", true},
      {"AXBXD", "A*B*C", false},
      {"ABAB", "*AB", true},
      {"README", "readme", true},
      {"", "?", false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(MatchesDosPattern(c.name, c.pattern), c.matches) << c.name << " ~ " << c.pattern;
  }
}

// Collects every name of a search.
Names SearchAll(const std::string& pattern) {
  Names names;
  // The empty name is the end mark. The loop must stop at the first one, because one more FindNext
  // would be a failure.
  for (std::string name = FindFirst(pattern); !name.empty(); name = FindNext()) {
    names.push_back(name);
  }
  return names;
}

class DirectorySearchTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // "930815.log" checks that a hit keeps the spelling on disk although the patterns are in
    // capitals.
    for (const char* name : {"930816.LOG", "930814.LOG", "930815.log", "\x83\x41.LOG",
                             ".HIDDEN.LOG", "README", "ABC.DAT", "LOG/930901.LOG", "LOG/notes"}) {
      dir_.Write(name, "x");
    }
    // This name fits "9*.LOG" and is still absent from every expected list, because directories
    // are not files.
    fs::create_directory(dir_.path() / "930817.LOG");
    // Links are judged by their target: this one leads to a regular file and is found, while the
    // next two, leading nowhere and to a directory, are left out.
    fs::create_symlink("930814.LOG", dir_.path() / "930818.LOG");
    fs::create_symlink("nowhere", dir_.path() / "930819.LOG");
    fs::create_symlink("LOG", dir_.path() / "930820.LOG");
  }

  TempDir dir_;
  // Declared after dir_ because it is initialised from it; members are destroyed in reverse, so
  // the current directory is given back first.
  ScopedCurrentDir in_dir_{dir_.path()};
};

// Bytes are ordered as unsigned values: digits, then capitals, then the name starting with 0x83,
// which would come first if bytes were compared as signed.
TEST_F(DirectorySearchTest, FindsRegularVisibleFilesInByteOrder) {
  struct Case {
    const char* what;
    std::string pattern;
    Names names;
  };
  // Hits are bare names, even when the pattern has a directory. A missing directory, or a file in
  // its place, gives no names rather than a failure, and a leading dot hides a name even from a
  // pattern that spells the dot.
  const Case cases[] = {
      {"log pattern", "9*.LOG", {"930814.LOG", "930815.log", "930816.LOG", "930818.LOG"}},
      {"every name",
       "*.*",
       {"930814.LOG", "930815.log", "930816.LOG", "930818.LOG", "ABC.DAT", "README",
        "\x83\x41.LOG"}},
      {"question marks", "??????.LOG", {"930814.LOG", "930815.log", "930816.LOG", "930818.LOG"}},
      {"no ア for *A", "*A.LOG", {}},
      {"one double-byte character", "?.LOG", {"\x83\x41.LOG"}},
      {"a name without wildcards", "abc.dat", {"ABC.DAT"}},
      {"a subdirectory", "LOG\\*.LOG", {"930901.LOG"}},
      {"a subdirectory in another case", "log\\*.LOG", {"930901.LOG"}},
      {"trailing backslash", "LOG\\", {"930901.LOG", "notes"}},
      {"trailing slash", "LOG/", {"930901.LOG", "notes"}},
      {"absolute directory", dir_.path().string() + "/LOG/9*", {"930901.LOG"}},
      {"missing directory", "NODIR\\*.LOG", {}},
      {"a file as directory", "README\\*.*", {}},
      {"nothing matches", "*.TXT", {}},
      {"hidden files never", ".H*", {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(SearchAll(c.pattern), c.names);
  }
}

TEST_F(DirectorySearchTest, DrivesOfThePattern) {
  ScopedEnv drive_a("TORVIK_DRIVE_A", dir_.path().string().c_str());
  ScopedEnv drive_b("TORVIK_DRIVE_B", nullptr);
  EXPECT_EQ(SearchAll("A:\\LOG\\9*.LOG"), Names{"930901.LOG"});
  // Without a backslash after the drive the mapped directory itself is searched; the four are
  // 930814, 930815, 930816 and the link 930818.
  EXPECT_EQ(SearchAll("a:9308*.LOG").size(), 4u);
  EXPECT_EQ(SearchAll("B:\\*.*"), Names{}) << "an unmapped drive matches nothing";
}

TEST_F(DirectorySearchTest, FindNextAfterTheEndFails) {
  EXPECT_EQ(FindFirst("README"), "README");
  // The first empty result is the regular end of the search; only the call after it fails.
  EXPECT_EQ(FindNext(), "");
  auto failure = FailureOf([] { FindNext(); });
  ASSERT_TRUE(failure);
  EXPECT_EQ(failure->number(), kIllegalFunctionCall);
  EXPECT_EQ(failure->operation(), "FindNext");
  EXPECT_EQ(failure->file(), "");

  // A search without any hit has already reported its end here, so the very next FindNext fails.
  EXPECT_EQ(FindFirst("*.NONE"), "");
  failure = FailureOf([] { FindNext(); });
  ASSERT_TRUE(failure);
  EXPECT_EQ(failure->number(), kIllegalFunctionCall);
}

TEST_F(DirectorySearchTest, ANewSearchReplacesTheOldOne) {
  EXPECT_EQ(FindFirst("9*.LOG"), "930814.LOG");
  EXPECT_EQ(FindFirst("*.DAT"), "ABC.DAT");
  // Three log names were still to come from the first search; none of them may turn up once the
  // second has begun.
  EXPECT_EQ(FindNext(), "");
}

TEST_F(DirectorySearchTest, ADirectoryThatCannotBeReadIsAFailure) {
  SystemDisk real;
  FaultyDisk disk(&real);
  // Declared after the disk it points to, so that it is destroyed before that disk.
  ScopedDisk scoped(&disk);
  disk.FailCall(DiskCall::kListDirectory, 1, EACCES);
  const auto failure = FailureOf([] { FindFirst("LOG\\*.LOG"); });
  ASSERT_TRUE(failure);
  EXPECT_EQ(failure->number(), kPathFileAccessError);
  EXPECT_EQ(failure->operation(), "FindFirst");
  // The failure carries the pattern as the caller wrote it, backslashes included, not the host
  // path.
  EXPECT_EQ(failure->file(), "LOG\\*.LOG");
}

}  // namespace
}  // namespace torvik
