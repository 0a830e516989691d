// SPDX-License-Identifier: MIT
// The two ranking row layouts: recognising a line as a row, and turning a row into a record.
#ifndef TORVIK_RANKING_RANKING_ROW_H_
#define TORVIK_RANKING_RANKING_ROW_H_

#include <string_view>

#include "ranking/pilot_record.h"

namespace torvik {

enum class RowLayout { kNone, k76, k79 };

// The layout of a log line: a 76-byte row, a 79-byte row, or no row (the header line included).
RowLayout ClassifyRankingRow(std::string_view line);

// The record made of a row of the given layout (not tested again); a dead row gets a blank pilot.
// Works out a, d and the bounty (EvaluateBounty). A number too large for its field fails with 6;
// a faulty formula fails or stops the run as EvaluateBounty does.
PilotRecord ParseRankingRow(std::string_view row, RowLayout layout, bool dead);

}  // namespace torvik

#endif  // TORVIK_RANKING_RANKING_ROW_H_
