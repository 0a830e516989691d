// SPDX-License-Identifier: MIT
// The directory search on Windows: names in byte order of their code page 932 form, without the
// names beginning with ".", the hidden and the system files and the directories; a name without a
// code page 932 form is left out and named once on standard error.
#include <windows.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "services/files.h"
#include "support/temp_dir.h"
#include "support/windows_files.h"

namespace torvik::testing {
namespace {

std::vector<std::string> Search(const std::string& pattern) {
  std::vector<std::string> names;
  for (std::string name = FindFirst(pattern); !name.empty(); name = FindNext()) {
    names.push_back(name);
  }
  return names;
}

class DirectorySearchWindowsTest : public ::testing::Test {
 protected:
  DirectorySearchWindowsTest() {
    for (const char* name : {"930816.LOG", "930814.LOG", "\x83\x41.LOG", "930815.LOG",
                             ".930817.LOG", "HIDDEN.LOG", "SYSTEM.LOG", "930818.TXT"}) {
      dir_.Write(name, "A\r\n");
    }
    AddAttributes(dir_, "HIDDEN.LOG", FILE_ATTRIBUTE_HIDDEN);
    AddAttributes(dir_, "SYSTEM.LOG", FILE_ATTRIBUTE_SYSTEM);
    CreateDirectoryW(WidePathIn(dir_, "DIR.LOG").c_str(), nullptr);
  }

  TempDir dir_;
  ScopedCurrentDir cwd_{dir_.path()};
};

TEST_F(DirectorySearchWindowsTest, VisibleFilesInByteOrder) {
  const std::vector<std::string> expected = {"930814.LOG", "930815.LOG", "930816.LOG",
                                             "\x83\x41.LOG"};
  EXPECT_EQ(Search("*.LOG"), expected);
  EXPECT_EQ(Search("*.log"), expected);  // letters without case, as on POSIX
  EXPECT_EQ(Search(dir_.File("*.LOG")), expected);  // a drive and a full path
  EXPECT_EQ(Search("9308*.LOG"), std::vector<std::string>({"930814.LOG", "930815.LOG",
                                                           "930816.LOG"}));
}

TEST_F(DirectorySearchWindowsTest, ANameWithoutShiftJisIsLeftOutAndNamedOnce) {
  const std::wstring name = WidePathIn(dir_, "CAF") + L"\u00e9.LOG";  // é: not in code page 932
  const HANDLE file = CreateFileW(name.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, 0, nullptr);
  ASSERT_NE(file, INVALID_HANDLE_VALUE);
  CloseHandle(file);
  CapturedStandardError standard_error(dir_);
  EXPECT_EQ(Search("*.LOG").size(), 4u);
  EXPECT_EQ(Search("C*.LOG").size(), 0u);
  EXPECT_EQ(standard_error.Text(),
            "torvik: CAF?.LOG is left out: its name has no Shift-JIS form (code page 932)\n");
}

}  // namespace
}  // namespace torvik::testing
