// SPDX-License-Identifier: MIT
// Choosing the logs of an update run: by pattern, by date in automatic mode, and the stop when
// nothing is selected.
#include "logs/log_selection.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "failure/failure.h"
#include "support/captured_console.h"
#include "support/temp_dir.h"

namespace torvik {
namespace {

using testing::CapturedConsole;
using testing::ScopedCurrentDir;
using testing::TempDir;

// 該当するログファイルがありません
constexpr char kNoLogFile[] =
    "\x8A\x59\x93\x96\x82\xB7\x82\xE9\x83\x8D\x83\x4F\x83\x74\x83\x40\x83\x43\x83\x8B\x82\xAA"
    "\x82\xA0\x82\xE8\x82\xDC\x82\xB9\x82\xF1";

// A directory of logs made current, with a captured console. A name ending in "/" is made a
// directory.
class LogDirectory {
 public:
  // The body runs after all members are set up, so the entries are created in a directory that is
  // already current, with the console already capturing.
  explicit LogDirectory(const std::vector<std::string>& entries) {
    for (const std::string& entry : entries) {
      if (entry.ends_with('/')) {
        std::filesystem::create_directories(dir_.path() / entry);
      } else {
        dir_.Write(entry, "A\r\n");
      }
    }
  }
  CapturedConsole& console() { return console_; }

 private:
  TempDir dir_;
  // Needs dir_ declared before it, and is destroyed before it, so the directory is no longer
  // current when dir_ goes.
  ScopedCurrentDir cwd_{dir_.path()};
  CapturedConsole console_;
};

// A list_date of 0 stands for a list without a date. The names are compared in order, so a case
// also fixes the sorting.
struct SelectionCase {
  const char* label;
  std::vector<std::string> entries;
  std::string pattern;
  bool automatic;
  int32_t list_date;
  std::vector<std::string> names;
  int32_t newest_log_date;
};

TEST(SelectLogFiles, SelectsByPatternAndListDate) {
  // A log's date is the number its name begins with, so "930815-evening.LOG" gives 930815 and
  // "ABC.LOG" gives 0. Automatic mode keeps dates equal to or above the list date. A number such
  // as 912345678901 is beyond 2147483647 and counts as 0: below 930815 it is left out, but with
  // list date 0 it is kept.
  const SelectionCase cases[] = {
      {"automatic mode reads the list's own day again and later days",
       {"930814.LOG", "930815.LOG", "930816.LOG"}, "9*.LOG", true, 930815,
       {"930815.LOG", "930816.LOG"}, 930816},
      {"automatic mode without a list date takes every log",
       {"930814.LOG", "930816.LOG"}, "9*.LOG", true, 0, {"930814.LOG", "930816.LOG"}, 930816},
      {"a pattern takes every matching name whatever the list date",
       {"930814.LOG", "930815.LOG", "930816.LOG", "NOTES.TXT"}, "*.LOG", false, 930815,
       {"930814.LOG", "930815.LOG", "930816.LOG"}, 930816},
      {"the newest date is the largest number, not the last name",
       {"940101.LOG", "A.LOG", "931231.LOG"}, "*.LOG", false, 0,
       {"931231.LOG", "940101.LOG", "A.LOG"}, 940101},
      {"a name beyond 32 bits counts as 0: selected without a list date",
       {"123456789012.LOG", "930816.LOG"}, "*.LOG", true, 0,
       {"123456789012.LOG", "930816.LOG"}, 930816},
      {"a name beyond 32 bits counts as 0: older than any list date",
       {"912345678901.LOG", "930816.LOG"}, "9*.LOG", true, 930815, {"930816.LOG"}, 930816},
      {"names that read as 0 leave the newest date at 0",
       {"ABC.LOG", "X1.LOG"}, "*.LOG", false, 0, {"ABC.LOG", "X1.LOG"}, 0},
      {"a name longer than 8.3 is kept whole",
       {"930815-evening.LOG"}, "*.LOG", false, 0, {"930815-evening.LOG"}, 930815},
      {"the names are bare, without the pattern's directory",
       {"logs/930815.LOG", "930816.LOG"}, "logs/*.LOG", false, 0, {"930815.LOG"}, 930815},
      {"a directory named like a log is not selected",
       {"930815.LOG", "930817.LOG/"}, "*.LOG", false, 0, {"930815.LOG"}, 930815},
  };
  for (const SelectionCase& c : cases) {
    SCOPED_TRACE(c.label);
    // Must stand before the call, because the patterns are relative to the current directory.
    LogDirectory logs(c.entries);
    const LogSelection selection = SelectLogFiles(c.pattern, c.automatic, c.list_date);
    EXPECT_EQ(selection.names, c.names);
    EXPECT_EQ(selection.newest_log_date, c.newest_log_date);
    // A selection that finds logs is silent; only the empty one speaks.
    EXPECT_EQ(logs.console().Transcript(), "");
  }
}

// Cases without expected names, as the call never returns: it ends the run by an exception.
struct EmptyCase {
  const char* label;
  std::vector<std::string> entries;
  std::string pattern;
  bool automatic;
  int32_t list_date;
};

TEST(SelectLogFiles, NothingSelectedBeepsAndEndsTheRun) {
  // The ways to an empty selection all end alike: no match, no such directory, logs dropped by
  // date, or a match that is a directory. A missing directory is thus no file error.
  const EmptyCase cases[] = {
      {"no name matches", {"930815.TXT"}, "*.LOG", false, 0},
      {"the pattern's directory does not exist", {"930815.LOG"}, "nowhere/*.LOG", false, 0},
      {"every log is older than the list", {"930813.LOG", "930814.LOG"}, "9*.LOG", true, 930815},
      {"only a directory matches", {"930817.LOG/"}, "930817.*", false, 0},
  };
  for (const EmptyCase& c : cases) {
    SCOPED_TRACE(c.label);
    LogDirectory logs(c.entries);
    EXPECT_THROW(SelectLogFiles(c.pattern, c.automatic, c.list_date), RunEnd);
    // The beep comes before the message, and the message ends its line. RunEnd is caught by
    // EXPECT_THROW, so the console can still be read here.
    EXPECT_EQ(logs.console().Transcript(), std::string("\a") + kNoLogFile + "\n");
  }
}

}  // namespace
}  // namespace torvik
