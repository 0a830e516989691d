// Runs that overlap on one list: the second waits for the first (saying so once on standard
// error) and then merges into the list the first left, so no run's pilots are lost. The lock is
// on the directory, so nothing new appears beside the list.
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <future>
#include <latch>
#include <string>
#include <thread>
#include <vector>

#include "support/ranking_rows.h"
#include "support/run_binary.h"
#include "support/temp_dir.h"

namespace torvik::testing {
namespace {

using namespace std::chrono_literals;

const std::string kList = "TORVIK.LST";
const std::string kWaitNote = "torvik: waiting for another run to finish with " + kList + "\n";

std::string Numbered(const std::string& head, int i) {
  std::string digits = std::to_string(i);
  return head + std::string(4 - digits.size(), '0') + digits;
}

// A log of three pilots of its own for this round: owner and pilot "<head><round><n>".
std::string LogOf(const std::string& head, int round) {
  std::string log;
  for (int n = 0; n < 3; ++n) {
    Row76Columns columns;
    columns.owner = Numbered(head, round * 10 + n);
    columns.pilot = columns.owner;
    columns.knight = "KNIGHT";
    columns.F = "3";
    columns.W = "2";
    columns.D = "1";
    columns.G = "500";
    log += Row76(columns) + "\r\n";
  }
  return log;
}

BinaryRun PatternRun(const TempDir& dir, const std::string& log) {
  BinaryRun run;
  run.arguments = {log};
  run.working_directory = dir.path().string();
  run.timeout = 30s;
  return run;
}

bool Holds(const std::string& text, const std::string& part) {
  return text.find(part) != std::string::npos;
}

// Each round starts two pattern runs on the same list at once, each merging a log of pilots of
// its own; every pilot of every round must be in the list afterwards, and both runs end with 0.
TEST(ConcurrentRuns, TwoRunsStartedTogetherKeepBothMerges) {
  constexpr int kRounds = 40;
  TempDir dir;
  int waited = 0;
  for (int round = 0; round < kRounds; ++round) {
    SCOPED_TRACE("round " + std::to_string(round));
    dir.Write("A.LOG", LogOf("A", round));
    dir.Write("B.LOG", LogOf("B", round));
    std::latch start(2);
    auto run_together = [&](const std::string& log) {
      start.arrive_and_wait();
      return RunTorvikBinary(PatternRun(dir, log));
    };
    std::future<BinaryResult> a = std::async(std::launch::async, run_together, "A.LOG");
    std::future<BinaryResult> b = std::async(std::launch::async, run_together, "B.LOG");
    const BinaryResult results[] = {a.get(), b.get()};
    for (const BinaryResult& result : results) {
      ASSERT_FALSE(result.timed_out);
      EXPECT_EQ(result.exit_status, 0) << result.standard_output;
      EXPECT_TRUE(result.standard_error.empty() || result.standard_error == kWaitNote)
          << result.standard_error;
      if (result.standard_error == kWaitNote) ++waited;
    }
    const std::string list = dir.Read(kList);
    for (int r = 0; r <= round; ++r) {
      for (int n = 0; n < 3; ++n) {
        ASSERT_TRUE(Holds(list, Numbered("A", r * 10 + n))) << Numbered("A", r * 10 + n);
        ASSERT_TRUE(Holds(list, Numbered("B", r * 10 + n))) << Numbered("B", r * 10 + n);
      }
    }
    EXPECT_EQ(dir.List(), (std::vector<std::string>{"A.LOG", "B.LOG", kList}));
  }
  RecordProperty("rounds", kRounds);
  RecordProperty("rounds_with_a_wait", waited);
}

// A lock held by another process on the list's directory: the run says once that it waits, waits
// as long as the lock is held, then does its job.
TEST(ConcurrentRuns, WaitsForTheLockHolderAndSaysSoOnce) {
  TempDir dir;
  dir.Write("A.LOG", LogOf("A", 0));
  const int held = open(dir.path().c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  ASSERT_GE(held, 0);
  ASSERT_EQ(flock(held, LOCK_EX), 0);
  std::future<BinaryResult> run =
      std::async(std::launch::async, [&] { return RunTorvikBinary(PatternRun(dir, "A.LOG")); });
  EXPECT_EQ(run.wait_for(700ms), std::future_status::timeout) << "the run did not wait";
  EXPECT_FALSE(dir.Exists(kList));
  close(held);
  const BinaryResult result = run.get();
  EXPECT_EQ(result.exit_status, 0) << result.standard_output;
  EXPECT_EQ(result.standard_error, kWaitNote);
  EXPECT_TRUE(Holds(dir.Read(kList), Numbered("A", 0)));
}

// The personal data mode takes the same lock on the directory of PILOT.TXT.
TEST(ConcurrentRuns, PersonalDataWaitsForTheLockToo) {
  TempDir dir;
  const std::string examples = std::string(TORVIK_SOURCE_DIR) + "/examples/";
  std::filesystem::copy_file(examples + "ZEBO.DAT", dir.File("ZEBO.DAT"));
  const int held = open(dir.path().c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  ASSERT_GE(held, 0);
  ASSERT_EQ(flock(held, LOCK_EX), 0);
  BinaryRun personal;
  personal.arguments = {"ZEBO.DAT"};
  personal.working_directory = dir.path().string();
  personal.timeout = 30s;
  std::future<BinaryResult> run =
      std::async(std::launch::async, [&] { return RunTorvikBinary(personal); });
  EXPECT_EQ(run.wait_for(700ms), std::future_status::timeout) << "the run did not wait";
  EXPECT_FALSE(dir.Exists("PILOT.TXT"));
  close(held);
  const BinaryResult result = run.get();
  EXPECT_EQ(result.exit_status, 0) << result.standard_output;
  EXPECT_EQ(result.standard_error, "torvik: waiting for another run to finish with PILOT.TXT\n");
  EXPECT_TRUE(dir.Exists("PILOT.TXT"));
}

}  // namespace
}  // namespace torvik::testing
