// SPDX-License-Identifier: MIT
// The pilot history as JSON.
#include "export/history_json.h"

#include <string>
#include <vector>

#include "export/escape.h"
#include "export/json_export.h"

namespace torvik {

namespace {

// Writes the labels as one piece, then each pilot as a piece of its own, so only one pilot's
// series is held as text at a time. The labels are turned into JSON strings once and passed down
// through AddPilot to AddPoint, which appends them as they are, quotes included.
void AddPoint(std::string& json, const std::string& label, const ExportedPilot& p) {
  json += "{\"log\": ";
  json += label;
  json += ", \"rank\": ";
  json += p.rank > 0 ? std::to_string(p.rank) : "null";
  AppendJsonNumber(json, "bounty", p.bounty);
  AppendJsonNumber(json, "F", p.F);
  AppendJsonNumber(json, "W", p.W);
  AppendJsonNumber(json, "D", p.D);
  AppendJsonE(json, p.e);
  AppendJsonNumber(json, "G", p.G);
  json += '}';
}

void AddPilot(std::string& json, const PilotHistory& history, int k,
              const std::vector<std::string>& labels) {
  const int last = history.LogCount();
  // The names come from the last log, while the series below starts at the entry's first log.
  const ExportedPilot now = history.Point(last, k);
  const std::vector<std::string>& names = history.Names();
  json += "{\"entry\": " + std::to_string(k);
  json += ", \"owner\": " + JsonString(names[now.owner]);
  json += ", \"pilot\": " + JsonString(names[now.pilot]);
  json += ", \"knight\": " + JsonString(names[now.knight]);
  json += ",\n     \"series\": [";
  for (int i = history.FirstLog(k); i <= last; ++i) {
    // The comma goes before each point but the first, so none trails after the last.
    json += i == history.FirstLog(k) ? "\n      " : ",\n      ";
    AddPoint(json, labels[static_cast<std::size_t>(i - 1)], history.Point(i, k));
  }
  json += "]}";
}

}  // namespace

void WriteHistoryJson(const PilotHistory& history, const TextSink& sink) {
  std::vector<std::string> labels;
  std::string json = "{\n  \"logs\": [";
  for (int i = 1; i <= history.LogCount(); ++i) {
    labels.push_back(JsonString(history.Label(i)));
    json += i == 1 ? "" : ", ";
    json += labels.back();
  }
  json += "],\n  \"pilots\": [";
  sink(json);
  // Log 0 does not exist and StandingOrder would index before the first row, so a history without
  // logs gets an empty order.
  const std::vector<int> order =
      history.LogCount() > 0 ? history.StandingOrder(history.LogCount()) : std::vector<int>{};
  for (std::size_t n = 0; n < order.size(); ++n) {
    // Assigned, not appended: the text before it has already gone to the sink.
    json = n == 0 ? "\n    " : ",\n    ";
    AddPilot(json, history, order[n], labels);
    sink(json);
  }
  // With no pilots the array closes right behind its opening bracket, giving "pilots": [].
  sink(order.empty() ? "]\n}\n" : "\n  ]\n}\n");
}

}  // namespace torvik
