// SPDX-License-Identifier: MIT
// Running the binary on a pseudo-terminal, typing the keys once the output shows the awaited
// text.
#include "support/pty_run.h"

#include <poll.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/resource.h>
#include <termios.h>
#include <unistd.h>

#include <cstdlib>

#include "support/pty_child.h"

namespace torvik::testing {

PtyResult RunTorvikOnPty(const PtyRun& run) {
  std::vector<std::string> env_strings;
  const char* path = getenv("PATH");
  env_strings.push_back(std::string("PATH=") + (path ? path : "/usr/bin:/bin"));
  std::map<std::string, std::string> environment = {{"TERM", "xterm"}, {"LC_ALL", "C"}};
  for (const auto& [name, value] : run.environment) environment[name] = value;
  for (const auto& [name, value] : environment) env_strings.push_back(name + "=" + value);

  std::string binary = TORVIK_BINARY;
  std::vector<std::string> args = run.arguments;
  std::vector<char*> argv{binary.data()};
  for (std::string& arg : args) argv.push_back(arg.data());
  argv.push_back(nullptr);
  std::vector<char*> envp;
  for (std::string& entry : env_strings) envp.push_back(entry.data());
  envp.push_back(nullptr);

  PtyChild child([&](int report) {
    close(report);  // the binary reports on the terminal only
    const rlimit no_core{0, 0};  // a run ended by SIGQUIT leaves no core file
    setrlimit(RLIMIT_CORE, &no_core);
    if (!run.working_directory.empty() && chdir(run.working_directory.c_str()) != 0) _exit(126);
    execve(binary.c_str(), argv.data(), envp.data());
    _exit(127);
  });
  const int master = child.master();

  PtyResult result;
  bool typed = run.keys.empty();
  bool signalled = run.signal_number == 0;
  auto typed_at = std::chrono::steady_clock::now();
  const auto deadline = std::chrono::steady_clock::now() + run.timeout;
  for (;;) {
    if (!typed && result.output.find(run.type_after) != std::string::npos) {
      if (write(master, run.keys.data(), run.keys.size()) < 0) break;
      if (run.after_keys) run.after_keys(master);
      typed = true;
      typed_at = std::chrono::steady_clock::now();
    }
    if (typed && !signalled && std::chrono::steady_clock::now() >= typed_at + run.signal_after) {
      kill(child.pid(), run.signal_number);
      signalled = true;
    }
    struct pollfd fd {master, POLLIN, 0};
    const int ready = poll(&fd, 1, 20);
    if (ready > 0) {
      char buffer[4096];
      const ssize_t got = read(master, buffer, sizeof buffer);
      if (got <= 0) break;  // EIO once the child has gone and the output is drained
      result.output.append(buffer, static_cast<std::size_t>(got));
    }
    if (std::chrono::steady_clock::now() > deadline) {
      kill(child.pid(), SIGKILL);
      child.Wait();
      result.exit_status = -1;
      return result;
    }
  }
  result.exit_status = child.Wait();
  // The mode the run left on the terminal, seen from its side.
  if (const char* name = ptsname(master)) {
    const int terminal = open(name, O_RDWR | O_NOCTTY | O_CLOEXEC);
    termios mode{};
    if (terminal >= 0 && tcgetattr(terminal, &mode) == 0) result.final_mode = mode;
    if (terminal >= 0) close(terminal);
  }
  return result;
}

}  // namespace torvik::testing
