// The table of run-time failures and the report line.
#include "failure/failure.h"

#include <utility>

namespace torvik {

namespace {

struct FailureEntry {
  int number;
  std::string_view text;
};

constexpr FailureEntry kFailures[] = {
    {5, "Illegal function call"},
    {6, "Overflow"},
    {7, "Out of memory"},
    {9, "Subscript out of range"},
    {11, "Division by zero"},
    {14, "Out of string space"},
    {52, "Bad file name or number"},
    {53, "File not found"},
    {54, "Bad file mode"},
    {61, "Disk full"},
    {62, "Input past end of file"},
    {64, "Bad file name"},
    {75, "Path/File access error"},
    {76, "Path not found"},
};

}  // namespace

std::string_view FailureText(int number) {
  for (const FailureEntry& entry : kFailures) {
    if (entry.number == number) return entry.text;
  }
  return "Unprintable error";
}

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

void EndRun(int status) { throw RunEnd(status); }

}  // namespace torvik
