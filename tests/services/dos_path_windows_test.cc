// SPDX-License-Identifier: MIT
// Host paths on Windows: drive letters are real drives unless TORVIK_DRIVE_<L> maps them, and the
// roots of drives and shares stay whole when a path is cut into its directory and its name.
#include <gtest/gtest.h>

#include <string>

#include "services/dos_path.h"
#include "support/failures.h"
#include "support/temp_dir.h"

namespace torvik::testing {
namespace {

struct TranslateCase {
  const char* label;
  const char* drive_a;  // TORVIK_DRIVE_A, nullptr for unset
  std::string name;
  std::string path;
};

TEST(TranslateDosNameWindowsTest, RealDrivesMappedDrivesAndSeparators) {
  const TranslateCase cases[] = {
      {"a real drive", nullptr, "A:\\QV\\RANK.LST", "A:/QV/RANK.LST"},
      {"a drive's current directory", nullptr, "A:RANK.LST", "A:RANK.LST"},
      {"the letter in any case", nullptr, "a:\\LOG\\", "A:/LOG/"},
      // As on POSIX, the directory and the name are joined by a "/" of their own.
      {"a mapped drive", "D:\\games\\qv", "A:QV\\RANK.LST", "D:/games/qv/QV/RANK.LST"},
      {"a mapped drive's root", "D:\\games\\qv", "A:\\RANK.LST", "D:/games/qv//RANK.LST"},
      {"an empty mapping is a real drive", "", "A:\\X", "A:/X"},
      {"no drive", nullptr, "LOG\\930815.LOG", "LOG/930815.LOG"},
      {"a share", nullptr, "\\\\server\\share\\RANK.LST", "//server/share/RANK.LST"},
      // ソ is 0x83 0x5C: its second byte is no separator, in the name or in the mapping.
      {"a second byte 0x5C", "D:\\\x83\x5c", "A:\x83\x5c.LST", "D:/\x83\x5c/\x83\x5c.LST"},
  };
  for (const TranslateCase& c : cases) {
    SCOPED_TRACE(c.label);
    ScopedEnv drive("TORVIK_DRIVE_A", c.drive_a);
    const HostName host = TranslateDosName(c.name);
    EXPECT_TRUE(host.mapped());
    EXPECT_EQ(host.hint, "");
    EXPECT_EQ(host.path, c.path);
  }
}

struct SplitCase {
  std::string path;
  std::string directory;
  std::string prefix;
};

TEST(HostDirectoryWindowsTest, KeepsTheRootOfADriveOrAShare) {
  const SplitCase cases[] = {
      {"C:/RANK.LST", "C:/", "C:/"},
      {"C:/QV/RANK.LST", "C:/QV", "C:/QV/"},
      {"C:RANK.LST", "C:", "C:"},
      {"//server/share/RANK.LST", "//server/share/", "//server/share/"},
      {"//server/share/QV/RANK.LST", "//server/share/QV", "//server/share/QV/"},
      {"/RANK.LST", "/", "/"},
      {"QV/RANK.LST", "QV", "QV/"},
      {"RANK.LST", "", ""},
  };
  for (const SplitCase& c : cases) {
    SCOPED_TRACE(c.path);
    EXPECT_EQ(HostDirectoryOf(c.path), c.directory);
    EXPECT_EQ(HostDirectoryPrefix(c.path), c.prefix);
  }
}

TEST(HostPathForWindowsTest, AFileOnItsRealDriveIsFoundByItsDosName) {
  TempDir dir;
  dir.Write("QV\\RANK.LST", "x");
  ScopedEnv drive("TORVIK_DRIVE_C", nullptr);
  // The temporary directory is on a real drive: its own path is a DOS name with a drive.
  const std::string dos_name = dir.File("qv\\rank.lst");
  ASSERT_EQ(dos_name[1], ':');
  EXPECT_EQ(FailureText([&] { HostPathFor(dos_name, "OpenInput"); }), "none");
}

TEST(HostPathForWindowsTest, AMissingDriveIsNoUnmappedDrive) {
  // Drive B: is not there in Wine's prefix (nor on most machines): the path is simply not found
  // when the file is opened, and no variable is named.
  ScopedEnv drive("TORVIK_DRIVE_B", nullptr);
  const HostName host = TranslateDosName("B:\\NOPE.LST");
  EXPECT_TRUE(host.mapped());
  EXPECT_EQ(host.variable, "");
}

}  // namespace
}  // namespace torvik::testing
