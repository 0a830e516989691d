// The pilot history of a scan.
#include "export/history.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <map>
#include <utility>

#include "logs/log_selection.h"
#include "ranking/ordering.h"
#include "text/sjis.h"

namespace torvik {

namespace {

constexpr int kDateDigits = 6;
constexpr int32_t kLastDate = 991231;

bool IsLeapYear(int year) { return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0; }

int DaysInMonth(int year, int month) {
  static constexpr int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  return month == 2 && IsLeapYear(year) ? 29 : kDays[month - 1];
}

// "1993-08-15" for 930815; "" when the number is no date YYMMDD.
std::string DateLabel(int32_t number) {
  if (number < 1 || number > kLastDate) return "";
  const int year = 1900 + number / 10000;
  const int month = number / 100 % 100;
  const int day = number % 100;
  if (month < 1 || month > 12 || day < 1 || day > DaysInMonth(year, month)) return "";
  char text[kDateDigits + 5];
  std::snprintf(text, sizeof text, "%04d-%02d-%02d", year, month, day);
  return text;
}

}  // namespace

std::vector<std::string> LogLabels(const std::vector<std::string>& names) {
  std::vector<std::string> dates;
  std::map<std::string, int> uses;
  for (const std::string& name : names) {
    dates.push_back(DateLabel(LogNameNumber(name)));
    if (!dates.back().empty()) ++uses[dates.back()];
  }
  std::vector<std::string> labels;
  for (std::size_t i = 0; i < names.size(); ++i) {
    const bool own_date = !dates[i].empty() && uses[dates[i]] == 1;
    labels.push_back(own_date ? dates[i] : std::string(TrimRight(names[i])));
  }
  return labels;
}

void PilotHistory::TakeSnapshot(const RankingTable& table, std::string label) {
  labels_.push_back(std::move(label));
  const int32_t log = LogCount();
  for (int k = 1; k <= table.Count(); ++k) {
    const PilotRecord& record = table.Entry(k);
    const auto at = static_cast<std::size_t>(k - 1);
    if (at == entries_.size()) {
      entries_.push_back({log, std::string(FieldText(record.pilot)), {}});
      last_.push_back(record);
      readers_.emplace_back();
    } else if (record == last_[at]) {
      continue;
    } else {
      last_[at] = record;
    }
    entries_[at].values.Append(
        log, {NamesIndex(record), record.G, record.F, record.W, record.D, record.e, record.bounty});
  }
  ranks_.push_back(Ranks(table));
}

HistoryPoint PilotHistory::Point(int i, int k) const {
  const auto at = static_cast<std::size_t>(k - 1);
  const EntryHistory& entry = entries_[at];
  const EntryValues& values = readers_[at].At(entry.values, i);
  const Names& names = names_[static_cast<std::size_t>(values.names)];
  HistoryPoint point;
  point.rank = ranks_[static_cast<std::size_t>(i - 1)][at];
  point.owner = std::string_view(names.data(), 14);
  point.pilot = entry.pilot;
  point.knight = std::string_view(names.data() + 30, 16);
  point.F = values.F;
  point.W = values.W;
  point.D = values.D;
  point.e = values.e;
  point.G = values.G;
  point.bounty = values.bounty;
  return point;
}

std::vector<int> PilotHistory::StandingOrder(int i) const {
  const std::vector<uint16_t>& ranks = ranks_[static_cast<std::size_t>(i - 1)];
  std::vector<int> ranked(ranks.size(), 0);
  std::vector<int> dead;
  std::size_t living = 0;
  for (std::size_t k = 0; k < ranks.size(); ++k) {
    if (ranks[k] == 0) {
      dead.push_back(static_cast<int>(k + 1));
    } else {
      ranked[ranks[k] - 1u] = static_cast<int>(k + 1);
      ++living;
    }
  }
  ranked.resize(living);
  ranked.insert(ranked.end(), dead.begin(), dead.end());
  return ranked;
}

int32_t PilotHistory::NamesIndex(const PilotRecord& record) {
  Names names;
  std::memcpy(names.data(), record.owner.data(), 14);
  std::memcpy(names.data() + 14, record.pilot.data(), 16);
  std::memcpy(names.data() + 30, record.knight.data(), 16);
  const auto [at, added] = names_index_.try_emplace(std::string(names.data(), names.size()),
                                                    static_cast<int32_t>(names_.size()));
  if (added) names_.push_back(names);
  return at->second;
}

std::vector<uint16_t> PilotHistory::Ranks(const RankingTable& table) {
  std::vector<int> living;
  for (int k = 1; k <= table.Count(); ++k) {
    if (!IsDeadEntry(table.Entry(k))) living.push_back(k);
  }
  std::stable_sort(living.begin(), living.end(),
                   [&table](int i, int j) { return RanksBefore(table.Entry(i), table.Entry(j)); });
  std::vector<uint16_t> ranks(static_cast<std::size_t>(table.Count()), 0);
  for (std::size_t place = 0; place < living.size(); ++place) {
    ranks[static_cast<std::size_t>(living[place] - 1)] = static_cast<uint16_t>(place + 1);
  }
  return ranks;
}

}  // namespace torvik
