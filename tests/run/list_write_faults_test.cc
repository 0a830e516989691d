// A whole update run whose list write fails at each step of the write path: the run ends with the
// failure report and exit status 255, the old list stays byte for byte, and no temporary file is
// left beside it.
#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <fstream>
#include <string>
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

// Runs `torvik /A` in a child process inside `dir` on a FaultyDisk that fails the nth call of the
// kind (nth 0: no fault), with standard output in a file.
RunOutcome RunWithFault(const TempDir& dir, DiskCall kind, int nth, int error) {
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
    char program[] = "torvik";
    char automatic[] = "/A";
    char* argv[] = {program, automatic, nullptr};
    const int status = RunTorvik(2, argv);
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

void LayOut(const TempDir& dir, const std::string& old_list) {
  const fs::path examples = fs::path(TORVIK_SOURCE_DIR) / "examples";
  for (const char* name : {"930815.LOG", "930816.LOG"}) {
    dir.Write(name, ReadAll(examples / name));
  }
  dir.Write("TORVIK.LST", old_list);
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
  const char* report;
};

class ListWriteFaultTest : public ::testing::TestWithParam<WriteStep> {};

TEST_P(ListWriteFaultTest, LeavesTheOldListAndNoTemporaryFile) {
  const WriteStep& step = GetParam();
  const std::string old_list =
      ReadAll(fs::path(TORVIK_SOURCE_DIR) / "examples" / "TORVIK.LST");

  // A run without a fault counts the calls of the kind, to find the one to fail.
  TempDir dry;
  LayOut(dry, old_list);
  const RunOutcome clean = RunWithFault(dry, step.kind, 0, 0);
  ASSERT_EQ(clean.status, 0) << clean.transcript;
  ASSERT_GT(clean.calls, 0);

  TempDir dir;
  LayOut(dir, old_list);
  const RunOutcome failed =
      RunWithFault(dir, step.kind, step.last_call ? clean.calls : 1, step.error);
  EXPECT_EQ(failed.status, 255) << failed.transcript;
  EXPECT_EQ(LastLine(failed.transcript), step.report);
  EXPECT_EQ(ReadAll(dir.path() / "TORVIK.LST"), old_list);
  EXPECT_EQ(dir.List(), (std::vector<std::string>{"930815.LOG", "930816.LOG", "TORVIK.LST"}));
}

INSTANTIATE_TEST_SUITE_P(
    EveryStep, ListWriteFaultTest,
    ::testing::Values(
        WriteStep{"create", DiskCall::kCreateExclusive, ENOSPC, false,
                  "Disk full in module TORVIK   at OpenOutput TORVIK.LST"},
        WriteStep{"create_denied", DiskCall::kCreateExclusive, EACCES, false,
                  "Path/File access error in module TORVIK   at OpenOutput TORVIK.LST"},
        WriteStep{"first_write", DiskCall::kWrite, ENOSPC, false,
                  "Disk full in module TORVIK   at CloseFile TORVIK.LST"},
        WriteStep{"last_write", DiskCall::kWrite, EFBIG, true,
                  "Disk full in module TORVIK   at CloseFile TORVIK.LST"},
        WriteStep{"sync", DiskCall::kSync, EIO, true,
                  "Path/File access error in module TORVIK   at CloseFile TORVIK.LST"},
        WriteStep{"close", DiskCall::kClose, EIO, true,
                  "Path/File access error in module TORVIK   at CloseFile TORVIK.LST"},
        WriteStep{"rename", DiskCall::kRename, EIO, false,
                  "Path/File access error in module TORVIK   at CloseFile TORVIK.LST"}),
    [](const ::testing::TestParamInfo<WriteStep>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace torvik
