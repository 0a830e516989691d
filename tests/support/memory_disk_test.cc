// SPDX-License-Identifier: MIT
// The in-memory disk answers as the real one does for the calls the file services make.
#include "support/memory_disk.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <string>
#include <vector>

#include "services/disk.h"

namespace torvik {
namespace {

using testing::MemoryDisk;

// Each test starts from an empty disk of its own, fills it through Put or CreateExclusive, and
// compares the results of the calls with the values or negative errno codes expected. Together
// they cover reading by descriptor, exclusive creation, and the operations on names.
TEST(MemoryDiskTest, ReadsWhatWasPutFromAnyOffset) {
  MemoryDisk disk;
  // Put with "./" and opened without it, so the test also shows that both spellings reach the same
  // file.
  disk.Put("./F", "0123456789");
  const int fd = disk.OpenForRead("F");
  ASSERT_GE(fd, 0);
  char buffer[16];
  EXPECT_EQ(disk.Read(fd, buffer, 4), 4);
  EXPECT_EQ(std::string(buffer, 4), "0123");
  EXPECT_EQ(disk.Seek(fd, 8), 0);
  // The buffer has room for 16 bytes, but only 2 of the 10 lie beyond offset 8; the read after
  // that finds the end and gives 0.
  EXPECT_EQ(disk.Read(fd, buffer, sizeof buffer), 2);
  EXPECT_EQ(std::string(buffer, 2), "89");
  EXPECT_EQ(disk.Read(fd, buffer, sizeof buffer), 0);
  FileStatus status;
  EXPECT_EQ(disk.StatusOf(fd, &status), 0);
  EXPECT_EQ(status.size, 10);
  EXPECT_EQ(disk.Close(fd), 0);
  // A second close must fail, as the first one removed the descriptor.
  EXPECT_EQ(disk.Close(fd), -EBADF);
  EXPECT_EQ(disk.OpenDescriptors(), 0u);
}

TEST(MemoryDiskTest, WritesCreateFilesOnlyWhereNoneExists) {
  MemoryDisk disk;
  disk.Put("F", "old contents");
  EXPECT_EQ(disk.CreateExclusive("F", 0600), -EEXIST);
  // The refused creation must not have emptied the file already there.
  EXPECT_EQ(disk.Get("F"), "old contents");
  const int fd = disk.CreateExclusive("N", 0600);
  ASSERT_GE(fd, 0);
  EXPECT_EQ(disk.Write(fd, "new", 3), 3);
  EXPECT_EQ(disk.Sync(fd), 0);
  EXPECT_EQ(disk.Close(fd), 0);
  EXPECT_EQ(disk.Get("N"), "new");

  const int other = disk.CreateExclusive("G", 0600);
  ASSERT_GE(other, 0);
  EXPECT_EQ(disk.Close(other), 0);
  EXPECT_EQ(disk.Get("G"), "");
}

TEST(MemoryDiskTest, RenamesUnlinksAndListsOneFlatDirectory) {
  MemoryDisk disk;
  disk.Put("A", "a");
  disk.Put("B", "b");
  // The target exists already, so its old contents "b" must give way to "a".
  EXPECT_EQ(disk.Rename("A", "B"), 0);
  EXPECT_EQ(disk.Get("B"), "a");
  EXPECT_EQ(disk.Rename("A", "C"), -ENOENT);
  disk.Put("C", "c");
  EXPECT_EQ(disk.Unlink("C"), 0);
  EXPECT_EQ(disk.Unlink("C"), -ENOENT);

  std::vector<std::string> names;
  EXPECT_EQ(disk.ListDirectory("", &names), 0);
  // A was renamed away and C unlinked, which leaves B alone; the empty path names the directory
  // itself.
  EXPECT_EQ(names, std::vector<std::string>{"B"});
  EXPECT_EQ(disk.ListDirectory("D", &names), -ENOENT);

  FileStatus status;
  EXPECT_EQ(disk.Stat(".", &status), 0);
  EXPECT_EQ(status.kind, FileStatus::Kind::kDirectory);
  EXPECT_EQ(disk.Stat("missing", &status), -ENOENT);
  EXPECT_EQ(disk.OpenForRead("missing"), -ENOENT);
  EXPECT_EQ(disk.OpenForRead("."), -EISDIR);
}

}  // namespace
}  // namespace torvik
