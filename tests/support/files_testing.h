// SPDX-License-Identifier: MIT
// Helpers for the tests of the file services: swapping the disk (and, from failures.h, catching a
// run-time failure).
#ifndef TORVIK_TESTS_SUPPORT_FILES_TESTING_H_
#define TORVIK_TESTS_SUPPORT_FILES_TESTING_H_

#include "services/disk.h"
#include "support/failures.h"

namespace torvik::testing {

// Puts another disk in place of the current one for the life of the object.
class ScopedDisk {
 public:
  explicit ScopedDisk(Disk* disk) : previous_(SetDisk(disk)) {}
  ~ScopedDisk() { SetDisk(previous_); }
  ScopedDisk(const ScopedDisk&) = delete;
  ScopedDisk& operator=(const ScopedDisk&) = delete;

 private:
  Disk* previous_;
};

}  // namespace torvik::testing

#endif  // TORVIK_TESTS_SUPPORT_FILES_TESTING_H_
