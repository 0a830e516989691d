// SPDX-License-Identifier: MIT
// The pilot history as JSON.
#ifndef TORVIK_EXPORT_HISTORY_JSON_H_
#define TORVIK_EXPORT_HISTORY_JSON_H_

#include "export/history.h"

namespace torvik {

// One object, UTF-8: "logs", the labels in order, and "pilots", one object per entry in the
// order of the ranks after the last log (the dead after them): "entry" (its number, which tells
// two entries of the same names apart), "owner", "pilot" and "knight" as last seen, and "series",
// one object per log from the one it appears at on: "log" (the label), "rank" (null for a dead
// entry), "bounty", "F", "W", "D", "e" (null where the list shows "--") and "G". Texts are
// escaped as the export escapes them. One piece per pilot goes to the sink.
void WriteHistoryJson(const PilotHistory& history, const TextSink& sink);

}  // namespace torvik

#endif  // TORVIK_EXPORT_HISTORY_JSON_H_
