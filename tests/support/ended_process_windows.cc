// SPDX-License-Identifier: MIT
// A child that ends at once (the binary's --version), waited for.
#include <windows.h>

#include <string>

#include "support/ended_process.h"

namespace torvik::testing {

long EndedProcess() {
  STARTUPINFOA startup{};
  startup.cb = sizeof startup;
  PROCESS_INFORMATION process{};
  std::string line = "torvik --version";
  if (!CreateProcessA(TORVIK_BINARY, line.data(), nullptr, nullptr, FALSE, CREATE_NO_WINDOW,
                      nullptr, nullptr, &startup, &process)) {
    return 0;
  }
  WaitForSingleObject(process.hProcess, INFINITE);
  CloseHandle(process.hThread);
  CloseHandle(process.hProcess);  // the id is free once no handle holds the process
  return static_cast<long>(process.dwProcessId);
}

}  // namespace torvik::testing
