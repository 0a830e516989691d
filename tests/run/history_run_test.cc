// SPDX-License-Identifier: MIT
// The history run of the built binary: after each log, the bounties and ranks it gives are those
// of the list that an update run writes after the logs up to that one; and it shows, reads and
// writes nothing else.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <deque>
#include <filesystem>
#include <map>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "export/pilot_text.h"
#include "support/held_lock.h"
#include "support/ranking_rows.h"
#include "support/read_all.h"
#include "support/run_binary.h"
#include "support/temp_dir.h"

namespace torvik {
namespace {

namespace fs = std::filesystem;
using testing::BinaryResult;
using testing::Row76;
using testing::Row79;
using testing::RunTorvikBinary;
using testing::TempDir;

// One pilot as the generated logs show it.
struct Pilot {
  std::string owner;
  std::string pilot;
  std::string knight;
  int F = 1, W = 0, D = 0, e = -1, G = 2000;
};

std::string RowOf(const Pilot& p, bool wide, const std::string& rank = "") {
  if (wide) {
    return Row79({.rank = rank,
                  .owner = p.owner,
                  .pilot = p.pilot,
                  .knight = p.knight,
                  .F = std::to_string(p.F),
                  .W = std::to_string(p.W),
                  .D = std::to_string(p.D % 10),
                  .G = std::to_string(p.G)});
  }
  return Row76({.rank = rank,
                .owner = p.owner,
                .pilot = p.pilot,
                .knight = p.knight,
                .F = std::to_string(p.F),
                .W = std::to_string(p.W),
                .D = std::to_string(p.D),
                .e = p.e < 0 ? "--" : std::to_string(p.e),
                .G = std::to_string(p.G)});
}

// Logs of a season: pilots who win and lose, overtake each other, change owners and knights,
// die, come in new, are shown again unchanged or with older records, in both row layouts, with
// narration between; two pilots stay level in bounty and G throughout.
class Season {
 public:
  Season() {
    for (int n = 0; n < 24; ++n) AddPilot();
    pilots_[1] = pilots_[0];
    pilots_[1].pilot = "TWIN";
  }

  std::string Log() {
    std::string log = "*** battle log ***\r\n+---+ table +---+\r\n";
    for (int row = 0; row < 30; ++row) {
      Pilot& p = pilots_[random_() % pilots_.size()];
      const bool wide = random_() % 10 < 3;
      const int roll = static_cast<int>(random_() % 100);
      if (roll < 55) {
        Grow(p);
      } else if (roll < 60) {
        p.owner = "OWN" + std::to_string(random_() % 9);
        Grow(p);
      } else if (roll < 63) {
        p.knight = "KN" + std::to_string(random_() % 5);
        p.G += 1;
      } else if (roll < 66) {
        log += RowOf(p, wide, "\x8E\x80") + "\r\n";  // dies
        continue;
      } else if (roll < 68) {
        Pilot nobody = p;
        nobody.pilot = "";
        nobody.F = 0;
        log += RowOf(nobody, wide) + "\r\n";  // kills the owner's first entry
        continue;
      } else if (roll < 74) {
        Pilot older = p;
        older.F = std::max(0, p.F - 1);
        log += RowOf(older, wide) + "\r\n";  // an older record: ignored
        continue;
      } else if (roll < 80) {
        AddPilot();
      }
      log += RowOf(p, wide) + "\r\n";
      if (row % 4 == 0) log += "  narration " + std::to_string(row) + "\r\n";
    }
    // The twins stay level.
    pilots_[1].F = pilots_[0].F;
    pilots_[1].W = pilots_[0].W;
    pilots_[1].D = pilots_[0].D;
    pilots_[1].e = pilots_[0].e;
    pilots_[1].G = pilots_[0].G;
    log += RowOf(pilots_[0], false) + "\r\n" + RowOf(pilots_[1], false) + "\r\n";
    return log;
  }

 private:
  void AddPilot() {
    Pilot p;
    const int n = static_cast<int>(pilots_.size());
    p.owner = "OWN" + std::to_string(n % 9);
    p.pilot = "PILOT" + std::to_string(n);
    p.knight = "KN" + std::to_string(n % 5);
    p.G = 2000 + static_cast<int>(random_() % 3000);
    pilots_.push_back(p);
  }

