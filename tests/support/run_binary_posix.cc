// SPDX-License-Identifier: MIT
// Running the binary in a child process with its own environment, input, limits, signal and
// timeout, its output collected through files or pipes.
#include "support/run_binary.h"

#include <fcntl.h>
#include <grp.h>
#include <poll.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <stdexcept>
#include <utility>

#include "support/read_all.h"
#include "support/temp_dir.h"

namespace torvik::testing {

namespace {

using Clock = std::chrono::steady_clock;

// Standard output and error through pipes (for a run with a file size limit), read while the run
// goes on so that it never blocks on a full pipe.
struct OutputPipes {
  int read_end[2] = {-1, -1};
  int write_end[2] = {-1, -1};
  std::string bytes[2];
};

void OpenPipes(OutputPipes& pipes) {
  for (int i = 0; i < 2; ++i) {
    int ends[2];
    if (pipe2(ends, O_CLOEXEC) != 0) throw std::runtime_error("pipe failed");
    pipes.read_end[i] = ends[0];
    pipes.write_end[i] = ends[1];
  }
}

struct timespec TimespecOf(std::chrono::nanoseconds span) {
  const auto seconds = std::chrono::duration_cast<std::chrono::seconds>(span);
  return {static_cast<time_t>(seconds.count()), static_cast<long>((span - seconds).count())};
}

// Reads what the open pipes hold, waiting at most `wait` for something to arrive.
void ReadPipes(OutputPipes& pipes, std::chrono::nanoseconds wait) {
  struct pollfd fds[2];
  nfds_t count = 0;
  for (int i = 0; i < 2; ++i) {
    if (pipes.read_end[i] >= 0) fds[count++] = {pipes.read_end[i], POLLIN, 0};
  }
  const struct timespec timeout = TimespecOf(wait);
  if (ppoll(fds, count, &timeout, nullptr) <= 0) return;
  for (int i = 0; i < 2; ++i) {
    if (pipes.read_end[i] < 0) continue;
    const auto fd = std::find_if(fds, fds + count, [&](const pollfd& f) {
      return f.fd == pipes.read_end[i];
    });
    if (fd == fds + count || fd->revents == 0) continue;
    char buffer[65536];
    const ssize_t got = read(pipes.read_end[i], buffer, sizeof buffer);
    if (got > 0) {
      pipes.bytes[i].append(buffer, static_cast<std::size_t>(got));
    } else if (got == 0 || errno != EINTR) {
      close(pipes.read_end[i]);
      pipes.read_end[i] = -1;
    }
  }
}

bool PipesOpen(const OutputPipes& pipes) {
  return pipes.read_end[0] >= 0 || pipes.read_end[1] >= 0;
}

// Waits for the child to end: sends the signal when its time has come, kills the child at the
// timeout, and reads the pipes (when there are any) meanwhile.
void WaitForChild(pid_t child, const BinaryRun& run, Clock::time_point started,
                  OutputPipes* pipes, int* status, BinaryResult& result) {
  struct rusage usage {};
  const bool watched = run.timeout.count() > 0 || run.signal_number != 0 || pipes != nullptr;
  bool signalled = run.signal_number == 0;
  for (;;) {
    const pid_t done = wait4(child, status, watched ? WNOHANG : 0, &usage);
    if (done == child) break;
    if (done < 0 && errno != EINTR) throw std::runtime_error("wait4 failed");
    if (!watched) continue;
    const Clock::time_point now = Clock::now();
    if (!signalled && now >= started + run.signal_after) {
      kill(child, run.signal_number);
      signalled = true;
    }
    if (run.timeout.count() > 0 && now >= started + run.timeout) {
      kill(child, SIGKILL);
      result.timed_out = true;
    }
    std::chrono::nanoseconds wait = std::chrono::milliseconds(1);
    if (!signalled) {
      wait = std::min<std::chrono::nanoseconds>(wait, started + run.signal_after - now);
    }
    if (pipes != nullptr && PipesOpen(*pipes)) {
      ReadPipes(*pipes, wait);
    } else {
      const struct timespec pause = TimespecOf(wait);
      nanosleep(&pause, nullptr);
    }
  }
  while (pipes != nullptr && PipesOpen(*pipes)) ReadPipes(*pipes, std::chrono::seconds(1));
  result.peak_memory_kib = usage.ru_maxrss;
}

}  // namespace

BinaryResult RunTorvikBinary(const BinaryRun& run) {
  TempDir scratch;
  const std::string out_path = scratch.File("stdout");
  const std::string err_path = scratch.File("stderr");
  const std::string in_path = run.standard_input ? scratch.File("stdin") : "/dev/null";
  if (run.standard_input) scratch.Write("stdin", *run.standard_input);

  std::vector<std::string> env_strings;
  const char* path = getenv("PATH");
  env_strings.push_back(std::string("PATH=") + (path ? path : "/usr/bin:/bin"));
  if (!run.environment.count("LC_ALL")) env_strings.push_back("LC_ALL=C");
  for (const auto& [name, value] : run.environment) env_strings.push_back(name + "=" + value);

  std::vector<char*> argv;
  std::string binary = run.binary.empty() ? TORVIK_BINARY : run.binary;
  argv.push_back(binary.data());
  std::vector<std::string> args = run.arguments;
  for (std::string& arg : args) argv.push_back(arg.data());
  argv.push_back(nullptr);
  std::vector<char*> envp;
  for (std::string& entry : env_strings) envp.push_back(entry.data());
  envp.push_back(nullptr);

  OutputPipes pipes;
  const bool piped = run.file_size_limit.has_value();
  if (piped) OpenPipes(pipes);

  const Clock::time_point started = Clock::now();
  const pid_t child = fork();
  if (child < 0) throw std::runtime_error("fork failed");
  if (child == 0) {
    const int in = open(in_path.c_str(), O_RDONLY);
    const std::string& out_file =
        run.standard_output_file.empty() ? out_path : run.standard_output_file;
    const int out =
        piped ? pipes.write_end[0] : open(out_file.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    const int err =
        piped ? pipes.write_end[1] : open(err_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    if (in < 0 || out < 0 || err < 0) _exit(126);
    dup2(in, 0);
    dup2(out, 1);
    dup2(err, 2);
    if (!run.working_directory.empty() && chdir(run.working_directory.c_str()) != 0) _exit(126);
    const struct rlimit no_core = {0, 0};  // a run ended by SIGQUIT leaves no core file
    setrlimit(RLIMIT_CORE, &no_core);
    if (run.user_id && (setgroups(0, nullptr) != 0 || setgid(*run.user_id) != 0 ||
                        setuid(*run.user_id) != 0)) {
      _exit(126);
    }
    if (piped) {
      const struct rlimit limit = {static_cast<rlim_t>(*run.file_size_limit),
                                   static_cast<rlim_t>(*run.file_size_limit)};
      if (setrlimit(RLIMIT_FSIZE, &limit) != 0) _exit(126);
    }
    execve(binary.c_str(), argv.data(), envp.data());
    _exit(127);
  }
  if (piped) {
    close(pipes.write_end[0]);
    close(pipes.write_end[1]);
  }
  int status = 0;
  BinaryResult result;
  WaitForChild(child, run, started, piped ? &pipes : nullptr, &status, result);
  result.exit_status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  result.standard_output = piped ? pipes.bytes[0] : ReadAll(out_path);
  result.standard_error = piped ? pipes.bytes[1] : ReadAll(err_path);
  return result;
}

}  // namespace torvik::testing
