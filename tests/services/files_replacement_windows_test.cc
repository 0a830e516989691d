// SPDX-License-Identifier: MIT
// Replacing the list on Windows: the new content waits in a hidden temporary file beside the list,
// which is moved over it whole; the old file's attributes and its name as the directory holds it
// stay; a read-only list is refused; the temporary files of ended runs go under the lock.
#include <windows.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "services/directory_lock.h"
#include "services/files.h"
#include "support/ended_process.h"
#include "support/failures.h"
#include "support/temp_dir.h"
#include "support/windows_files.h"

namespace torvik::testing {
namespace {

using Names = std::vector<std::string>;

constexpr char kOldList[] = "OLD\r\n";

class ReplacementWindowsTest : public ::testing::Test {
 protected:
  void TearDown() override { CloseAll(); }

  void Replace(const std::string& name, const std::string& bytes) {
    OpenOutput(name, kListChannel);
    WriteText(kListChannel, bytes, false);
    CloseFile(kListChannel);
  }

  std::string Own() const {
    return ".TORVIK.LST.torvik-" + std::to_string(GetCurrentProcessId()) + "-";
  }

  TempDir dir_;
  ScopedCurrentDir in_dir_{dir_.path()};
};

TEST_F(ReplacementWindowsTest, TheNewContentWaitsInAHiddenFileAndIsMovedOverTheList) {
  dir_.Write("TORVIK.LST", kOldList);
  OpenOutput("TORVIK.LST", kListChannel);
  WriteText(kListChannel, std::string(100000, 'n'), true);
  const Names names = dir_.List();
  ASSERT_EQ(names.size(), 2u);
  EXPECT_EQ(names[0].rfind(Own(), 0), 0u) << names[0];
  EXPECT_TRUE(names[0].ends_with(".tmp")) << names[0];
  EXPECT_NE(AttributesOf(dir_, names[0]) & FILE_ATTRIBUTE_HIDDEN, 0u);
  EXPECT_EQ(dir_.Read("TORVIK.LST"), kOldList);
  EXPECT_EQ(FindFirst("*.*"), "TORVIK.LST");
  EXPECT_EQ(FindNext(), "");
  CloseFile(kListChannel);
  EXPECT_EQ(dir_.List(), Names{"TORVIK.LST"});
  EXPECT_EQ(dir_.Read("TORVIK.LST").size(), 100002u);
  EXPECT_EQ(AttributesOf(dir_, "TORVIK.LST") & FILE_ATTRIBUTE_HIDDEN, 0u);
}

TEST_F(ReplacementWindowsTest, ANewListIsNotHidden) {
  Replace("TORVIK.LST", "NEW\r\n");
  EXPECT_EQ(dir_.Read("TORVIK.LST"), "NEW\r\n");
  EXPECT_EQ(AttributesOf(dir_, "TORVIK.LST") & FILE_ATTRIBUTE_HIDDEN, 0u);
}

TEST_F(ReplacementWindowsTest, TheOldNameAndAttributesStay) {
  dir_.Write("rank.lst", kOldList);
  AddAttributes(dir_, "rank.lst", FILE_ATTRIBUTE_HIDDEN);  // a list its user keeps out of sight
  Replace("RANK.LST", "NEW\r\n");
  EXPECT_EQ(dir_.List(), Names{"rank.lst"});
  EXPECT_EQ(dir_.Read("rank.lst"), "NEW\r\n");
  EXPECT_NE(AttributesOf(dir_, "rank.lst") & FILE_ATTRIBUTE_HIDDEN, 0u);
}

TEST_F(ReplacementWindowsTest, AReadOnlyListIsNotReplaced) {
  dir_.Write("TORVIK.LST", kOldList);
  AddAttributes(dir_, "TORVIK.LST", FILE_ATTRIBUTE_READONLY);
  EXPECT_EQ(FailureText([] { OpenOutput("TORVIK.LST", kListChannel); }), "75 OpenOutput");
  EXPECT_EQ(FailureText([] { CheckOutputOpen("TORVIK.LST"); }), "75 OpenOutput");
  EXPECT_EQ(dir_.Read("TORVIK.LST"), kOldList);
  EXPECT_EQ(dir_.List(), Names{"TORVIK.LST"});
  SetFileAttributesW(WidePathIn(dir_, "TORVIK.LST").c_str(), FILE_ATTRIBUTE_NORMAL);
}

TEST_F(ReplacementWindowsTest, AbandoningOrTheCtrlCCleanupLeavesTheOldList) {
  dir_.Write("TORVIK.LST", kOldList);
  OpenOutput("TORVIK.LST", kListChannel);
  WriteText(kListChannel, std::string(200000, 'n'), true);
  CloseAll();
  EXPECT_EQ(dir_.List(), Names{"TORVIK.LST"});

  // The handler removes the file while the run still has it open (then it goes with the run).
  OpenOutput("TORVIK.LST", kListChannel);
  WriteText(kListChannel, "NEW", true);
  DiscardReplacementOnSignal();
  CloseAll();
  EXPECT_EQ(dir_.List(), Names{"TORVIK.LST"});
  EXPECT_EQ(dir_.Read("TORVIK.LST"), kOldList);
}

TEST_F(ReplacementWindowsTest, UnderTheLockTemporaryFilesOfEndedRunsAreRemoved) {
  const std::string dead = ".TORVIK.LST.torvik-" + std::to_string(EndedProcess()) + "-3.tmp";
  const Names kept = {Own() + "1.tmp", ".TORVIK.LST.1993-08", ".TORVIK.LST.torvik-0-1.tmp"};
  dir_.Write("TORVIK.LST", kOldList);
  dir_.Write(dead, "x");
  for (const std::string& name : kept) dir_.Write(name, "x");
  {
    const DirectoryLock lock = LockDirectoryOf("TORVIK.LST", 0);
    ASSERT_TRUE(lock.held());
    Replace("TORVIK.LST", "NEW");
  }
  Names expected = kept;
  expected.push_back("TORVIK.LST");
  std::sort(expected.begin(), expected.end());
  EXPECT_EQ(dir_.List(), expected);
  EXPECT_EQ(dir_.Read("TORVIK.LST"), "NEW");
}

}  // namespace
}  // namespace torvik::testing