  void Grow(Pilot& p) {
    if (p.F >= 98) return;
    ++p.F;
    if (random_() % 2 == 0) ++p.W;
    if (random_() % 5 == 0) p.D = std::min(p.D + 1, 9);
    p.e = random_() % 4 == 0 ? -1 : static_cast<int>(random_() % 99);
    p.G = std::min(99999, p.G + static_cast<int>(random_() % 4000));
  }

  std::mt19937 random_{20260815};
  std::deque<Pilot> pilots_;  // a pilot added keeps the others where they are
};

// A pilot's standing as the written list shows it (names and numbers as text, trimmed).
struct Standing {
  int rank = 0;
  std::string owner, pilot, knight, F, W, D, e, G, bounty;
  bool operator==(const Standing&) const = default;
};

std::ostream& operator<<(std::ostream& out, const Standing& s) {
  return out << s.rank << " " << s.owner << "/" << s.pilot << "/" << s.knight << " F" << s.F << " W"
             << s.W << " D" << s.D << " e" << s.e << " G" << s.G << " bounty " << s.bounty;
}

std::string Trimmed(std::string text) {
  text.erase(0, std::min(text.find_first_not_of(' '), text.size()));
  text.erase(text.find_last_not_of(' ') + 1);
  return text;
}

// The rows of a written list, ranked by their order.
std::vector<Standing> ListStandings(const std::string& list) {
  std::vector<Standing> standings;
  std::istringstream lines(list);
  std::string line;
  while (std::getline(lines, line)) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (line.size() != 76 || line[0] != '|' || line.substr(1, 3) == "\x8F\x87 ") continue;
    Standing s;
    s.rank = static_cast<int>(standings.size()) + 1;
    s.owner = NameAsUtf8(line.substr(5, 14));
    s.pilot = NameAsUtf8(line.substr(20, 16));
    s.knight = NameAsUtf8(line.substr(37, 16));
    s.F = Trimmed(line.substr(54, 3));
    s.W = Trimmed(line.substr(57, 3));
    s.D = Trimmed(line.substr(60, 2));
    s.e = Trimmed(line.substr(62, 2));
    s.G = Trimmed(line.substr(65, 5));
    s.bounty = Trimmed(line.substr(71, 4));
    standings.push_back(s);
  }
  return standings;
}

std::vector<std::string> CsvFields(const std::string& line) {
  std::vector<std::string> fields;
  std::string field;
  bool quoted = false;
  for (std::size_t i = 0; i < line.size(); ++i) {
    const char c = line[i];
    if (quoted && c == '"' && i + 1 < line.size() && line[i + 1] == '"') {
      field += '"';
      ++i;
    } else if (c == '"') {
      quoted = !quoted;
    } else if (c == ',' && !quoted) {
      fields.push_back(field);
      field.clear();
    } else {
      field += c;
    }
  }
  fields.push_back(field);
  return fields;
}

// The history's ranked lines by log label, in rank order, as standings; the dead are counted.
struct CsvHistory {
  std::map<std::string, std::vector<Standing>> ranked;
  std::map<std::string, int> dead;
  std::vector<std::string> labels;  // in order of appearance
};

CsvHistory ParseCsv(const std::string& csv) {
  CsvHistory history;
  std::istringstream lines(csv);
  std::string line;
  std::getline(lines, line);
  EXPECT_EQ(line, "\xEF\xBB\xBFlog,rank,owner,pilot,knight,F,W,D,e,G,bounty\r");
  while (std::getline(lines, line)) {
    EXPECT_EQ(line.back(), '\r');
    line.pop_back();
    const std::vector<std::string> f = CsvFields(line);
    EXPECT_EQ(f.size(), 11u) << line;
    if (f.size() != 11) continue;
    if (history.labels.empty() || history.labels.back() != f[0]) history.labels.push_back(f[0]);
    if (f[1].empty()) {
      ++history.dead[f[0]];
      continue;
    }
    history.ranked[f[0]].push_back({std::stoi(f[1]), f[2], f[3], f[4], f[5], f[6], f[7],
                                    f[8].empty() ? "--" : f[8], f[9], f[10]});
  }
  return history;
}

BinaryResult RunIn(const fs::path& dir, const std::vector<std::string>& arguments) {
  testing::BinaryRun run;
  run.arguments = arguments;
  run.working_directory = dir.string();
  return RunTorvikBinary(run);
}

class HistoryRunTest : public ::testing::Test {
 protected:
  // The starting list: an update run over a first log of its own.
  void SetUp() override {
    Season season;
    for (int n = 0; n < 9; ++n) logs_.push_back(season.Log());
    TempDir start;
    start.Write("START.LOG", logs_[0]);
    ASSERT_EQ(RunIn(start.path(), {"START.LOG", "RANK.LST"}).exit_status, 0);
    list_ = start.Read("RANK.LST");
    logs_.erase(logs_.begin());
    ASSERT_FALSE(ListStandings(list_).empty());
  }

