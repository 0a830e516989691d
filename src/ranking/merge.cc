// Merging one ranking row from a log into the table.
#include "ranking/merge.h"

#include <array>
#include <cstdint>
#include <span>
#include <vector>

#include "formula/bounty_formula.h"
#include "ranking/ranking_list.h"
#include "services/console.h"
#include "text/number_text.h"
#include "text/sjis.h"

namespace torvik {

namespace {

// 死 in the rank column marks a dead row.
constexpr std::string_view kDeadMarker = "\x8E\x80";

// The row's keys as ParseRankingRow would store them, and its dead flag. The keys of a 76-byte
// row are its columns as they stand; those of a 79-byte row are fitted into `fitted`.
struct RowKeys {
  std::string_view owner;
  std::string_view pilot;
  bool dead = false;
  std::array<char, 14 + 16> fitted;
};

void KeysOf(std::string_view row, RowLayout layout, RowKeys& keys) {
  if (layout == RowLayout::k79) {
    const std::span fitted(keys.fitted);
    StoreFitted(MidBytesView(row, 6, 16), fitted.first<14>());
    StoreFitted(MidBytesView(row, 23, 18), fitted.subspan<14>());
    keys.owner = std::string_view(keys.fitted.data(), 14);
    keys.pilot = std::string_view(keys.fitted.data() + 14, 16);
  } else {
    keys.owner = MidBytesView(row, 6, 14);
    keys.pilot = MidBytesView(row, 21, 16);
  }
  keys.dead = row.size() >= 3 && row[1] == kDeadMarker[0] && row[2] == kDeadMarker[1];
}

// The first entry matching by pilot, or by owner when the pilot key is blank; 0 if none.
int FirstMatch(const RankingTable& table, const RowKeys& keys, bool by_owner) {
  return by_owner ? table.FindFirstByOwner(keys.owner) : table.FindFirstByPilot(keys.pilot);
}

int16_t NewF(std::string_view row, RowLayout layout) {
  const bool wide = layout == RowLayout::k79;
  return RowNumber16(row, wide ? 61 : 55, wide ? 2 : 3);
}

int32_t NewG(std::string_view row, RowLayout layout) {
  const bool wide = layout == RowLayout::k79;
  return RowNumber32(row, wide ? 69 : 66, 5);
}

bool IsNewer(const PilotRecord& entry, int16_t new_f, int32_t new_g, bool dead, bool by_owner) {
  return entry.F < new_f || dead || (new_f == 0 && by_owner) ||
         (entry.F == new_f && entry.G != new_g);
}

// The rows last shown, by entry number. Replacing an entry shows its row as it was, which is
// mostly the row shown as new when it was replaced before; a kept row stands only for the very
// record, under the very formula, that it was built from.
struct ShownRow {
  PilotRecord record;
  uint64_t formula = 0;
  bool held = false;
  RankingRowText text;
};

std::string_view ShownRowOf(const PilotRecord& record, int k) {
  static std::vector<ShownRow> rows(RankingTable::kCapacity + 1);
  ShownRow& shown = rows[static_cast<std::size_t>(k)];
  const uint64_t formula = BountyFormulaGeneration();
  const bool same_formula = shown.held && shown.formula == formula;
  if (same_formula && shown.record == record) {
    return std::string_view(shown.text.data(), shown.text.size());
  }
  // A replacement mostly changes some numbers only: the rest of the row is kept then.
  const bool same_names = same_formula && SameField(shown.record.owner, record.owner) &&
                          SameField(shown.record.pilot, record.pilot) &&
                          SameField(shown.record.knight, record.knight);
  shown.held = false;  // until the row is whole
  if (same_names) {
    FormatRankingRowChangesInto(shown.record, record, shown.text);
  } else {
    FormatRankingRowInto(record, shown.text);
  }
  shown.record = record;
  shown.formula = formula;
  shown.held = true;
  return std::string_view(shown.text.data(), shown.text.size());
}

// Overwrites the progress line with the old row, then shows the new one below it.
void ReplaceShown(RankingTable& table, int k, std::string_view row, RowLayout layout, bool dead) {
  MoveCursor(CursorRow(), 1);
  PrintText(ShownRowOf(table.Entry(k), k), kLineEnd);
  table.Replace(k, ParseRankingRow(row, layout, dead));
  PrintText(ShownRowOf(table.Entry(k), k), kLineEnd);
}

}  // namespace

void MergeLogRow(RankingTable& table, std::string_view row, RowLayout layout) {
  RowKeys keys;
  KeysOf(row, layout, keys);
  const bool by_owner = IsBlank(keys.pilot);
  const int k = FirstMatch(table, keys, by_owner);
  if (k == 0) {
    table.Append(ParseRankingRow(row, layout, keys.dead), "MergeLogRow");
    return;
  }
  const int16_t new_f = NewF(row, layout);
  const int32_t new_g = NewG(row, layout);
  if (IsNewer(table.Entry(k), new_f, new_g, keys.dead, by_owner)) {
    ReplaceShown(table, k, row, layout, keys.dead);
  }
}

}  // namespace torvik
