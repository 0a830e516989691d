// SPDX-License-Identifier: MIT
// Choosing the log files of an update run.
#include "logs/log_selection.h"

#include <string_view>
#include <utility>

#include "failure/failure.h"
#include "services/console.h"
#include "services/files.h"
#include "services/messages.h"
#include "text/number_text.h"

namespace torvik {

namespace {

// 該当するログファイルがありません
constexpr std::string_view kNoLogFile =
    "\x8A\x59\x93\x96\x82\xB7\x82\xE9\x83\x8D\x83\x4F\x83\x74\x83\x40\x83\x43\x83\x8B\x82\xAA"
    "\x82\xA0\x82\xE8\x82\xDC\x82\xB9\x82\xF1";

}  // namespace

int32_t LogNameNumber(const std::string& name) {
  try {
    return static_cast<int32_t>(TextToNumber(name));
  } catch (const RunFailure& failure) {
    // Only an overflow becomes 0; any other failure passes through SelectLogFiles to its caller.
    if (failure.number() != kOverflow) throw;
    return 0;
  }
}

LogSelection SelectLogFiles(const std::string& pattern, bool automatic, int32_t list_date) {
  LogSelection selection;
  for (std::string name = FindFirst(pattern); !name.empty(); name = FindNext()) {
    const int32_t number = LogNameNumber(name);
    // The comparison keeps equality: with list_date 930815, a log numbered 930815 is taken again
    // and 930814 is passed over. A name that overflowed to 0 drops out here for any positive list
    // date.
    if (automatic && number < list_date) continue;
    if (number > selection.newest_log_date) selection.newest_log_date = number;
    // Moving from name is fine because the loop assigns it from FindNext before testing it again.
    selection.names.push_back(std::move(name));
  }
  // Also reached in automatic mode when files match but all are older than the list. EndRun does
  // not return, so callers get at least one name.
  if (selection.names.empty()) {
    Beep();
    PrintText(kNoLogFile, kLineEnd);
    EndRun(kJobNotDone, Message("no log file matches '%s'", {ShownOnConsole(pattern)}));
  }
  return selection;
}

}  // namespace torvik
