// The two ranking row layouts: recognising a line as a row, and turning a row into a record.
#ifndef TORVIK_RANKING_RANKING_ROW_H_
#define TORVIK_RANKING_RANKING_ROW_H_

#include <array>
#include <cstdint>
#include <string_view>

#include "ranking/pilot_record.h"

namespace torvik {

enum class RowLayout { kNone, k76, k79 };

// The layout of a log line: a 76-byte row, a 79-byte row, or no row (the header line included).
RowLayout ClassifyRankingRow(std::string_view line);

// A row's owner and pilot fields as ParseRankingRow stores them, when they are known already.
struct RowKeys {
  const std::array<char, 14>& owner;
  const std::array<char, 16>& pilot;
};

// The record made of a row of the given layout (not tested again); a dead row gets a blank pilot.
// Works out a, d and the bounty (EvaluateBounty). With `keys`, the owner and pilot are taken from
// them rather than from the row.
PilotRecord ParseRankingRow(std::string_view row, RowLayout layout, bool dead,
                            const RowKeys* keys = nullptr);
// ParseRankingRow up to the bounty, with nothing printed or raised: every field of the record
// but the bounty (left 0), false where ParseRankingRow would raise a failure before it comes to
// the bounty. Safe on another thread.
bool ParseRankingColumnsQuietly(std::string_view row, RowLayout layout, bool dead,
                                PilotRecord& record, const RowKeys* keys = nullptr);

// Bytes start..start+count-1 of a row read with TextToNumber and converted with RoundToInt16 or
// RoundToInt32, failures included. The usual column, blanks then digits, is read directly.
int16_t RowNumber16(std::string_view row, int start, int count);
int32_t RowNumber32(std::string_view row, int start, int count);

}  // namespace torvik

#endif  // TORVIK_RANKING_RANKING_ROW_H_
