// SPDX-License-Identifier: MIT
// Another process's hold on the lock of a directory, as a run at work holds it (or anyone who may
// read the directory), for the tests of what a run does while it waits.
#ifndef TORVIK_TESTS_SUPPORT_HELD_LOCK_H_
#define TORVIK_TESTS_SUPPORT_HELD_LOCK_H_

#include "support/temp_dir.h"

namespace torvik::testing {

class HeldLock {
 public:
  // Takes the directory's lock (flock) through a descriptor of its own.
  explicit HeldLock(const TempDir& dir);
  ~HeldLock() { Release(); }
  HeldLock(const HeldLock&) = delete;
  HeldLock& operator=(const HeldLock&) = delete;

  void Release();

 private:
  int fd_;
};

}  // namespace torvik::testing

#endif  // TORVIK_TESTS_SUPPORT_HELD_LOCK_H_
