// The JSON export.
#include "export/json_export.h"

#include "export/escape.h"

namespace torvik {

namespace {

void AddNumber(std::string& json, const char* name, long long value) {
  json += ", \"";
  json += name;
  json += "\": ";
  json += std::to_string(value);
}

void AddPilot(std::string& json, const ExportedPilot& p) {
  json += "{\"rank\": " + std::to_string(p.rank);
  json += ", \"owner\": " + JsonString(p.owner);
  json += ", \"pilot\": " + JsonString(p.pilot);
  json += ", \"knight\": " + JsonString(p.knight);
  AddNumber(json, "F", p.F);
  AddNumber(json, "W", p.W);
  AddNumber(json, "D", p.D);
  AddNumber(json, "e", p.e);
  AddNumber(json, "G", p.G);
  AddNumber(json, "bounty", p.bounty);
  json += '}';
}

}  // namespace

std::string ListAsJson(const ExportedList& list) {
  std::string json = "{\n  \"title\": " + JsonString(list.title) + ",\n";
  json += "  \"date\": " + JsonString(list.date) + ",\n";
  json += "  \"pilots\": [";
  for (size_t i = 0; i < list.pilots.size(); ++i) {
    json += i == 0 ? "\n    " : ",\n    ";
    AddPilot(json, list.pilots[i]);
  }
  json += list.pilots.empty() ? "]\n}\n" : "\n  ]\n}\n";
  return json;
}

}  // namespace torvik
