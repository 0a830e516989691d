// Merging one ranking row from a log into the table.
#ifndef TORVIK_RANKING_MERGE_H_
#define TORVIK_RANKING_MERGE_H_

#include <array>
#include <cstdint>
#include <span>
#include <string_view>

#include "formula/bounty_formula.h"
#include "ranking/pilot_record.h"
#include "ranking/ranking_row.h"
#include "ranking/ranking_table.h"

namespace torvik {

// Finds the row's pilot (or owner, when its pilot column is blank) in the table; replaces the
// first matching entry when the row is newer, showing the old and the new row on the console, or
// appends a new entry silently when nothing matches.
void MergeLogRow(RankingTable& table, std::string_view row, RowLayout layout);

// A ranking row made ready for the merge ahead of it, perhaps on another thread: its bytes and
// keys, and, where the row parses without a failure or a stop, its record. The merge
// does the rest, and whatever was not made ready, in its own order, as MergeLogRow does.
struct PreparedLogRow {
  RowLayout layout = RowLayout::kNone;
  uint8_t size = 0;
  std::array<char, 79> bytes;
  std::array<char, 14> owner;  // the keys as ParseRankingRow stores them
  std::array<char, 16> pilot;
  bool dead = false;
  bool by_owner = false;  // the pilot key is blank
  bool parsed = false;    // record holds the row's record
  uint64_t formula = 0;   // the formula generation it was made under
  PilotRecord record;

  std::string_view row() const { return std::string_view(bytes.data(), size); }
};

// Makes the row (of the given layout) ready for the merge: its bytes and keys. A text longer than
// a row of either layout fails with 5 "MergeLogRow".
void PrepareLogRow(std::string_view row, RowLayout layout, PreparedLogRow& prepared);
// Makes the records of prepared rows ready too, with `bounty`, their bounties worked out
// together; a row is left unparsed where it does not parse without a failure or a stop. Neither
// prints anything, nor touches what another thread uses, so they are safe on another thread.
void ParsePreparedRows(const QuietBounty& bounty, std::span<PreparedLogRow* const> rows);
// MergeLogRow for a prepared row; the record is used only when made under the formula as it
// stands.
void MergePreparedRow(RankingTable& table, const PreparedLogRow& prepared);

}  // namespace torvik

#endif  // TORVIK_RANKING_MERGE_H_