  // The log names: dates, then one name that is no date.
  std::string Name(std::size_t i) const {
    return i + 1 == logs_.size() ? "LATE.LOG" : "93090" + std::to_string(i + 1) + ".LOG";
  }
  std::string Label(std::size_t i) const {
    return i + 1 == logs_.size() ? "LATE.LOG" : "1993-09-0" + std::to_string(i + 1);
  }

  std::vector<std::string> logs_;
  std::string list_;
};

// From a start list and from an empty start: after each log, the standings are those of the list
// that an update run from the same start writes over the logs up to that one.
TEST_F(HistoryRunTest, EachLogsStandingsAreThoseOfTheListAnUpdateRunWritesAfterIt) {
  for (const bool from_list : {true, false}) {
    SCOPED_TRACE(from_list ? "from a start list" : "from an empty start");
    TempDir all;
    if (from_list) all.Write("RANK.LST", list_);
    for (std::size_t i = 0; i < logs_.size(); ++i) all.Write(Name(i), logs_[i]);
    std::vector<std::string> arguments = {"--history=csv", "*.LOG"};
    if (from_list) arguments.push_back("RANK.LST");
    const BinaryResult result = RunIn(all.path(), arguments);
    ASSERT_EQ(result.exit_status, 0) << result.standard_error;
    EXPECT_EQ(result.standard_error, "");
    const CsvHistory history = ParseCsv(result.standard_output);
    std::vector<std::string> labels;
    for (std::size_t i = 0; i < logs_.size(); ++i) labels.push_back(Label(i));
    EXPECT_EQ(history.labels, labels);

    int deaths = 0;
    for (std::size_t k = 0; k < logs_.size(); ++k) {
      SCOPED_TRACE("after " + Name(k));
      TempDir prefix;
      if (from_list) prefix.Write("RANK.LST", list_);
      for (std::size_t i = 0; i <= k; ++i) prefix.Write(Name(i), logs_[i]);
      const BinaryResult update = RunIn(prefix.path(), {"*.LOG", "RANK.LST"});
      ASSERT_EQ(update.exit_status, 0);
      const auto found = history.ranked.find(Label(k));
      const std::vector<Standing> expected = ListStandings(prefix.Read("RANK.LST"));
      ASSERT_NE(found, history.ranked.end());
      EXPECT_EQ(found->second, expected);
      deaths = history.dead.count(Label(k)) ? history.dead.at(Label(k)) : 0;
    }
    EXPECT_GT(deaths, 0);  // the season holds deaths, so the dead's missing ranks were checked
    if (from_list) {
      EXPECT_EQ(all.Read("RANK.LST"), list_);
    }
    EXPECT_EQ(all.List().size(), logs_.size() + (from_list ? 1 : 0));  // nothing written
  }
}

TEST_F(HistoryRunTest, AutomaticModeSelectsTheLogsFromTheStartListsDate) {
  // The list as an update run in automatic mode writes it: dated by its newest log, 930902.
  TempDir dir;
  dir.Write("RANK.LST", list_);
  dir.Write("930901.LOG", logs_[0]);
  dir.Write("930902.LOG", logs_[1]);
  ASSERT_EQ(RunIn(dir.path(), {"/A", "RANK.LST"}).exit_status, 0);
  const std::string dated = dir.Read("RANK.LST");
  dir.Write("930903.LOG", logs_[2]);
  const BinaryResult result = RunIn(dir.path(), {"--history=csv", "/A", "RANK.LST"});
  ASSERT_EQ(result.exit_status, 0) << result.standard_error;
  EXPECT_EQ(ParseCsv(result.standard_output).labels,
            (std::vector<std::string>{"1993-09-02", "1993-09-03"}));
  EXPECT_EQ(dir.Read("RANK.LST"), dated);
}

// Without words the history is /A from an empty start: every 9*.LOG, whatever TORVIK.LST holds
// (here a list that cannot be read), and no lock is waited for.
TEST_F(HistoryRunTest, WithoutWordsEveryLogFromAnEmptyStart) {
  TempDir dir;
  dir.Write("TORVIK.LST", "not a list\r\n");
  dir.Write("930901.LOG", logs_[0]);
  dir.Write("930902.LOG", logs_[1]);
  dir.Write("LATE.LOG", logs_[2]);  // no 9*.LOG
  const testing::HeldLock held(dir);
  testing::BinaryRun run;
  run.arguments = {"--history=csv"};
  run.working_directory = dir.path().string();
  run.timeout = std::chrono::seconds(30);
  const BinaryResult result = RunTorvikBinary(run);
  ASSERT_EQ(result.exit_status, 0) << result.standard_error;
  EXPECT_EQ(result.standard_error, "");
  EXPECT_EQ(ParseCsv(result.standard_output).labels,
            (std::vector<std::string>{"1993-09-01", "1993-09-02"}));

  TempDir fresh;
  fresh.Write("930901.LOG", logs_[0]);
  fresh.Write("930902.LOG", logs_[1]);
  ASSERT_EQ(RunIn(fresh.path(), {"/A"}).exit_status, 0);
  EXPECT_EQ(ParseCsv(result.standard_output).ranked["1993-09-02"],
            ListStandings(fresh.Read("TORVIK.LST")));
}

struct EndCase {
  const char* name;
  std::vector<std::pair<std::string, std::string>> files;
  std::vector<std::string> arguments;
  int status;
  std::string standard_error;  // all of it when "" or ending in a line end; else its start
};

TEST_F(HistoryRunTest, EndsAsTheExportDoesAndWritesNothing) {
  const std::string row = Row76({.owner = "O", .pilot = "ACE", .F = "3", .G = "2500"}) + "\r\n";
  const std::string too_long = row + std::string(40000, 'x');
  const std::string empty_stack = "\"Q\"\r\n1993,8,16\r\n\"G +\"\r\n";  // KANKYOU.DTF
  const std::vector<EndCase> cases = {
      {"a named start list that does not exist starts empty",
       {{"930901.LOG", row}, {"930902.LOG", row}},
       {"--history=json", "*.LOG", "NONE.LST"},
       0,
       ""},
      {"one log: said on standard error",
       {{"930901.LOG", row}},
       {"--history=json"},
       0,
       "torvik: the history covers only one log: 930901.LOG\n"},
      {"a start list without a date line",
       {{"BAD.LST", "just text\r\n"}, {"930901.LOG", row}},
       {"--history=csv", "*.LOG", "BAD.LST"},
       1,
       "torvik: BAD.LST: Input past end of file line 2\n"},
      {"no log",
       {},
       {"--history=html", "*.LOG"},
       1,
       "torvik: \x8A\x59\x93\x96"},  // 該当, in Shift-JIS in the C locale
      {"a failure in the second log names it",
       {{"LOGS/930901.LOG", row}, {"LOGS/930902.LOG", too_long}, {"LOGS/930903.LOG", row}},
       {"--history=csv", "LOGS/9*.LOG"},
       255,
       "torvik: LOGS/930902.LOG: Out of string space at ReadLine\n"},
      {"a formula's stop in the first log names it",
       {{"KANKYOU.DTF", empty_stack}, {"930901.LOG", row}, {"930902.LOG", row}},
       {"--history=csv"},
       1,
       "torvik: 930901.LOG: error in the bounty formula of KANKYOU.DTF: an operator finds too few "
       "values on the stack\n"},
      {"too many words",
       {{"930901.LOG", row}},
       {"--history=csv", "*.LOG", "A.LST", "X"},
       2,
       "torvik: --history takes a log pattern or /A and one list file name at most\n"
       "Try 'torvik --help' for more information.\n"},
  };
  for (const EndCase& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir dir;
    for (const auto& [name, bytes] : c.files) dir.Write(name, bytes);
    const std::vector<std::string> before = dir.List();
    const BinaryResult result = RunIn(dir.path(), c.arguments);
    EXPECT_EQ(result.exit_status, c.status);
    if (c.standard_error.empty() || c.standard_error.ends_with("\n")) {
      EXPECT_EQ(result.standard_error, c.standard_error);
    } else {
      EXPECT_EQ(result.standard_error.substr(0, c.standard_error.size()), c.standard_error);
    }
    if (c.status == 0) {
      EXPECT_EQ(result.standard_output.substr(0, 12), "{\n  \"logs\": ");
    } else {
      EXPECT_EQ(result.standard_output, "");
    }
    EXPECT_EQ(dir.List(), before);
    for (const auto& [name, bytes] : c.files) EXPECT_EQ(dir.Read(name), bytes);
  }
}

// The CSV lines of a history, header left out, split into their fields (the names hold no comma).
std::vector<std::vector<std::string>> CsvRows(const std::string& csv) {
  std::vector<std::vector<std::string>> rows;
  std::istringstream lines(csv);
  std::string line;
  std::getline(lines, line);  // the header
  while (std::getline(lines, line)) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    std::vector<std::string> fields;
    std::istringstream cells(line);
    for (std::string cell; std::getline(cells, cell, ',');) fields.push_back(cell);
    rows.push_back(fields);
  }
  return rows;
}

