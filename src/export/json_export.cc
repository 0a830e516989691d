// SPDX-License-Identifier: MIT
// The JSON export.
#include "export/json_export.h"

#include "export/escape.h"

namespace torvik {

namespace {

// The three names are indexes into `names`, used unchecked, so `p` must come from the same list as
// `names`.
void AddPilot(std::string& json, const std::vector<std::string>& names, const ExportedPilot& p) {
  // The rank opens the object by hand because AppendJsonNumber starts with a comma, which needs a
  // member before it.
  json += "{\"rank\": " + std::to_string(p.rank);
  json += ", \"owner\": " + JsonString(names[p.owner]);
  json += ", \"pilot\": " + JsonString(names[p.pilot]);
  json += ", \"knight\": " + JsonString(names[p.knight]);
  AppendJsonNumber(json, "F", p.F);
  AppendJsonNumber(json, "W", p.W);
  AppendJsonNumber(json, "D", p.D);
  AppendJsonE(json, p.e);
  AppendJsonNumber(json, "G", p.G);
  AppendJsonNumber(json, "bounty", p.bounty);
  json += '}';
}

}  // namespace

// The name goes out unescaped, so it must hold nothing that JsonString would have to change.
void AppendJsonNumber(std::string& json, const char* name, long long value) {
  json += ", \"";
  json += name;
  json += "\": ";
  json += std::to_string(value);
}

// Zero is still a number here: 0 gives `"e": 0`, -1 gives `"e": null`.
void AppendJsonE(std::string& json, int e) {
  json += ", \"e\": ";
  json += e < 0 ? "null" : std::to_string(e);
}

std::string ListAsJson(const ExportedList& list) {
  std::string json = "{\n  \"title\": " + JsonString(list.title) + ",\n";
  json += "  \"date\": " + JsonString(list.date) + ",\n";
  json += "  \"pilots\": [";
  for (size_t i = 0; i < list.pilots.size(); ++i) {
    // The separator goes before each pilot, so no comma trails the last one.
    json += i == 0 ? "\n    " : ",\n    ";
    AddPilot(json, list.names, list.pilots[i]);
  }
  // An empty list closes on the same line, as `"pilots": []`.
  json += list.pilots.empty() ? "]\n}\n" : "\n  ]\n}\n";
  return json;
}

}  // namespace torvik
