// SPDX-License-Identifier: MIT
// The parts of the process services that are the same on every platform: the command line, the
// console settings, the environment's names, the notes on standard error and the failure report.
// The platform's parts are in process_posix.cc and process_windows.cc.
#include "services/process.h"

#include <algorithm>
#include <cstring>

#include "services/console.h"
#include "services/signal_handlers.h"
#include "text/sjis.h"

namespace torvik {

namespace {

bool HoldsBlankOrEquals(std::string_view name) {
  for (size_t i = 0; i < name.size(); ++i) {
    if (name[i] == ' ' || name[i] == '=') return true;
    if (IsLeadByte(static_cast<unsigned char>(name[i]))) {
      if (name.substr(i, 2) == kFullWidthSpace) return true;
      ++i;
    }
  }
  return false;
}

}  // namespace

std::string CommandLineFrom(int argc, char** argv) {
  std::vector<std::string> arguments;
  for (int i = 1; i < argc; ++i) arguments.emplace_back(argv[i]);
  return JoinCommandLine(arguments);
}

std::string JoinCommandLine(const std::vector<std::string>& arguments) {
  std::string line;
  for (size_t i = 0; i < arguments.size(); ++i) {
    if (i > 0) line += ' ';
    line += arguments[i];
  }
  line.erase(0, std::min(line.find_first_not_of(' '), line.size()));
  for (size_t i = 0; i < line.size(); ++i) {
    const auto byte = static_cast<unsigned char>(line[i]);
    if (IsLeadByte(byte)) {
      ++i;  // the second byte of a double-byte character stays as it is
    } else if (byte >= 'a' && byte <= 'z') {
      line[i] = static_cast<char>(byte - 'a' + 'A');
    }
  }
  return line;
}

ConsoleSettings ConsoleSettingsFor(bool output_is_terminal, const char* term, const char* no_color,
                                   std::string_view codeset) {
  ConsoleSettings settings;
  settings.terminal = output_is_terminal && term != nullptr && term[0] != '\0' &&
                      std::strcmp(term, "dumb") != 0;
  settings.utf8 = codeset == "UTF-8";
  settings.colour = no_color == nullptr || no_color[0] == '\0';
  return settings;
}

std::string GetEnv(std::string_view name) {
  if (name.empty() || HoldsBlankOrEquals(name)) Fail(kIllegalFunctionCall, "GetEnv");
  return EnvironmentValue(name);
}

void NoteOnStandardError(std::string_view message) {
  FlushConsole();  // the rows shown so far come first where both go to one terminal or file
  std::string line = "torvik: ";
  line += message;
  LineOnStandardError(line);
}

void SetSignalCleanup(void (*cleanup)() noexcept) { SetCleanupOnSignal(cleanup); }

void ReportFailure(const RunFailure& failure) {
  PrintText("", kLineEnd);
  PrintText(FailureReportLine(failure), kLineEnd);
}

}  // namespace torvik
