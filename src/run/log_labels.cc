// SPDX-License-Identifier: MIT
// The labels of a history's logs.
#include "run/log_labels.h"

#include <cstdint>
#include <cstdio>
#include <map>
#include <set>

#include "export/pilot_text.h"
#include "logs/log_selection.h"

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

// The labels as they come, a label taken by an earlier log given the first " (n)" that is neither
// taken nor another log's own label.
std::vector<std::string> Numbered(const std::vector<std::string>& plain) {
  const std::set<std::string> own(plain.begin(), plain.end());
  std::set<std::string> taken;
  std::vector<std::string> labels;
  for (const std::string& label : plain) {
    std::string unique = label;
    for (int n = 2; taken.contains(unique) || (unique != label && own.contains(unique)); ++n) {
      unique = label + " (" + std::to_string(n) + ")";
    }
    taken.insert(unique);
    labels.push_back(unique);
  }
  return labels;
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
    labels.push_back(own_date ? dates[i] : NameAsUtf8(names[i]));
  }
  return Numbered(labels);
}

}  // namespace torvik
