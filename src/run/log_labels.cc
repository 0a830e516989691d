// The labels of a history's logs.
#include "run/log_labels.h"

#include <cstdint>
#include <cstdio>
#include <map>

#include "logs/log_selection.h"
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

}  // namespace torvik
