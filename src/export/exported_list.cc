// The list's heading and its entries for the exports.
#include "export/exported_list.h"

#include "export/pilot_text.h"
#include "ranking/pilot_record.h"
#include "ranking/rank_counter.h"

namespace torvik {

ExportedList ExportedListOf(const ListHeading& heading, const RankingTable& table) {
  ExportedList list;
  list.title = NameAsUtf8(heading.title);
  list.date = NameAsUtf8(heading.date_text);
  RankCounter ranks;
  for (int k = 1; k <= table.Count(); ++k) {
    const PilotRecord& entry = table.Entry(k);
    const int rank = ranks.Next(entry);
    if (rank == 0) continue;
    ExportedPilot pilot;
    pilot.rank = rank;
    pilot.owner = NameAsUtf8(FieldText(entry.owner));
    pilot.pilot = NameAsUtf8(FieldText(entry.pilot));
    pilot.knight = NameAsUtf8(FieldText(entry.knight));
    pilot.F = entry.F;
    pilot.W = entry.W;
    pilot.D = entry.D;
    pilot.e = entry.e < 0 ? -1 : entry.e;  // the list shows every negative e as "--"
    pilot.G = entry.G;
    pilot.bounty = entry.bounty;
    list.pilots.push_back(std::move(pilot));
  }
  return list;
}

}  // namespace torvik
