// SPDX-License-Identifier: MIT
// The table of run-time failures and the report line.
#include "failure/failure.h"

#include <utility>

namespace torvik {

// Turns failure numbers into texts, the report line and exceptions. Fail and EndRun both throw,
// but RunEnd has no std::exception base, so a handler for that type misses it.
std::string_view FailureText(int number) {
  switch (number) {
#define TORVIK_FAILURE_TEXT(name, number, text) \
  case name:                                    \
    return text;
    // Each row becomes a case label, so two rows sharing a number would not compile.
    TORVIK_FAILURE_TABLE(TORVIK_FAILURE_TEXT)
#undef TORVIK_FAILURE_TEXT
  }
  return "Unprintable error";
}

// what_ owns a copy because what() must return a null-terminated string, which a string_view does
// not promise.
RunFailure::RunFailure(int number, std::string operation, std::string file, std::string hint)
    : number_(number),
      operation_(std::move(operation)),
      file_(std::move(file)),
      hint_(std::move(hint)),
      what_(FailureText(number)) {}

std::string FailureReportLine(const RunFailure& failure) {
  std::string line(failure.text());
  line += " in module TORVIK   at ";
  line += failure.operation();
  if (!failure.file().empty()) {
    line += ' ';
    line += failure.file();
    // Tested only inside the file branch: a hint given without a file name is not shown.
    if (!failure.hint().empty()) {
      line += ' ';
      line += failure.hint();
    }
  }
  return line;
}

void Fail(int number, std::string_view operation, std::string_view file, std::string_view hint) {
  throw RunFailure(number, std::string(operation), std::string(file), std::string(hint));
}

void EndRun(int status, std::string note) { throw RunEnd(status, std::move(note)); }

}  // namespace torvik
