// SPDX-License-Identifier: MIT
// The fault-injecting disk fails exactly the chosen call, once, and forwards everything else.
#include "support/faulty_disk.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <string>

#include "services/disk.h"
#include "support/temp_dir.h"

namespace torvik {
namespace {

using testing::DiskCall;
using testing::FaultyDisk;
using testing::TempDir;

// Both tests wrap a SystemDisk around a real file of ten bytes, so descriptors and results come
// from the operating system and only the chosen faults and limits are added. The first follows one
// fault before, at and after the call it hits, then checks a failing close; the second checks
// shortened reads.
TEST(FaultyDiskTest, FailsTheNthCallOfItsKindOnce) {
  TempDir dir;
  dir.Write("F", "0123456789");
  SystemDisk real;
  FaultyDisk disk(&real);
  disk.FailCall(DiskCall::kOpenForRead, 2, EMFILE);
  const int first = disk.OpenForRead(dir.File("F"));
  EXPECT_GE(first, 0);
  EXPECT_EQ(disk.OpenForRead(dir.File("F")), -EMFILE);
  const int third = disk.OpenForRead(dir.File("F"));
  EXPECT_GE(third, 0);
  EXPECT_EQ(disk.Calls(DiskCall::kOpenForRead), 3);
  EXPECT_EQ(disk.Calls(DiskCall::kRead), 0);

  disk.FailCall(DiskCall::kClose, 1, EIO);
  EXPECT_EQ(disk.Close(first), -EIO);
  // The real disk is asked directly, past the wrapper: EBADF shows that the descriptor was already
  // closed underneath.
  EXPECT_EQ(real.Close(first), -EBADF) << "a failing close still releases the descriptor";
  EXPECT_EQ(disk.Close(third), 0);
}

TEST(FaultyDiskTest, LimitsTheBytesOfEachTransfer) {
  TempDir dir;
  dir.Write("F", "0123456789");
  SystemDisk real;
  FaultyDisk disk(&real);
  disk.LimitTransfers(4);
  const int fd = disk.OpenForRead(dir.File("F"));
  ASSERT_GE(fd, 0);
  char buffer[16];
  EXPECT_EQ(disk.Read(fd, buffer, sizeof buffer), 4);
  EXPECT_EQ(std::string(buffer, 4), "0123");
  EXPECT_EQ(disk.Seek(fd, 8), 0);
  // From offset 8 only 2 of the 10 bytes remain, fewer than the limit of 4.
  EXPECT_EQ(disk.Read(fd, buffer, sizeof buffer), 2);
  EXPECT_EQ(disk.Read(fd, buffer, sizeof buffer), 0);
  disk.Close(fd);
}

}  // namespace
}  // namespace torvik
