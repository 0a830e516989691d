// Helpers for the tests of the file services: swapping the disk, catching a run-time failure.
#ifndef TORVIK_TESTS_SUPPORT_FILES_TESTING_H_
#define TORVIK_TESTS_SUPPORT_FILES_TESTING_H_

#include <optional>
#include <utility>

#include "services/disk.h"
#include "services/failure.h"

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

// The run-time failure the call raises, or nothing when it returns.
template <typename Call>
std::optional<RunFailure> FailureOf(Call&& call) {
  try {
    std::forward<Call>(call)();
  } catch (const RunFailure& failure) {
    return failure;
  }
  return std::nullopt;
}

}  // namespace torvik::testing

#endif  // TORVIK_TESTS_SUPPORT_FILES_TESTING_H_
