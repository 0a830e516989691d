// The list write interrupted: by SIGTERM, SIGQUIT, SIGUSR1, SIGALRM and SIGKILL at random moments of a run on a list of
// a thousand entries, and by a file size limit that fills the disk. Whatever happens, the list
// file is byte for byte the old list or the new one, never a mix; a SIGTERM or a failure leaves
// no temporary file; a SIGKILL may leave one, hidden, which the next run removes.
#include <gtest/gtest.h>
#include <signal.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "support/ranking_rows.h"
#include "support/run_binary.h"
#include "support/temp_dir.h"

namespace torvik::testing {
namespace {

using namespace std::chrono_literals;

const std::string kLog = "930816.LOG";
const std::string kList = "TORVIK.LST";

std::string Numbered(const char* head, int i) {
  std::string digits = std::to_string(i);
  return head + std::string(4 - digits.size(), '0') + digits;
}

// A list of 1000 entries dated 1993-08-15.
std::string OldList() {
  std::vector<std::string> rows;
  for (int i = 0; i < 1000; ++i) {
    rows.push_back(
        RowOf(Numbered("O", i), Numbered("P", i), i % 50, i % 30, i % 10, (i * 37) % 90000));
  }
  return ListText(rows, "Ver.1993-08-15", "TITLE");
}

// Twenty pilots of the list with a newer record, and twenty new ones.
std::string NewerLog() {
  std::string log;
  for (int i = 0; i < 20; ++i)
    log += RowOf(Numbered("O", i), Numbered("P", i), 60, 40, 5, 5000) + "\r\n";
  for (int i = 0; i < 20; ++i)
    log += RowOf(Numbered("N", i), Numbered("N", i), 3, 2, 1, 100) + "\r\n";
  return log;
}

BinaryRun UpdateRun(const TempDir& dir) {
  BinaryRun run;
  run.arguments = {"/A"};
  run.working_directory = dir.path().string();
  run.timeout = 20s;  // a run takes well under a second
  return run;
}

// The names in the directory besides the list and the log.
std::vector<std::string> Leftovers(const TempDir& dir) {
  std::vector<std::string> names = dir.List();
  std::erase_if(names, [](const std::string& name) { return name == kList || name == kLog; });
  return names;
}

bool IsHiddenTemporary(const std::string& name) {
  return name.rfind("." + kList + ".", 0) == 0 && name.size() > kList.size() + 2;
}

class InterruptedWrite : public ::testing::TestWithParam<int> {
 protected:
  // The old list, and the new one and the time of a run without a signal.
  static void SetUpTestSuite() {
    old_list_ = new std::string(OldList());
    TempDir dir;
    dir.Write(kLog, NewerLog());
    for (int i = 0; i < 3; ++i) {
      dir.Write(kList, *old_list_);
      const auto started = std::chrono::steady_clock::now();
      const BinaryResult result = RunTorvikBinary(UpdateRun(dir));
      const auto took = std::chrono::duration_cast<std::chrono::microseconds>(
          std::chrono::steady_clock::now() - started);
      ASSERT_EQ(result.exit_status, 0) << result.standard_output;
      run_time_ = std::max(run_time_, took);
    }
    new_list_ = new std::string(dir.Read(kList));
    ASSERT_NE(*new_list_, *old_list_);
    ASSERT_TRUE(Leftovers(dir).empty());
  }

  static void TearDownTestSuite() {
    delete old_list_;
    delete new_list_;
  }

