// SPDX-License-Identifier: MIT
// Runs that overlap on one list: the second waits for the first (saying so once on standard
// error) and then merges into the list the first left, so no run's pilots are lost. The lock is
// on the directory, so nothing new appears beside the list.
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <future>
#include <latch>
#include <ostream>
#include <string>
#include <thread>
#include <vector>

#include "support/held_lock.h"
#include "support/ranking_rows.h"
#include "support/read_all.h"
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

// A run that takes a lock: what it is given and the file whose lock it takes.
struct LockingRun {
  const char* name;
  std::vector<std::string> arguments;
  std::string locked;   // the file named in the notes
  std::string written;  // the file the run writes, "" for none
};

void PrintTo(const LockingRun& run, std::ostream* out) { *out << run.name; }

std::vector<LockingRun> LockingRuns() {
  return {
      {"update_run", {"A.LOG"}, kList, kList},
      {"dry_run", {"--dry-run", "A.LOG"}, kList, ""},
      {"personal_data", {"ZEBO.DAT"}, "PILOT.TXT", "PILOT.TXT"},
      {"export", {"--export=csv"}, kList, ""},
      {"history_from_a_start_list", {"--history=csv", "A.LOG", kList}, kList, ""},
  };
}

// The run in a directory laid out for every one of them.
BinaryRun LockingRunIn(const TempDir& dir, const LockingRun& c) {
  dir.Write("A.LOG", LogOf("A", 0));
  dir.Write(kList, Example("TORVIK.LST"));
  dir.Write("ZEBO.DAT", Example("ZEBO.DAT"));
  BinaryRun run = PatternRun(dir, "");
  run.arguments = c.arguments;
  return run;
}

class LockHolder : public ::testing::TestWithParam<LockingRun> {};

// A lock held by another process on the directory: the run says once that it waits, waits as
// long as the lock is held, then does its job.
TEST_P(LockHolder, IsWaitedForAndTheRunSaysSoOnce) {
  const LockingRun& c = GetParam();
  TempDir dir;
  const BinaryRun locking = LockingRunIn(dir, c);
  HeldLock held(dir);
  std::future<BinaryResult> run =
      std::async(std::launch::async, [&] { return RunTorvikBinary(locking); });
  EXPECT_EQ(run.wait_for(700ms), std::future_status::timeout) << "the run did not wait";
  if (!c.written.empty()) {
    EXPECT_EQ(dir.Read(c.written), c.written == kList ? Example("TORVIK.LST") : "");
  }
  held.Release();
  const BinaryResult result = run.get();
  EXPECT_EQ(result.exit_status, 0) << result.standard_output;
  EXPECT_TRUE(result.standard_error.starts_with(
      "torvik: waiting for another run to finish with " + c.locked + "\n"))
      << result.standard_error;
  EXPECT_EQ(result.standard_error.find("waiting", 10), std::string::npos) << "said once";
  if (c.written == kList) {
    EXPECT_TRUE(Holds(dir.Read(kList), Numbered("A", 0)));
  } else if (!c.written.empty()) {
    EXPECT_TRUE(dir.Exists(c.written));
  }
}

// Whether the binary knows --wait (another change brings the option; until then the tests that
// give it are skipped).
bool WaitOptionParses() {
  TempDir dir;
  return RunIn(dir, {"--wait=1", "--version"}).exit_status == 0;
}

// A lock that is never released: the run gives up after --wait=1, before it reads or writes
// anything, with a note naming the file, and status 1.
TEST_P(LockHolder, IsGivenUpAfterTheWait) {
  if (!WaitOptionParses()) GTEST_SKIP() << "this build does not parse --wait yet";
  const LockingRun& c = GetParam();
  TempDir dir;
  BinaryRun locking = LockingRunIn(dir, c);
  HeldLock held(dir);
  locking.arguments.insert(locking.arguments.begin(), "--wait=1");
  const auto started = std::chrono::steady_clock::now();
  const BinaryResult result = RunTorvikBinary(locking);
  const auto took = std::chrono::steady_clock::now() - started;
  EXPECT_EQ(result.exit_status, 1) << result.standard_output;
  EXPECT_GE(took, 1s);
  EXPECT_LT(took, 10s);
  EXPECT_TRUE(result.standard_error.starts_with(
      "torvik: waiting for another run to finish with " + c.locked + "\n" +
      "torvik: gave up waiting for another run to finish with " + c.locked +
      " after 1 second\n"))
      << result.standard_error;
  if (c.arguments[0].starts_with("--export") || c.arguments[0].starts_with("--history")) {
    EXPECT_EQ(result.standard_output, "");
  }
  EXPECT_EQ(dir.Read(kList), Example("TORVIK.LST"));
  EXPECT_FALSE(dir.Exists("PILOT.TXT"));
  EXPECT_EQ(dir.List(), (std::vector<std::string>{"A.LOG", kList, "ZEBO.DAT"}));
}

INSTANTIATE_TEST_SUITE_P(Runs, LockHolder, ::testing::ValuesIn(LockingRuns()),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace torvik::testing
