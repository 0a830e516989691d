// SPDX-License-Identifier: MIT
// The ends of a run whose output goes to standard output (an export, a history): its messages go
// to standard error instead of the console, with the exit status that tells what happened; and
// the end of a run whose job is the console's output.
#ifndef TORVIK_RUN_OUTPUT_STOPS_H_
#define TORVIK_RUN_OUTPUT_STOPS_H_

#include <string>

#include "failure/failure.h"

namespace torvik {

// An own stop (a formula's message, the list reader's stop, no log selected): what the console
// showed since KeepConsoleInMemory goes to standard error, one note a line; status 1.
[[noreturn]] void StopWithConsoleNotes();

// A list that cannot be read whole: one note, the list's name, ": ", the failure's text and, at a
// line, " line " and its number ("torvik: TORVIK.LST: Input past end of file line 2"); status 1.
[[noreturn]] void StopWithListNote(const RunFailure& failure, const std::string& name);

// An own stop during the scan of a log (a formula's message): one note, the log as the tool
// holds it, ": " and the stop's own note, or else what the console showed, joined by blanks
// ("torvik: 930816.LOG: error in the bounty formula: ..."); status 1.
[[noreturn]] void StopInLog(const std::string& log, const RunEnd& end);

// A run-time failure during the scan of a log: one note, the log, ": ", the failure's text, " at "
// and the operation ("torvik: 930816.LOG: Out of string space at ReadLine"); status 255.
[[noreturn]] void FailInLog(const std::string& log, const RunFailure& failure);

// Another run-time failure: its report line as a note; status 255.
[[noreturn]] void StopOnRunFailure(const RunFailure& failure);

// The end of a run whose job is what the console showed (the help, the version, a dry run): the
// console finished; status 0, or 1 when standard output failed with an error other than a reader
// that has gone (the console's note on standard error names the error).
[[noreturn]] void EndAfterConsoleOutput();

// The end after the output was written, with the error WriteStandardOutput gave: 0 or EPIPE (the
// reader has gone), status 0; another, a note naming it, status 1.
[[noreturn]] void EndAfterOutput(int error);

}  // namespace torvik

#endif  // TORVIK_RUN_OUTPUT_STOPS_H_
