// SPDX-License-Identifier: MIT
// The lock taken on Windows as a run takes it (the directory's named mutex), by this process: a
// run started from the test, or a lock asked for in it, finds it held.
#include <gtest/gtest.h>

#include "services/disk.h"
#include "support/held_lock.h"

namespace torvik::testing {

HeldLock::HeldLock(const TempDir& dir) : fd_(SystemDisk().LockDirectory(dir.path().string())) {
  EXPECT_GE(fd_, 0);
}

void HeldLock::Release() {
  if (fd_ >= 0) SystemDisk().Unlock(fd_);
  fd_ = -1;
}

}  // namespace torvik::testing
