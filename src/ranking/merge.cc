// Merging one ranking row from a log into the table.
#include "ranking/merge.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>
#include <optional>
#include <span>
#include <vector>

#include "formula/bounty_formula.h"
#include "ranking/ranking_list.h"
#include "services/console.h"
#include "failure/failure.h"
#include "text/number_text.h"
#include "text/sjis.h"

namespace torvik {

namespace {

// 死 in the rank column marks a dead row.
constexpr std::string_view kDeadMarker = "\x8E\x80";

// The row's keys as ParseRankingRow would store them, and its dead flag. The keys of a 79-byte
// row are fitted into their widths.
void KeysOf(std::string_view row, RowLayout layout, PreparedLogRow& prepared) {
  if (layout == RowLayout::k79) {
    StoreFitted(MidBytesView(row, 6, 16), std::span(prepared.owner));
    StoreFitted(MidBytesView(row, 23, 18), std::span(prepared.pilot));
  } else {
    StoreFixedField(MidBytesView(row, 6, 14), std::span(prepared.owner));
    StoreFixedField(MidBytesView(row, 21, 16), std::span(prepared.pilot));
  }
  prepared.dead = row.size() >= 3 && row[1] == kDeadMarker[0] && row[2] == kDeadMarker[1];
  prepared.by_owner = IsBlank(FieldText(prepared.pilot));
}

// The first entry matching by pilot, or by owner when the pilot key is blank; 0 if none.
int FirstMatch(const RankingTable& table, const PreparedLogRow& prepared) {
  return prepared.by_owner ? table.FindFirstByOwner(FieldText(prepared.owner))
                           : table.FindFirstByPilot(FieldText(prepared.pilot));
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

ShownRow& KeptRow(int k) {
  static std::vector<ShownRow> rows(RankingTable::kCapacity + 1);
  return rows[static_cast<std::size_t>(k)];
}

// The row of entry k's record; `bounty`, when given, is the record's bounty under the formula.
std::string_view ShownRowOf(const PilotRecord& record, int k,
                            std::optional<int16_t> bounty = std::nullopt) {
  ShownRow& shown = KeptRow(k);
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
  if (!bounty) {
    bounty = EvaluateBounty(record.G, record.F, record.W, record.D, record.a, record.d, record.e);
  }
  if (same_names) {
    FormatRankingRowChangesInto(shown.record, record, *bounty, shown.text);
  } else {
    FormatRankingRowInto(record, *bounty, shown.text);
  }
  shown.record = record;
  shown.formula = formula;
  shown.held = true;
  return std::string_view(shown.text.data(), shown.text.size());
}

// Overwrites the progress line with the old row, then shows the new one below it.
void ReplaceShown(RankingTable& table, int k, const PreparedLogRow& prepared, bool ready) {
  MoveCursor(CursorRow(), 1);
  PrintText(ShownRowOf(table.Entry(k), k), kLineEnd);
  if (ready) {
    table.Replace(k, prepared.record);
    PrintText(ShownRowOf(table.Entry(k), k, prepared.record.bounty), kLineEnd);
    return;
  }
  const RowKeys keys{prepared.owner, prepared.pilot};
  table.Replace(k, ParseRankingRow(prepared.row(), prepared.layout, prepared.dead, &keys));
  PrintText(ShownRowOf(table.Entry(k), k), kLineEnd);
}

}  // namespace

void PrepareLogRow(std::string_view row, RowLayout layout, PreparedLogRow& prepared) {
  if (row.size() > prepared.bytes.size()) Fail(kIllegalFunctionCall, "MergeLogRow");
  prepared.layout = layout;
  prepared.size = static_cast<uint8_t>(row.size());
  std::memcpy(prepared.bytes.data(), row.data(), row.size());
  KeysOf(row, layout, prepared);
  prepared.parsed = false;
}

void ParsePreparedRows(const QuietBounty& bounty, std::span<PreparedLogRow* const> rows) {
  constexpr std::size_t kAtOnce = 64;
  std::array<PreparedLogRow*, kAtOnce> parsed;
  std::array<BountyValues, kAtOnce> values;
  std::array<std::optional<int16_t>, kAtOnce> bounties;
  for (std::size_t from = 0; from < rows.size(); from += kAtOnce) {
    std::size_t count = 0;
    for (PreparedLogRow* prepared : rows.subspan(from, std::min(kAtOnce, rows.size() - from))) {
      prepared->parsed = false;
      const RowKeys keys{prepared->owner, prepared->pilot};
      PilotRecord& record = prepared->record;
      try {
        if (!ParseRankingColumnsQuietly(prepared->row(), prepared->layout, prepared->dead,
                                        record, &keys)) {
          continue;
        }
      } catch (...) {
        continue;  // the merge parses the row itself, and meets whatever this was in its place
      }
      values[count] = {record.G, record.F, record.W, record.D, record.a, record.d, record.e};
      parsed[count++] = prepared;
    }
    bounty.EvaluateMany(std::span(values).first(count), std::span(bounties).first(count));
    for (std::size_t i = 0; i < count; ++i) {
      if (!bounties[i]) continue;
      parsed[i]->record.bounty = *bounties[i];
      parsed[i]->formula = bounty.generation();
      parsed[i]->parsed = true;
    }
  }
}

void MergePreparedRow(RankingTable& table, const PreparedLogRow& prepared) {
  const int k = FirstMatch(table, prepared);
  const bool ready = prepared.parsed && prepared.formula == BountyFormulaGeneration();
  const std::string_view row = prepared.row();
  if (k == 0) {
    const RowKeys keys{prepared.owner, prepared.pilot};
    table.Append(ready ? prepared.record
                       : ParseRankingRow(row, prepared.layout, prepared.dead, &keys),
                 "MergeLogRow");
    return;
  }
  // The record's F and G are the very columns the merge compares.
  const int16_t new_f = ready ? prepared.record.F : NewF(row, prepared.layout);
  const int32_t new_g = ready ? prepared.record.G : NewG(row, prepared.layout);
  if (!IsNewer(table.Entry(k), new_f, new_g, prepared.dead, prepared.by_owner)) return;
  ReplaceShown(table, k, prepared, ready);
}

void MergeLogRow(RankingTable& table, std::string_view row, RowLayout layout) {
  PreparedLogRow prepared;
  PrepareLogRow(row, layout, prepared);
  MergePreparedRow(table, prepared);
}

}  // namespace torvik
