// SPDX-License-Identifier: MIT
// Large, realistic sets of battle logs for the benchmarks: date-named Shift-JIS logs (930101.LOG,
// 930102.LOG, ...) with CR LF line ends, battle narration between ranking tables of both row
// layouts, for a roster of a few hundred pilots whose records grow from day to day; and decades
// of daily logs (900101.LOG to 991231.LOG), the long seasons a history tells.
#ifndef TORVIK_BENCH_LOG_GENERATOR_H_
#define TORVIK_BENCH_LOG_GENERATOR_H_

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace torvik::bench {

// realistic: most rows repeat a pilot's record unchanged, some show a newer one.
// stress: nearly every row shows a newer record (F or G changed), so nearly every row replaces.
// decade-numbers: ten years of daily logs, one table a day showing every pilot of a fixed roster
// with a newer record; only the numbers change.
// decade-owners: the same decade, and every pilot has another owner every day, drawn from the
// season's own names (its owners' and pilots' names).
enum class LogKind { kRealistic, kStress, kDecadeNumbers, kDecadeOwners };

// "realistic", "stress", "decade-numbers" or "decade-owners"; anything else gives nothing.
std::optional<LogKind> ParseLogKind(std::string_view word);

struct LogSetOptions {
  LogKind kind = LogKind::kRealistic;
  int64_t total_bytes = 0;  // the set ends with the first day that reaches this size
  uint64_t seed = 1;
};

// One pilot's record as a log row shows it.
struct PilotState {
  std::string owner;   // at most 14 bytes
  std::string pilot;   // at most 16 bytes
  std::string knight;  // at most 16 bytes
  int F = 0;           // 0-98
  int W = 0;           // 0-F
  int D = 0;           // 0-35 (a letter from 10 on in the 79-byte row)
  int e = -1;          // -1 (shown "--") or 0-99
  int32_t G = 0;       // 0-99999
};

struct LogSetSummary {
  int files = 0;
  std::string first_name;  // 930101.LOG
  std::string last_name;
  int64_t bytes = 0;
  int64_t lines = 0;
  int64_t rows76 = 0;
  int64_t rows79 = 0;
  int64_t dead_rows = 0;  // included in the two row counts
  int pilots = 0;         // distinct pilot names over the whole set
  // The living pilots that some row has shown, each with the record of the last row that showed
  // it: what the ranking list holds after an update run over the whole set without a list.
  std::vector<PilotState> listed;
};

// Writes the log set into the directory (created when missing; it must hold no .LOG file yet),
// one log per consecutive day from 1 January 1993, at least one log, at most one per day up to
// 31 December 1999 (later days would leave the names "9*.LOG"); a decade has one log for each
// day from 1 January 1990 to 31 December 1999, its days as large as the size asks. The same
// options always give the same bytes. The rows keep every number inside its column and every
// bounty of the default formula inside 16 bits, and the pilots ever named stay well under the
// table's 1023 entries. Throws std::runtime_error when the directory or a file cannot be written.
LogSetSummary WriteLogSet(const std::filesystem::path& directory, const LogSetOptions& options);

enum class RowWidth { k76, k79 };

// The log row of the record: names left-aligned and filled with spaces, numbers right-aligned,
// the bounty column holding the default formula's value. `rank` is the rank column, 3 bytes
// ("死 " marks a dead row).
std::string FormatLogRow(const PilotState& state, RowWidth width, std::string_view rank);

// The rank column of a log row: a blank and a full-width digit for 1-9, else right-aligned.
std::string RankColumn(int rank);

// `count` distinct katakana names of 2 to `max_chars` characters (two bytes each), in a fixed
// order for the seed.
std::vector<std::string> KatakanaNames(int count, int max_chars, uint64_t seed);

}  // namespace torvik::bench

#endif  // TORVIK_BENCH_LOG_GENERATOR_H_
