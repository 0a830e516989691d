// The list's heading and its entries for the exports.
#include "export/exported_list.h"

#include "export/pilot_text.h"
#include "ranking/pilot_record.h"
#include "services/files.h"
#include "text/sjis.h"

namespace torvik {

namespace {

constexpr std::string_view kDateLineHead = "Ver.";

ListHeading ReadOpenHeading() {
  ListHeading heading;
  if (AtEnd(kListChannel)) return heading;
  for (;;) {
    const std::string line(ReadLine(kListChannel));
    if (line.starts_with(kDateLineHead)) {
      heading.date = TrimRight(std::string_view(line).substr(kDateLineHead.size()));
      return heading;
    }
    if (heading.title.empty()) heading.title = TrimRight(line);
  }
}

}  // namespace

ListHeading ReadListHeading(const std::string& name) {
  try {
    OpenInput(name, kListChannel);
    ListHeading heading = ReadOpenHeading();
    CloseFile(kListChannel);
    return heading;
  } catch (...) {
    CloseFile(kListChannel);
    throw;
  }
}

ExportedList ExportedListOf(const ListHeading& heading, const RankingTable& table) {
  ExportedList list;
  list.title = NameAsUtf8(heading.title);
  list.date = NameAsUtf8(heading.date);
  for (int k = 1; k <= table.Count(); ++k) {
    const PilotRecord& entry = table.Entry(k);
    if (IsDeadEntry(entry)) continue;
    ExportedPilot pilot;
    pilot.rank = static_cast<int>(list.pilots.size()) + 1;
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