TEST(HistoryTopTest, ShowsTheFullHistoryOfTheEntriesRankedHighestAtTheEnd) {
  TempDir dir;
  for (const char* name : {"930814.LOG", "930815.LOG", "930816.LOG", "KANKYOU.DTF"}) {
    dir.Write(name, testing::Example(name));
  }
  const BinaryResult full = RunIn(dir.path(), {"--history=csv", "*.LOG"});
  ASSERT_EQ(full.exit_status, 0) << full.standard_error;
  const std::vector<std::vector<std::string>> all = CsvRows(full.standard_output);
  const std::string last_log = all.back()[0];
  for (int top : {1, 2, 4}) {
    SCOPED_TRACE(top);
    // The pilots of ranks 1 to top after the last log, and every line of theirs, in every log.
    std::vector<std::string> kept;
    for (const auto& row : all) {
      if (row[0] == last_log && !row[1].empty() && std::stoi(row[1]) <= top) kept.push_back(row[3]);
    }
    ASSERT_EQ(kept.size(), static_cast<std::size_t>(top));
    std::vector<std::vector<std::string>> expected;
    for (const auto& row : all) {
      if (std::find(kept.begin(), kept.end(), row[3]) != kept.end()) expected.push_back(row);
    }
    const BinaryResult result =
        RunIn(dir.path(), {"--history=csv", "--top=" + std::to_string(top), "*.LOG"});
    EXPECT_EQ(result.exit_status, 0) << result.standard_error;
    EXPECT_EQ(CsvRows(result.standard_output), expected);
  }
  // Every series and chart: the JSON's entries and the page's legend hold the kept ones only.
  const BinaryResult json = RunIn(dir.path(), {"--history", "json", "--top", "2", "*.LOG"});
  int entries = 0;
  for (std::size_t at = 0; (at = json.standard_output.find("\"entry\": ", at)) != std::string::npos;
       ++at) {
    ++entries;
  }
  EXPECT_EQ(entries, 2) << json.standard_output;
  const BinaryResult html = RunIn(dir.path(), {"--history=html", "--top=2", "*.LOG"});
  EXPECT_NE(html.standard_output.find("上位2名"), std::string::npos);
}

}  // namespace
}  // namespace torvik
