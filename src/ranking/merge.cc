// SPDX-License-Identifier: MIT
// Merging one ranking row from a log into the table.
#include "ranking/merge.h"

#include <array>
#include <cstdint>

#include "ranking/pilot_record.h"
#include "ranking/ranking_list.h"
#include "services/console.h"
#include "text/number_text.h"
#include "text/sjis.h"

namespace torvik {

namespace {

// 死 in the rank column marks a dead row.
constexpr std::string_view kDeadMarker = "\x8E\x80";

// The row's values that the merge looks at before it touches an entry. The keys are what
// ParseRankingRow would store in owner and pilot: the columns of a 76-byte row as they stand,
// those of a 79-byte row fitted into the fields' widths.
struct LogRowKeys {
  std::array<char, 14> owner;
  std::array<char, 16> pilot;
  bool dead = false;
};

LogRowKeys KeysOf(std::string_view row, RowLayout layout) {
  LogRowKeys keys;
  if (layout == RowLayout::k79) {
    FitColumns(MidBytes(row, 6, 16), keys.owner);
    FitColumns(MidBytes(row, 23, 18), keys.pilot);
  } else {
    StoreFixedField(MidBytes(row, 6, 14), keys.owner);
    StoreFixedField(MidBytes(row, 21, 16), keys.pilot);
  }
  keys.dead = MidBytes(row, 2, 2) == kDeadMarker;
  return keys;
}

int16_t NewF(std::string_view row, RowLayout layout) {
  const bool wide = layout == RowLayout::k79;
  return RoundToInt16(TextToNumber(MidBytes(row, wide ? 61 : 55, wide ? 2 : 3)));
}

int32_t NewG(std::string_view row, RowLayout layout) {
  const bool wide = layout == RowLayout::k79;
  return RoundToInt32(TextToNumber(MidBytes(row, wide ? 69 : 66, 5)));
}

// Whether the row replaces the entry it matched.
bool IsNewer(const PilotRecord& entry, int16_t new_f, int32_t new_g, bool dead, bool by_owner) {
  return entry.F < new_f || dead || (new_f == 0 && by_owner) ||
         (entry.F == new_f && entry.G != new_g);
}

}  // namespace

void MergeLogRow(RankingTable& table, std::string_view row, RowLayout layout, bool show) {
  const LogRowKeys keys = KeysOf(row, layout);
  const bool by_owner = IsBlank(FieldText(keys.pilot));
  const int k = by_owner ? table.FindFirstByOwner(FieldText(keys.owner))
                         : table.FindFirstByPilot(FieldText(keys.pilot));
  if (k == 0) {
    table.Append(ParseRankingRow(row, layout, keys.dead), "MergeLogRow");
    return;
  }
  if (!IsNewer(table.Entry(k), NewF(row, layout), NewG(row, layout), keys.dead, by_owner)) return;
  if (!show) {
    table.Replace(k, ParseRankingRow(row, layout, keys.dead));
    return;
  }
  // The old row overwrites the progress line; the new one follows on the next line.
  MoveCursor(CursorRow(), 1);
  PrintText(FieldText(FormatRankingRow(table.Entry(k))), kLineEnd);
  table.Replace(k, ParseRankingRow(row, layout, keys.dead));
  PrintText(FieldText(FormatRankingRow(table.Entry(k))), kLineEnd);
}

}  // namespace torvik
