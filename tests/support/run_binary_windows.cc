// SPDX-License-Identifier: MIT
// Running the binary on Windows: CreateProcessW with its own environment block, working directory
// and standard handles on files, waited for with a timeout. The arguments and the environment are
// Shift-JIS, converted with code page 932 as the binary converts them back.
#include <windows.h>
#include <psapi.h>

#include <stdexcept>
#include <utility>

#include "support/read_all.h"
#include "support/run_binary.h"
#include "support/temp_dir.h"

namespace torvik::testing {

namespace {

std::wstring Wide(std::string_view text) {
  if (text.empty()) return L"";
  const int size = static_cast<int>(text.size());
  const int count = MultiByteToWideChar(932, 0, text.data(), size, nullptr, 0);
  std::wstring wide(static_cast<std::size_t>(count), L'\0');
  MultiByteToWideChar(932, 0, text.data(), size, wide.data(), count);
  return wide;
}

// One argument as CommandLineToArgvW reads it back: quoted, a backslash doubled before a quote.
void AppendArgument(std::wstring& line, const std::wstring& argument) {
  line += L" \"";
  std::size_t backslashes = 0;
  for (wchar_t c : argument) {
    if (c == L'\\') {
      ++backslashes;
      continue;
    }
    line.append(c == L'"' ? backslashes * 2 + 1 : backslashes, L'\\');
    backslashes = 0;
    line += c;
  }
  line.append(backslashes * 2, L'\\');
  line += L'"';
}

HANDLE OpenInherited(const std::wstring& path, DWORD access, DWORD disposition) {
  SECURITY_ATTRIBUTES inherited{sizeof inherited, nullptr, TRUE};
  const HANDLE handle = CreateFileW(path.c_str(), access, FILE_SHARE_READ | FILE_SHARE_WRITE,
                                    &inherited, disposition, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (handle == INVALID_HANDLE_VALUE) throw std::runtime_error("cannot open a standard handle");
  return handle;
}

// The variable of this process, for the ones a Windows program needs (SystemRoot).
void AppendOwn(std::wstring& block, const wchar_t* name) {
  wchar_t value[32768];
  const DWORD size = GetEnvironmentVariableW(name, value, 32768);
  if (size == 0 || size >= 32768) return;
  block += std::wstring(name) + L"=" + std::wstring(value, size);
  block += L'\0';
}

}  // namespace

BinaryResult RunTorvikBinary(const BinaryRun& run) {
  if (run.signal_number != 0 || run.file_size_limit || run.user_id) {
    throw std::runtime_error("signals, file size limits and users are POSIX's");
  }
  TempDir scratch;
  if (run.standard_input) scratch.Write("stdin", *run.standard_input);
  const std::wstring in_path = run.standard_input ? Wide(scratch.File("stdin")) : L"NUL";
  const std::wstring out_path =
      Wide(run.standard_output_file.empty() ? scratch.File("stdout") : run.standard_output_file);
  const std::wstring err_path = Wide(scratch.File("stderr"));

  std::wstring environment;
  AppendOwn(environment, L"PATH");
  AppendOwn(environment, L"SystemRoot");
  if (!run.environment.count("LC_ALL")) environment += std::wstring(L"LC_ALL=C") + L'\0';
  for (const auto& [name, value] : run.environment) {
    environment += Wide(name) + L"=" + Wide(value);
    environment += L'\0';
  }
  environment += L'\0';

  const std::wstring binary = Wide(run.binary.empty() ? TORVIK_BINARY : run.binary);
  std::wstring line = L"torvik";
  for (const std::string& argument : run.arguments) AppendArgument(line, Wide(argument));

  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  startup.dwFlags = STARTF_USESTDHANDLES;
  startup.hStdInput = OpenInherited(in_path, GENERIC_READ, OPEN_EXISTING);
  startup.hStdOutput = OpenInherited(out_path, GENERIC_WRITE, CREATE_ALWAYS);
  startup.hStdError = OpenInherited(err_path, GENERIC_WRITE, CREATE_ALWAYS);
  const std::wstring directory = Wide(run.working_directory);
  PROCESS_INFORMATION process{};
  const BOOL started = CreateProcessW(
      binary.c_str(), line.data(), nullptr, nullptr, TRUE, CREATE_UNICODE_ENVIRONMENT,
      environment.data(), directory.empty() ? nullptr : directory.c_str(), &startup, &process);
  CloseHandle(startup.hStdInput);
  CloseHandle(startup.hStdOutput);
  CloseHandle(startup.hStdError);
  if (!started) {
    throw std::runtime_error("CreateProcessW failed with error " + std::to_string(GetLastError()));
  }

  BinaryResult result;
  const DWORD wait = run.timeout.count() > 0 ? static_cast<DWORD>(run.timeout.count()) : INFINITE;
  if (WaitForSingleObject(process.hProcess, wait) == WAIT_TIMEOUT) {
    TerminateProcess(process.hProcess, 1);
    WaitForSingleObject(process.hProcess, INFINITE);
    result.timed_out = true;
  }
  DWORD status = 0;
  GetExitCodeProcess(process.hProcess, &status);
  result.exit_status = static_cast<int>(status);
  PROCESS_MEMORY_COUNTERS memory{};
  if (GetProcessMemoryInfo(process.hProcess, &memory, sizeof memory)) {
    result.peak_memory_kib = static_cast<long>(memory.PeakWorkingSetSize / 1024);
  }
  CloseHandle(process.hThread);
  CloseHandle(process.hProcess);
  result.standard_output = run.standard_output_file.empty() ? scratch.Read("stdout") : "";
  result.standard_error = scratch.Read("stderr");
  return result;
}

}  // namespace torvik::testing
