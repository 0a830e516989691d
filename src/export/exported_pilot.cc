// SPDX-License-Identifier: MIT
// A pilot's view for the exports.
#include "export/exported_pilot.h"

namespace torvik {

ExportedPilot ExportedPilotOf(const PilotRecord& record, int rank, PilotNames& names) {
  ExportedPilot pilot;
  pilot.rank = rank;
  pilot.owner = names.Number(FieldText(record.owner));
  pilot.pilot = names.Number(FieldText(record.pilot));
  pilot.knight = names.Number(FieldText(record.knight));
  pilot.F = record.F;
  pilot.W = record.W;
  pilot.D = record.D;
  pilot.e = record.e < 0 ? -1 : record.e;  // the list shows every negative e as "--"
  pilot.G = record.G;
  pilot.bounty = record.bounty;
  return pilot;
}

}  // namespace torvik
