// SPDX-License-Identifier: MIT
// The file writes interrupted: by SIGTERM, SIGQUIT, SIGUSR1, SIGALRM and SIGKILL at random
// moments of a run that replaces a file (an update run on a list of a thousand entries, the
// personal data mode on a thousand data files), and by a file size limit that fills the disk.
// Whatever happens, the file is byte for byte the old one or the new one, never a mix; a SIGTERM
// or a failure leaves no temporary file; a SIGKILL may leave one, hidden, which the next run
// removes.
#include <gtest/gtest.h>
#include <signal.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <map>
#include <ostream>
#include <random>
#include <string>
#include <tuple>
#include <vector>

#include "support/ranking_rows.h"
#include "support/read_all.h"
#include "support/run_binary.h"
#include "support/temp_dir.h"

namespace torvik::testing {
namespace {

using namespace std::chrono_literals;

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

// A run that replaces one file, with the files it reads and the old file it replaces.
struct Job {
  const char* name;
  std::string written;
  std::vector<std::string> arguments;
  std::map<std::string, std::string> inputs;
  std::string old_file;
};

std::ostream& operator<<(std::ostream& out, const Job& job) { return out << job.name; }

// An update run on a list of 1000 entries.
Job ListJob() { return {"list", "TORVIK.LST", {"/A"}, {{"930816.LOG", NewerLog()}}, OldList()}; }

// The personal data mode on 1000 data files, over the PILOT.TXT of an earlier run on 500.
Job PilotJob() {
  const std::string data = ReadAll(std::filesystem::path(TORVIK_SOURCE_DIR) / "examples/ZEBO.DAT");
  Job job{"pilot", "PILOT.TXT", {}, {}, ""};
  for (int i = 0; i < 1000; ++i) {
    job.arguments.push_back(Numbered("D", i) + ".DAT");
    job.inputs[job.arguments.back()] = data;
  }
  const std::string row =
      "|   |\x83\x94\x83H\x83\x8b\x83\x80\x83\x93\x83g  |\x83P\x83\x8a\x83" "B          |"
      "\x83[\x81[\x83{          | 14 11 4 2|18750|2029|\r\n";
  for (int i = 0; i < 500; ++i) job.old_file += row;
  return job;
}

BinaryRun RunOf(const Job& job, const TempDir& dir) {
  BinaryRun run;
  run.arguments = job.arguments;
  run.working_directory = dir.path().string();
  run.timeout = 20s;  // a run takes well under a second
  return run;
}

// Lays out the job's inputs and the old file.
void LayOut(const Job& job, const TempDir& dir) {
  for (const auto& [name, bytes] : job.inputs) dir.Write(name, bytes);
  dir.Write(job.written, job.old_file);
}

// The names in the directory besides the job's files.
std::vector<std::string> Leftovers(const Job& job, const TempDir& dir) {
  std::vector<std::string> names = dir.List();
  std::erase_if(names, [&job](const std::string& name) {
    return name == job.written || job.inputs.contains(name);
  });
  return names;
}

// ".<name>.torvik-<pid>-<n>.tmp"
bool IsHiddenTemporary(const Job& job, const std::string& name) {
  const std::string head = "." + job.written + ".torvik-";
  return name.starts_with(head) && name.ends_with(".tmp") &&
         name.find('-', head.size()) != std::string::npos;
}

// The new file of a run without a signal, and the longest time such a run took.
struct CleanRun {
  std::string new_file;
  std::chrono::microseconds run_time{0};
};

CleanRun RunWithoutSignal(const Job& job) {
  CleanRun clean;
  TempDir dir;
  LayOut(job, dir);
  for (int i = 0; i < 3; ++i) {
    dir.Write(job.written, job.old_file);
    const auto started = std::chrono::steady_clock::now();
    const BinaryResult result = RunTorvikBinary(RunOf(job, dir));
    const auto took = std::chrono::duration_cast<std::chrono::microseconds>(
        std::chrono::steady_clock::now() - started);
    EXPECT_EQ(result.exit_status, 0) << result.standard_output;
    clean.run_time = std::max(clean.run_time, took);
  }
  clean.new_file = dir.Read(job.written);
  EXPECT_NE(clean.new_file, job.old_file);
  EXPECT_TRUE(Leftovers(job, dir).empty());
  return clean;
}

class InterruptedWrite : public ::testing::TestWithParam<std::tuple<Job, int>> {};

TEST_P(InterruptedWrite, LeavesTheOldFileOrTheNewOneWhole) {
  const auto& [job, signal_number] = GetParam();
  const bool killed = signal_number == SIGKILL;
  const CleanRun clean = RunWithoutSignal(job);
  ASSERT_FALSE(HasFailure());
  constexpr int kRuns = 60;
  std::mt19937 random(static_cast<uint32_t>(signal_number));
  // Half of the signals anywhere in the run, half towards its end, where the file is written.
  const int64_t run_time = clean.run_time.count();
  std::uniform_int_distribution<int64_t> anywhere(0, run_time * 6 / 5);
  std::uniform_int_distribution<int64_t> late(run_time / 2, run_time * 11 / 10);
  TempDir dir;
  LayOut(job, dir);
  int old_files = 0, new_files = 0, temporaries = 0;
  for (int i = 0; i < kRuns; ++i) {
    dir.Write(job.written, job.old_file);
    BinaryRun run = RunOf(job, dir);
    run.signal_number = signal_number;
    run.signal_after = std::chrono::microseconds(i % 2 == 0 ? anywhere(random) : late(random));
    SCOPED_TRACE("run " + std::to_string(i) + ", signal after " +
                 std::to_string(run.signal_after.count()) + " us");
    const BinaryResult result = RunTorvikBinary(run);
    ASSERT_FALSE(result.timed_out) << "the run hangs after the signal";
    const std::string file = dir.Read(job.written);
    ASSERT_TRUE(file == job.old_file || file == clean.new_file)
        << "a mixed " << job.written << " of " << file.size() << " bytes";
    EXPECT_TRUE(result.exit_status == 0 || result.exit_status == 128 + signal_number)
        << result.exit_status;
    if (result.exit_status == 0) {
      EXPECT_EQ(file, clean.new_file);
    }
    (file == job.old_file ? old_files : new_files) += 1;

    const std::vector<std::string> leftovers = Leftovers(job, dir);
    if (!killed) {
      EXPECT_TRUE(leftovers.empty()) << leftovers.front();
      continue;
    }
    for (const std::string& name : leftovers) EXPECT_TRUE(IsHiddenTemporary(job, name)) << name;
    temporaries += static_cast<int>(leftovers.size());
    // The next run writes the file anew and removes what the killed run left.
    const BinaryResult next = RunTorvikBinary(RunOf(job, dir));
    EXPECT_EQ(next.exit_status, 0) << next.standard_output;
    EXPECT_EQ(dir.Read(job.written), clean.new_file);
    EXPECT_TRUE(Leftovers(job, dir).empty());
  }
  EXPECT_GT(old_files, 0);
  EXPECT_GT(new_files, 0);
  RecordProperty("old_files", old_files);
  RecordProperty("new_files", new_files);
  RecordProperty("temporary_files_left", temporaries);
}

INSTANTIATE_TEST_SUITE_P(Signals, InterruptedWrite,
                         ::testing::Combine(::testing::Values(ListJob(), PilotJob()),
                                            ::testing::Values(SIGTERM, SIGQUIT, SIGUSR1, SIGALRM,
                                                              SIGKILL)),
                         [](const auto& info) {
                           return std::string(std::get<0>(info.param).name) + "_SIG" +
                                  sigabbrev_np(std::get<1>(info.param));
                         });

// A file size limit makes the write fail with "Disk full" unless the new file fits.
class FileSizeLimit : public ::testing::TestWithParam<Job> {};

TEST_P(FileSizeLimit, KeepsTheOldFileAndLeavesNothingBehind) {
  const Job& job = GetParam();
  const CleanRun clean = RunWithoutSignal(job);
  ASSERT_FALSE(HasFailure());
  const std::size_t new_size = clean.new_file.size();
  const std::size_t limits[] = {0, 4096, 40000, new_size - 1, new_size};
  for (const std::size_t limit : limits) {
    SCOPED_TRACE("limit " + std::to_string(limit));
    TempDir dir;
    LayOut(job, dir);
    BinaryRun run = RunOf(job, dir);
    run.file_size_limit = limit;
    const BinaryResult result = RunTorvikBinary(run);
    ASSERT_FALSE(result.timed_out);
    EXPECT_TRUE(Leftovers(job, dir).empty());
    if (limit >= new_size) {
      EXPECT_EQ(result.exit_status, 0);
      EXPECT_EQ(dir.Read(job.written), clean.new_file);
      continue;
    }
    EXPECT_EQ(result.exit_status, 255);
    EXPECT_EQ(dir.Read(job.written), job.old_file);
    const std::string& out = result.standard_output;
    const std::size_t report = out.rfind("\nDisk full in module TORVIK   at ");
    ASSERT_NE(report, std::string::npos)
        << out.substr(out.size() - std::min<std::size_t>(out.size(), 300));
    EXPECT_TRUE(out.ends_with(" " + job.written + "\n")) << out.substr(report);
  }
}

INSTANTIATE_TEST_SUITE_P(BothFiles, FileSizeLimit, ::testing::Values(ListJob(), PilotJob()),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace torvik::testing
