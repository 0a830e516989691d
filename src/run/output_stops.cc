// The ends of a run whose output goes to standard output.
#include "run/output_stops.h"

#include <cerrno>
#include <cstring>

#include "services/console.h"
#include "services/process.h"
#include "text/number_text.h"

namespace torvik {

void StopWithConsoleNotes() {
  for (const std::string& line : TakeConsoleLines()) NoteOnStandardError(line);
  throw RunEnd(kJobNotDone);
}

void StopWithListNote(const RunFailure& failure, const std::string& name) {
  std::string note = name + ": " + std::string(failure.text());
  if (failure.line() > 0) note += " line " + TrimmedNumber(failure.line());
  NoteOnStandardError(note);
  throw RunEnd(kJobNotDone);
}

void StopOnRunFailure(const RunFailure& failure) {
  NoteOnStandardError(FailureReportLine(failure));
  throw RunEnd(kRunFailed);
}

void EndAfterConsoleOutput() {
  FinishConsole();
  EndRun(ConsoleOutputError() != 0 ? kJobNotDone : kJobDone);
}

void EndAfterOutput(int error) {
  if (error != 0 && error != EPIPE) {
    NoteOnStandardError(std::string("standard output: ") + std::strerror(error));
    throw RunEnd(kJobNotDone);
  }
  throw RunEnd(kJobDone);
}

}  // namespace torvik
