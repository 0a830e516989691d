// SPDX-License-Identifier: MIT
// A whole run whose file write fails at each step of the write path, for the two files the tool
// replaces (the list of an update run, PILOT.TXT of the personal data mode): the run ends with
// the failure report and exit status 255, the old file stays byte for byte, and no temporary file
// is left beside it.
#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <fstream>
#include <string>
#include <tuple>
#include <vector>

#include <gtest/gtest.h>

#include "run/startup.h"
#include "services/disk.h"
#include "support/faulty_disk.h"
#include "support/read_all.h"
#include "support/temp_dir.h"

namespace torvik {
namespace {

namespace fs = std::filesystem;
using testing::DiskCall;
using testing::FaultyDisk;
using testing::ReadAll;
using testing::TempDir;

struct RunOutcome {
  int status = -1;
  std::string transcript;
  int calls = 0;  // calls of the watched kind made by the run
};

// A run that replaces one file: its arguments, the files it reads (from examples/) and the file it
// writes.
struct Job {
  const char* name;
  std::vector<std::string> arguments;
  std::vector<std::string> inputs;
  std::string written;
};

const Job kJobs[] = {
    {"list", {"/A"}, {"930815.LOG", "930816.LOG"}, "TORVIK.LST"},
    {"pilot", {"ZEBO.DAT", "SHIRANUI.DAT"}, {"ZEBO.DAT", "SHIRANUI.DAT"}, "PILOT.TXT"},
};

void PrintTo(const Job& job, std::ostream* out) { *out << job.name; }

// Runs the job in a child process inside `dir` on a FaultyDisk that fails the nth call of the
// kind (nth 0: no fault), with standard output in a file.
RunOutcome RunWithFault(const TempDir& dir, const Job& job, DiskCall kind, int nth, int error) {
  const std::string out = dir.File("../" + dir.path().filename().string() + ".out");
  const pid_t child = fork();
  if (child == 0) {
    const int fd = open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    const int in = open("/dev/null", O_RDONLY);
    if (fd < 0 || in < 0 || chdir(dir.path().c_str()) != 0) _exit(126);
    dup2(fd, 1);
    dup2(in, 0);
    static FaultyDisk disk(CurrentDisk());
    if (nth > 0) disk.FailCall(kind, nth, error);
    SetDisk(&disk);
    std::vector<std::string> words = {"torvik"};
    words.insert(words.end(), job.arguments.begin(), job.arguments.end());
    std::vector<char*> argv;
    for (std::string& word : words) argv.push_back(word.data());
    argv.push_back(nullptr);
    const int status = RunTorvik(static_cast<int>(words.size()), argv.data());
    // The count of calls goes back through the exit status's neighbour: a file.
    std::ofstream(out + ".calls") << disk.Calls(kind);
    _exit(status);
  }
  int status = 0;
  waitpid(child, &status, 0);
  RunOutcome outcome;
  outcome.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  outcome.transcript = ReadAll(out);
  std::ifstream(out + ".calls") >> outcome.calls;
  fs::remove(out);
  fs::remove(out + ".calls");
  return outcome;
}

// The job's inputs and the old file it replaces; gives the names in the directory.
std::vector<std::string> LayOut(const TempDir& dir, const Job& job, const std::string& old_file) {
  const fs::path examples = fs::path(TORVIK_SOURCE_DIR) / "examples";
  for (const std::string& name : job.inputs) dir.Write(name, ReadAll(examples / name));
  dir.Write(job.written, old_file);
  return dir.List();
}

// The file of an earlier run: the sample list, and for PILOT.TXT longer than the new one.
std::string OldFile(const Job& job) {
  const std::string list = ReadAll(fs::path(TORVIK_SOURCE_DIR) / "examples" / "TORVIK.LST");
  return job.written == "TORVIK.LST" ? list : list.substr(0, 500);
}

std::string LastLine(const std::string& transcript) {
  std::string text = transcript;
  while (!text.empty() && text.back() == '\n') text.pop_back();
  return text.substr(text.rfind('\n') + 1);
}

struct WriteStep {
  const char* name;
  DiskCall kind;
  int error;
  bool last_call;  // fail the last call of the kind in the run, else the first
  const char* report;  // the report line up to the file name
};

void PrintTo(const WriteStep& step, std::ostream* out) { *out << step.name; }

const WriteStep kSteps[] = {
    {"create", DiskCall::kCreateExclusive, ENOSPC, false, "Disk full in module TORVIK   at OpenOutput"},
    {"create_denied", DiskCall::kCreateExclusive, EACCES, false,
     "Path/File access error in module TORVIK   at OpenOutput"},
    {"first_write", DiskCall::kWrite, ENOSPC, false, "Disk full in module TORVIK   at CloseFile"},
    {"last_write", DiskCall::kWrite, EFBIG, true, "Disk full in module TORVIK   at CloseFile"},
    {"sync", DiskCall::kSync, EIO, true, "Path/File access error in module TORVIK   at CloseFile"},
    {"close", DiskCall::kClose, EIO, true, "Path/File access error in module TORVIK   at CloseFile"},
    {"rename", DiskCall::kRename, EIO, false,
     "Path/File access error in module TORVIK   at CloseFile"},
};

class WriteFaultTest : public ::testing::TestWithParam<std::tuple<Job, WriteStep>> {};

TEST_P(WriteFaultTest, LeavesTheOldFileAndNoTemporaryFile) {
  const auto& [job, step] = GetParam();
  const std::string old_file = OldFile(job);

  // A run without a fault counts the calls of the kind, to find the one to fail.
  TempDir dry;
  LayOut(dry, job, old_file);
  const RunOutcome clean = RunWithFault(dry, job, step.kind, 0, 0);
  ASSERT_EQ(clean.status, 0) << clean.transcript;
  ASSERT_GT(clean.calls, 0);
  ASSERT_NE(dry.Read(job.written), old_file);

  TempDir dir;
  const std::vector<std::string> names = LayOut(dir, job, old_file);
  const RunOutcome failed =
      RunWithFault(dir, job, step.kind, step.last_call ? clean.calls : 1, step.error);
  EXPECT_EQ(failed.status, 255) << failed.transcript;
  EXPECT_EQ(LastLine(failed.transcript), std::string(step.report) + " " + job.written);
  EXPECT_EQ(dir.Read(job.written), old_file);
  EXPECT_EQ(dir.List(), names);
}

INSTANTIATE_TEST_SUITE_P(
    EveryStep, WriteFaultTest, ::testing::Combine(::testing::ValuesIn(kJobs), ::testing::ValuesIn(kSteps)),
    [](const ::testing::TestParamInfo<std::tuple<Job, WriteStep>>& info) {
      return std::string(std::get<0>(info.param).name) + "_" + std::get<1>(info.param).name;
    });

}  // namespace
}  // namespace torvik
