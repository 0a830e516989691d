// SPDX-License-Identifier: MIT
// The pilot record.
#include "ranking/pilot_record.h"

#include "text/sjis.h"

namespace torvik {

bool IsDeadEntry(const PilotRecord& record) { return IsBlank(FieldText(record.pilot)); }

}  // namespace torvik
