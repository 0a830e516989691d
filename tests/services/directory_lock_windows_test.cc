// SPDX-License-Identifier: MIT
// The lock of a list's directory on Windows, a named mutex: every spelling of the directory is the
// same lock, a second lock is refused until the first is released, and a run started while
// another process holds it waits for it or, with --wait=0, gives up with status 1.
#include <windows.h>

#include <gtest/gtest.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <string>
#include <thread>

#include "services/disk.h"
#include "support/held_lock.h"
#include "support/read_all.h"
#include "support/run_binary.h"
#include "support/temp_dir.h"

namespace torvik::testing {
namespace {

TEST(DirectoryLockWindowsTest, EverySpellingOfTheDirectoryIsOneLock) {
  TempDir dir;
  SystemDisk disk;
  const std::string path = dir.path().string();
  std::string lower = path;
  CharLowerBuffA(lower.data(), static_cast<DWORD>(lower.size()));
  const int lock = disk.LockDirectory(path);
  ASSERT_GE(lock, 0);
  for (const std::string& spelling : {path, path + "\\", path + "/", lower, path + "/./"}) {
    SCOPED_TRACE(spelling);
    EXPECT_EQ(disk.LockDirectory(spelling), -EWOULDBLOCK);
  }
  disk.Unlock(lock);
  const int again = disk.LockDirectory(lower);
  EXPECT_GE(again, 0);
  disk.Unlock(again);
}

TEST(DirectoryLockWindowsTest, AMissingDirectoryCannotBeLocked) {
  TempDir dir;
  EXPECT_EQ(SystemDisk().LockDirectory(dir.File("NOPE")), -ENOENT);
}

class LockedRunWindowsTest : public ::testing::Test {
 protected:
  LockedRunWindowsTest() {
    for (const char* name : {"TORVIK.LST", "930815.LOG", "930816.LOG", "KANKYOU.DTF"}) {
      dir_.Write(name, Example(name));
    }
  }

  TempDir dir_;
};

TEST_F(LockedRunWindowsTest, WithoutAWaitTheRunGivesUp) {
  HeldLock held(dir_);
  const BinaryResult result = RunIn(dir_, {"--wait=0", "/A"});
  EXPECT_EQ(result.exit_status, 1);
  EXPECT_EQ(result.standard_error,
            "torvik: another run is at work with TORVIK.LST, and --wait=0 does not wait\n");
  EXPECT_EQ(dir_.Read("TORVIK.LST"), Example("TORVIK.LST"));
}

TEST_F(LockedRunWindowsTest, TheRunWaitsForTheOtherOne) {
  // The mutex belongs to the thread that took it: one thread takes it, holds it, gives it back.
  std::atomic<bool> taken = false;
  std::thread holder([&] {
    HeldLock held(dir_);
    taken = true;
    std::this_thread::sleep_for(std::chrono::milliseconds(1500));
  });
  while (!taken) std::this_thread::sleep_for(std::chrono::milliseconds(5));
  const BinaryResult result = RunIn(dir_, {"--wait=60", "/A"});
  holder.join();
  EXPECT_EQ(result.exit_status, 0);
  EXPECT_EQ(result.standard_error, "torvik: waiting for another run to finish with TORVIK.LST\n");
  EXPECT_NE(dir_.Read("TORVIK.LST"), Example("TORVIK.LST"));
}

}  // namespace
}  // namespace torvik::testing
