// SPDX-License-Identifier: MIT
// The ranking list file: reading it into the table, formatting a row, writing the list anew.
#ifndef TORVIK_RANKING_RANKING_LIST_H_
#define TORVIK_RANKING_RANKING_LIST_H_

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "failure/failure.h"
#include "ranking/pilot_record.h"
#include "ranking/ranking_table.h"

namespace torvik {

// ランキング元データの異常です: the message of a list that cannot be used.
inline constexpr std::string_view kListDataFault =
    "\x83\x89\x83\x93\x83L\x83\x93\x83O\x8C\xB3\x83" "f\x81[\x83^\x82\xCC\x88\xD9\x8F\xED\x82\xC5"
    "\x82\xB7";

// The list's separator and header lines.
inline constexpr std::string_view kListSeparator =
    "+---+--------------+----------------+----------------+----------+-----+----+";

// What the list file says besides its rows.
struct ListHeading {
  std::string title;      // the first line before the date line that is not blank, trimmed
  std::string date_text;  // the date line after "Ver.", trimmed ("1993-08-15")
  int32_t list_date = 0;  // the date line's digits read as a number (930815)
};

// Reads the list file into the (empty) table on channel 2 and gives its heading ("trimmed": without
// trailing blanks, TrimRight). An empty file gives an empty table and an empty heading, list date
// 0. Run-time failures are raised with line() set to the line of the file at which they happened
// (for an end of file met while skipping, the number of lines + 1); the channel is closed in every
// case. A row line of another length than 76 or 79 bytes ends the run with the beep and
// "ランキング元データの異常です".
ListHeading ReadRankingList(const std::string& name, RankingTable& table);

// Whether a failure of ReadRankingList says that the list does not exist yet (no file, or no
// directory): a first run's list, which counts as an empty table with list date 0.
bool IsMissingList(const RunFailure& failure);

// The 76-byte row of the record: the rank column "死 " for a dead entry, else three spaces; the
// bounty as the record holds it.
inline constexpr std::size_t kRankingRowBytes = 76;
using RankingRowBytes = std::array<char, kRankingRowBytes>;
RankingRowBytes FormatRankingRow(const PilotRecord& record);

// Clears the screen and writes the list anew (atomically, through OpenOutput), echoing every
// line on the console. The date is the newest log date in automatic mode, else the system date.
// A dry run shows the same lines and opens, creates and writes no file: the list stays untouched.
void WriteRankingList(const std::string& name, const RankingTable& table, bool automatic,
                      int32_t newest_log_date, bool dry_run = false);

}  // namespace torvik

#endif  // TORVIK_RANKING_RANKING_LIST_H_
