// SPDX-License-Identifier: MIT
// The process on Windows: its start and end, the arguments and the environment through the
// wide-character functions (code page 932), the date, and the lines on standard error and output.
#include <windows.h>
#include <shellapi.h>

#include <cerrno>
#include <cstdio>
#include <memory>

#include "services/console_device.h"
#include "services/console_mode_windows.h"
#include "services/keyboard.h"
#include "services/messages.h"
#include "services/process.h"
#include "services/signal_handlers.h"
#include "services/sjis_to_utf8.h"
#include "services/system_error_windows.h"
#include "services/wide_text_windows.h"

namespace torvik {

namespace {

std::unique_ptr<Keyboard> process_keyboard;
bool console_silenced = false;
// The tool's own texts are UTF-8 (standard output is a console) or Shift-JIS (services/messages.h).
bool texts_in_utf8 = false;

// So that a run started without standard handles (from a program without a console) reads and
// writes NUL as a POSIX run reads and writes /dev/null.
void OpenMissingStandardHandles() {
  constexpr DWORD kHandles[] = {STD_INPUT_HANDLE, STD_OUTPUT_HANDLE, STD_ERROR_HANDLE};
  for (DWORD which : kHandles) {
    const HANDLE handle = GetStdHandle(which);
    if (handle != nullptr && handle != INVALID_HANDLE_VALUE) continue;
    const DWORD access = which == STD_INPUT_HANDLE ? GENERIC_READ : GENERIC_WRITE;
    const HANDLE null = CreateFileW(L"NUL", access, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                                    OPEN_EXISTING, 0, nullptr);
    if (null != INVALID_HANDLE_VALUE) SetStdHandle(which, null);
  }
}

// UTF-8 text to a console, any other handle byte for byte; 0 or the errno value of the failure.
int WriteText(HANDLE handle, std::string_view text) {
  if (IsConsole(handle)) return WriteUtf8ToConsole(handle, text) ? 0 : EIO;
  const DWORD error = WriteAllBytes(handle, text);
  return error == 0 ? 0 : ErrnoOf(error);
}

}  // namespace

void StartProcess(int, char**) {
  OpenMissingStandardHandles();
  // A drive letter without a disk in it (A:) is a failure of the run, not a dialog box.
  SetErrorMode(SEM_FAILCRITICALERRORS | SEM_NOOPENFILEERRORBOX);

  const HANDLE output = GetStdHandle(STD_OUTPUT_HANDLE);
  const bool console = IsConsole(output);
  const bool terminal = console && EnableVirtualTerminal(output);
  // Windows sets no TERM: a console is a terminal unless TERM says "dumb".
  const std::string term = GetEnv("TERM");
  const std::string no_color = GetEnv("NO_COLOR");
  // What goes to a console is converted to UTF-8 and then to the console's wide characters; a
  // redirected transcript stays Shift-JIS, and so do the tool's own texts then, as on POSIX in a
  // Shift-JIS locale.
  const ConsoleSettings settings =
      ConsoleSettingsFor(terminal, term.empty() ? "console" : term.c_str(),
                         no_color.empty() ? nullptr : no_color.c_str(), console ? "UTF-8" : "");
  texts_in_utf8 = console;
  StartMessages(texts_in_utf8);
  process_keyboard = std::make_unique<Keyboard>(kStandardInput, kStandardOutput);
  StartConsole(settings, std::make_unique<DescriptorDevice>(kStandardOutput,
                                                            process_keyboard.get()));
  InstallSignalHandlers(process_keyboard.get());
}

void StartKeyboard() {
  if (process_keyboard != nullptr) process_keyboard->Start();
}

void FinishProcess() {
  FinishConsole();
  if (process_keyboard != nullptr) process_keyboard->Restore();
  RestoreConsoleMode();
  // The run is over: a Ctrl-C from here on leaves it to end with its own status.
  BlockHandledSignals();
}

std::vector<std::string> ProgramArguments() {
  std::vector<std::string> arguments;
  int count = 0;
  LPWSTR* wide = CommandLineToArgvW(GetCommandLineW(), &count);
  if (wide == nullptr) return arguments;
  for (int i = 1; i < count; ++i) arguments.push_back(ShiftJisOrQuestionMarks(wide[i]));
  LocalFree(wide);
  return arguments;
}

std::string EnvironmentValue(std::string_view name) {
  std::wstring wide_name;
  if (!WideFromShiftJis(name, &wide_name)) return "";
  const DWORD size = GetEnvironmentVariableW(wide_name.c_str(), nullptr, 0);
  if (size == 0) return "";
  std::wstring value(size, L'\0');
  const DWORD used = GetEnvironmentVariableW(wide_name.c_str(), value.data(), size);
  if (used == 0 || used >= size) return "";
  value.resize(used);
  return ShiftJisOrQuestionMarks(value);
}

std::string SystemDate() {
  SYSTEMTIME local;
  GetLocalTime(&local);
  char date[32];
  std::snprintf(date, sizeof date, "%04d-%02d-%02d", local.wYear, local.wMonth, local.wDay);
  return date;
}

// A console shows the line converted from the texts' character set; a file or a pipe gets its
// bytes.
void LineOnStandardError(std::string_view line) {
  std::string text(line);
  text += '\n';
  const HANDLE error = GetStdHandle(STD_ERROR_HANDLE);
  if (IsConsole(error) && !texts_in_utf8) text = SjisToUtf8().Convert(text);
  WriteText(error, text);
}

void SilenceConsole() {
  console_silenced = true;
  StartConsole(ConsoleSettings{}, std::make_unique<SilentDevice>(process_keyboard.get()));
}

bool ConsoleSeenOnTerminal() {
  return !console_silenced && IsConsole(GetStdHandle(STD_OUTPUT_HANDLE));
}

int WriteStandardOutput(std::string_view bytes) {
  return WriteText(GetStdHandle(STD_OUTPUT_HANDLE), bytes);
}

}  // namespace torvik