  static std::string* old_list_;
  static std::string* new_list_;
  static std::chrono::microseconds run_time_;
};

std::string* InterruptedWrite::old_list_ = nullptr;
std::string* InterruptedWrite::new_list_ = nullptr;
std::chrono::microseconds InterruptedWrite::run_time_{0};

TEST_P(InterruptedWrite, LeavesTheOldListOrTheNewOneWhole) {
  const int signal_number = GetParam();
  const bool killed = signal_number == SIGKILL;
  constexpr int kRuns = 60;
  std::mt19937 random(static_cast<uint32_t>(signal_number));
  // Half of the signals anywhere in the run, half towards its end, where the list is written.
  std::uniform_int_distribution<int64_t> anywhere(0, run_time_.count() * 6 / 5);
  std::uniform_int_distribution<int64_t> late(run_time_.count() / 2, run_time_.count() * 11 / 10);
  TempDir dir;
  dir.Write(kLog, NewerLog());
  int old_lists = 0, new_lists = 0, temporaries = 0;
  for (int i = 0; i < kRuns; ++i) {
    dir.Write(kList, *old_list_);
    BinaryRun run = UpdateRun(dir);
    run.signal_number = signal_number;
    run.signal_after = std::chrono::microseconds(i % 2 == 0 ? anywhere(random) : late(random));
    SCOPED_TRACE("run " + std::to_string(i) + ", signal after " +
                 std::to_string(run.signal_after.count()) + " us");
    const BinaryResult result = RunTorvikBinary(run);
    ASSERT_FALSE(result.timed_out) << "the run hangs after the signal";
    const std::string list = dir.Read(kList);
    ASSERT_TRUE(list == *old_list_ || list == *new_list_)
        << "a mixed list of " << list.size() << " bytes";
    EXPECT_TRUE(result.exit_status == 0 || result.exit_status == 128 + signal_number)
        << result.exit_status;
    if (result.exit_status == 0) {
      EXPECT_EQ(list, *new_list_);
    }
    (list == *old_list_ ? old_lists : new_lists) += 1;

    const std::vector<std::string> leftovers = Leftovers(dir);
    if (!killed) {
      EXPECT_TRUE(leftovers.empty()) << leftovers.front();
      continue;
    }
    for (const std::string& name : leftovers) EXPECT_TRUE(IsHiddenTemporary(name)) << name;
    temporaries += static_cast<int>(leftovers.size());
    // The next run brings the list up to date and removes what the killed run left.
    const BinaryResult next = RunTorvikBinary(UpdateRun(dir));
    EXPECT_EQ(next.exit_status, 0) << next.standard_output;
    EXPECT_EQ(dir.Read(kList), *new_list_);
    EXPECT_TRUE(Leftovers(dir).empty());
  }
  EXPECT_GT(old_lists, 0);
  EXPECT_GT(new_lists, 0);
  RecordProperty("old_lists", old_lists);
  RecordProperty("new_lists", new_lists);
  RecordProperty("temporary_files_left", temporaries);
}

INSTANTIATE_TEST_SUITE_P(Signals, InterruptedWrite,
                         ::testing::Values(SIGTERM, SIGQUIT, SIGUSR1, SIGALRM, SIGKILL),
                         [](const auto& info) {
                           return std::string("SIG") + sigabbrev_np(info.param);
                         });

// A file size limit makes the list write fail with "Disk full" unless the new list fits.
TEST_F(InterruptedWrite, DiskFullKeepsTheOldListAndLeavesNothingBehind) {
  const std::size_t new_size = new_list_->size();
  const std::size_t limits[] = {0, 4096, 40000, new_size - 1, new_size};
  for (const std::size_t limit : limits) {
    SCOPED_TRACE("limit " + std::to_string(limit));
    TempDir dir;
    dir.Write(kLog, NewerLog());
    dir.Write(kList, *old_list_);
    BinaryRun run = UpdateRun(dir);
    run.file_size_limit = limit;
    const BinaryResult result = RunTorvikBinary(run);
    ASSERT_FALSE(result.timed_out);
    EXPECT_TRUE(Leftovers(dir).empty());
    if (limit >= new_size) {
      EXPECT_EQ(result.exit_status, 0);
      EXPECT_EQ(dir.Read(kList), *new_list_);
      continue;
    }
    EXPECT_EQ(result.exit_status, 255);
    EXPECT_EQ(dir.Read(kList), *old_list_);
    const std::string& out = result.standard_output;
    const std::size_t report = out.rfind("\nDisk full in module TORVIK   at ");
    ASSERT_NE(report, std::string::npos)
        << out.substr(out.size() - std::min<std::size_t>(out.size(), 300));
    EXPECT_EQ(out.substr(out.size() - 12), " TORVIK.LST\n");
  }
}

}  // namespace
}  // namespace torvik::testing
