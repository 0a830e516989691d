// SPDX-License-Identifier: MIT
// The list as JSON (RFC 8259), UTF-8.
#ifndef TORVIK_EXPORT_JSON_EXPORT_H_
#define TORVIK_EXPORT_JSON_EXPORT_H_

#include <string>

#include "export/exported_list.h"

namespace torvik {

// One object: "title", "date" (strings) and "pilots", an array of one object per pilot with
// "rank", "owner", "pilot", "knight", "F", "W", "D", "e", "G", "bounty" (the numbers as JSON
// numbers, e null where the list shows "--"). One pilot per line; the text ends with a line end.
std::string ListAsJson(const ExportedList& list);

// Appends `, "name": value` to a JSON object being written.
void AppendJsonNumber(std::string& json, const char* name, long long value);

// Appends `, "e": value`, null for a negative e (the list shows "--").
void AppendJsonE(std::string& json, int e);

}  // namespace torvik

#endif  // TORVIK_EXPORT_JSON_EXPORT_H_
