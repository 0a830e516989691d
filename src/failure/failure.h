// SPDX-License-Identifier: MIT
// Run-time failures and the tool's own stops.
//
// A run-time failure is a numbered failure of the services, the text and number operations, the
// table growth or the formula arithmetic. It is raised as a RunFailure and ends the run with the
// failure report and exit status 255, unless the update run's trap around the reading of the
// ranking list catches it. The tool's own stops (the end of a mode, the usage text, ESC, a message
// after the beep) are raised as RunEnd with the exit status that tells a script what happened;
// nothing catches them but the entry. Both end the run by unwinding, never by exit(), so every
// file is closed on the way.
#ifndef TORVIK_FAILURE_FAILURE_H_
#define TORVIK_FAILURE_FAILURE_H_

#include <exception>
#include <string>
#include <string_view>
#include <utility>

namespace torvik {

// The table of the run-time failures the tool can meet: the name in the code, the number and the
// text of the failure report, the only place of the numbers and texts. FAILURE is applied to each
// row.
#define TORVIK_FAILURE_TABLE(FAILURE)                          \
  FAILURE(kIllegalFunctionCall, 5, "Illegal function call")    \
  FAILURE(kOverflow, 6, "Overflow")                            \
  FAILURE(kOutOfMemory, 7, "Out of memory")                    \
  FAILURE(kSubscriptOutOfRange, 9, "Subscript out of range")   \
  FAILURE(kDivisionByZero, 11, "Division by zero")             \
  FAILURE(kOutOfStringSpace, 14, "Out of string space")        \
  FAILURE(kBadFileNameOrNumber, 52, "Bad file name or number") \
  FAILURE(kFileNotFound, 53, "File not found")                 \
  FAILURE(kBadFileMode, 54, "Bad file mode")                   \
  FAILURE(kDiskFull, 61, "Disk full")                          \
  FAILURE(kInputPastEndOfFile, 62, "Input past end of file")   \
  FAILURE(kBadFileName, 64, "Bad file name")                   \
  FAILURE(kPathFileAccessError, 75, "Path/File access error")  \
  FAILURE(kPathNotFound, 76, "Path not found")

// The failure numbers, by their names in the table.
enum FailureNumber : int {
#define TORVIK_FAILURE_NUMBER(name, number, text) name = number,
  TORVIK_FAILURE_TABLE(TORVIK_FAILURE_NUMBER)
#undef TORVIK_FAILURE_NUMBER
};

// The failure's text from the table ("Overflow", "File not found", ...); an unknown number gives
// "Unprintable error".
std::string_view FailureText(int number);

class RunFailure : public std::exception {
 public:
  // `operation` names the operation that failed (OpenInput, ReadLine, EvaluateBounty, ...); `file`
  // is the file name as the tool holds it, or "" when no file is involved; `hint` is a short
  // remark shown after the file name, such as "(set TORVIK_DRIVE_A)".
  RunFailure(int number, std::string operation, std::string file = {}, std::string hint = {});

  int number() const { return number_; }
  const std::string& operation() const { return operation_; }
  const std::string& file() const { return file_; }
  const std::string& hint() const { return hint_; }
  std::string_view text() const { return FailureText(number_); }

  // The line of a file at which the failure happened (counted from 1), 0 when none. Set by the
  // readers that count lines (the ranking list reader).
  int line() const { return line_; }
  void set_line(int line) { line_ = line; }

  // The operation may be renamed by an enclosing operation that reports failures under its own
  // name (EvaluateBounty for the conversions inside it).
  void set_operation(std::string operation) { operation_ = std::move(operation); }

  const char* what() const noexcept override { return what_.c_str(); }

 private:
  int number_;
  std::string operation_;
  std::string file_;
  std::string hint_;
  int line_ = 0;
  std::string what_;
};

// The report line of platform section 1, without line ends: the failure's text,
// " in module TORVIK   at ", the operation, and " " + file (+ " " + hint) where a file is involved.
std::string FailureReportLine(const RunFailure& failure);

// Raises the run-time failure.
[[noreturn]] void Fail(int number, std::string_view operation,
                                  std::string_view file = {}, std::string_view hint = {});

// The exit statuses of a run, so that a script can tell a job done from nothing done.
enum ExitStatus : int {
  kJobDone = 0,       // the list written, PILOT.TXT written, the usage text, the version
  kJobNotDone = 1,    // an own stop before the job was done: no log, a list that cannot be read
                      // whole, a formula error, ESC
  kUsageError = 2,    // too many words, an unknown option
  kRunFailed = 255,   // a run-time failure that no trap caught
};

// One of the tool's own stops: the run ends with every file closed and the stop's exit status.
// A stop that ends the run without its job done carries the note that says why (without the
// "torvik: " it is shown with, in the user's language, names as the console shows them); the
// entry puts it on standard error where the console is not seen.
class RunEnd {
 public:
  explicit RunEnd(int status, std::string note = {}) : status_(status), note_(std::move(note)) {}
  int status() const { return status_; }
  const std::string& note() const { return note_; }

 private:
  int status_;
  std::string note_;
};

// Ends the run by the tool's own stop with this exit status (kJobDone, kJobNotDone, kUsageError)
// and the note that says why the job was not done ("" for none).
[[noreturn]] void EndRun(int status, std::string note = {});

}  // namespace torvik

#endif  // TORVIK_FAILURE_FAILURE_H_
