// SPDX-License-Identifier: MIT
// One run per list at a time: the lock of the list's directory is waited for, at most as long as
// the run was told, and given up with a note and status 1.
#include "services/directory_lock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <optional>
#include <string>
#include <thread>

#include "failure/failure.h"
#include "support/standard_error.h"
#include "support/temp_dir.h"

namespace torvik {
namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;
using testing::StandardErrorOf;

const std::string kWaiting = "torvik: waiting for another run to finish with TORVIK.LST\n";

struct WaitCase {
  const char* what;
  int wait_seconds;
  bool held_elsewhere;
  std::optional<std::chrono::milliseconds> released_after;  // by the other holder; never if unset
  std::optional<int> status;  // of the run's end when it gives up; unset when the lock is taken
  std::string notes;
  std::chrono::milliseconds at_least;
  std::chrono::milliseconds below;
};

TEST(DirectoryLockTest, WaitsAtMostAsLongAsItWasTold) {
  const WaitCase cases[] = {
      {"free", 120, false, {}, {}, "", 0ms, 500ms},
      {"released while waiting", 5, true, 300ms, {}, kWaiting, 300ms, 2000ms},
      {"held, waited for", 1, true, {}, kJobNotDone,
       kWaiting + "torvik: gave up waiting for another run to finish with TORVIK.LST after 1 "
                  "second\n",
       1000ms, 3000ms},
      {"held, no wait", 0, true, {}, kJobNotDone,
       "torvik: another run is at work with TORVIK.LST, and --wait=0 does not wait\n", 0ms, 500ms},
  };
  for (const WaitCase& c : cases) {
    SCOPED_TRACE(c.what);
    testing::TempDir dir;
    testing::ScopedCurrentDir in_dir(dir.path());
    const int other = open(dir.path().c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    ASSERT_GE(other, 0);
    if (c.held_elsewhere) {
      ASSERT_EQ(flock(other, LOCK_EX), 0);
    }
    std::thread releaser([&] {
      if (!c.released_after) return;
      std::this_thread::sleep_for(*c.released_after);
      flock(other, LOCK_UN);
    });
    std::optional<int> status;
    bool held = false;
    const auto started = Clock::now();
    const std::string notes = StandardErrorOf([&] {
      try {
        held = LockDirectoryOf("TORVIK.LST", c.wait_seconds).held();
      } catch (const RunEnd& end) {
        status = end.status();
      }
    });
    const auto took = Clock::now() - started;
    releaser.join();
    close(other);
    EXPECT_EQ(status, c.status);
    EXPECT_EQ(held, !c.status.has_value());
    EXPECT_EQ(notes, c.notes);
    EXPECT_GE(took, c.at_least);
    EXPECT_LT(took, c.below);
  }
}

}  // namespace
}  // namespace torvik
