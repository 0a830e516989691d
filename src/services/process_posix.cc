// SPDX-License-Identifier: MIT
// The process on POSIX: its start and end, the arguments, the environment, the date, and the lines
// on standard error and standard output.
#include "services/process.h"

#include <fcntl.h>
#include <langinfo.h>
#include <unistd.h>

#include <cerrno>
#include <clocale>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <memory>

#include "services/console_device.h"
#include "services/keyboard.h"
#include "services/messages.h"
#include "services/signal_handlers.h"

extern char** environ;

namespace torvik {

namespace {

int process_argc = 0;
char** process_argv = nullptr;
std::unique_ptr<Keyboard> process_keyboard;
bool console_silenced = false;

// So that no file the tool opens can take the place of a standard descriptor.
void OpenClosedStandardDescriptors() {
  for (int fd = kStandardInput; fd <= STDERR_FILENO; ++fd) {
    if (fcntl(fd, F_GETFD) != -1 || errno != EBADF) continue;
    const int opened = open("/dev/null", fd == kStandardInput ? O_RDONLY : O_WRONLY);
    if (opened >= 0 && opened != fd) {
      dup2(opened, fd);
      close(opened);
    }
  }
}

// The line and a line end on standard error; a standard error that cannot be written is left alone.
void WriteStandardErrorLine(std::string line) {
  line += '\n';
  size_t written = 0;
  while (written < line.size()) {
    const ssize_t n = write(STDERR_FILENO, line.data() + written, line.size() - written);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return;
    written += static_cast<size_t>(n);
  }
}

}  // namespace

void StartProcess(int argc, char** argv) {
  process_argc = argc;
  process_argv = argv;
  OpenClosedStandardDescriptors();
  std::signal(SIGPIPE, SIG_IGN);  // a console that cannot be written is dropped, not fatal
  std::signal(SIGXFSZ, SIG_IGN);  // a file size limit is an error of the write, not a kill
  std::setlocale(LC_CTYPE, "");

  const ConsoleSettings settings = ConsoleSettingsFor(
      isatty(kStandardOutput) == 1, std::getenv("TERM"), std::getenv("NO_COLOR"),
      nl_langinfo(CODESET));
  StartMessages(settings.utf8);
  process_keyboard = std::make_unique<Keyboard>(kStandardInput, kStandardOutput);
  StartConsole(settings, std::make_unique<DescriptorDevice>(kStandardOutput,
                                                            process_keyboard.get()));
  // The handlers are in place before the terminal's mode can be changed, so no signal leaves it
  // set.
  InstallSignalHandlers(process_keyboard.get());
}

void StartKeyboard() {
  if (process_keyboard != nullptr) process_keyboard->Start();
}

void FinishProcess() {
  FinishConsole();
  if (process_keyboard != nullptr) process_keyboard->Restore();
  // The run is over: a signal from here on waits, and never reaches handlers that use the console
  // and the keyboard while the process exits and destroys them.
  BlockHandledSignals();
}

std::vector<std::string> ProgramArguments() {
  std::vector<std::string> arguments;
  for (int i = 1; i < process_argc; ++i) arguments.emplace_back(process_argv[i]);
  return arguments;
}

std::string EnvironmentValue(std::string_view name) {
  for (char** entry = environ; entry != nullptr && *entry != nullptr; ++entry) {
    const std::string_view variable(*entry);
    if (variable.size() > name.size() && variable.starts_with(name) &&
        variable[name.size()] == '=') {
      return std::string(variable.substr(name.size() + 1));
    }
  }
  return "";
}

std::string SystemDate() {
  const std::time_t now = std::time(nullptr);
  std::tm local = {};
  localtime_r(&now, &local);
  char date[32];
  std::snprintf(date, sizeof date, "%04d-%02d-%02d", local.tm_year + 1900, local.tm_mon + 1,
                local.tm_mday);
  return date;
}

void LineOnStandardError(std::string_view line) { WriteStandardErrorLine(std::string(line)); }

void SilenceConsole() {
  console_silenced = true;
  StartConsole(ConsoleSettings{}, std::make_unique<SilentDevice>(process_keyboard.get()));
}

bool ConsoleSeenOnTerminal() { return !console_silenced && isatty(kStandardOutput) == 1; }

int WriteStandardOutput(std::string_view bytes) {
  size_t written = 0;
  while (written < bytes.size()) {
    const ssize_t n = write(kStandardOutput, bytes.data() + written, bytes.size() - written);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return errno;
    if (n == 0) return EIO;
    written += static_cast<size_t>(n);
  }
  return 0;
}

}  // namespace torvik
