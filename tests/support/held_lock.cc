// SPDX-License-Identifier: MIT
// The lock taken with flock on a descriptor of the directory.
#include "support/held_lock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <gtest/gtest.h>

namespace torvik::testing {

HeldLock::HeldLock(const TempDir& dir)
    : fd_(open(dir.path().c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC)) {
  EXPECT_GE(fd_, 0);
  EXPECT_EQ(flock(fd_, LOCK_EX), 0);
}

void HeldLock::Release() {
  if (fd_ >= 0) close(fd_);
  fd_ = -1;
}

}  // namespace torvik::testing
