// SPDX-License-Identifier: MIT
// The personal data mode: AK data files summarised as rows of PILOT.TXT.
#include "personal/personal_data.h"

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <utility>

#include "formula/bounty_formula.h"
#include "services/console.h"
#include "services/directory_lock.h"
#include "services/files.h"
#include "text/number_text.h"
#include "text/sjis.h"

namespace torvik {

namespace {

constexpr std::string_view kPersonalFile = "PILOT.TXT";
constexpr std::string_view kWrittenMessage = "WRITE PERSONAL DATA TO 'PILOT.TXT'";
// The lines between the last number field and the knight's name.
constexpr int kSkippedLines = 44;

// What the row of one data file is made of.
struct PersonalData {
  std::string owner;
  std::string pilot;
  std::string knight;
  int32_t G = 0;
  int16_t a = 0, d = 0, e = 0, W = 0, F = 0, D = 0;
};

// Leaves the channel at the first byte of the first line that is not empty (a line of blanks is
// not empty). A file of empty lines only ends with 62.
void PassOverEmptyLines(int channel) {
  int32_t position;
  do {
    position = ReadPosition(channel);
  } while (ReadLine(channel).empty());
  SetReadPosition(channel, position);
}

// G is the sum of the first two fields, wrapping around in 32 bits.
int32_t ReadCredit(int channel) {
  const auto first = static_cast<uint32_t>(ReadLong(channel));
  const auto second = static_cast<uint32_t>(ReadLong(channel));
  return static_cast<int32_t>(first + second);
}

PersonalData ReadDataFile(const std::string& name) {
  OpenInput(name, kLogChannel);
  PassOverEmptyLines(kLogChannel);
  PersonalData data;
  data.G = ReadCredit(kLogChannel);
  data.owner = ReadText(kLogChannel);
  ReadText(kLogChannel);
  ReadInteger(kLogChannel);
  data.pilot = ReadText(kLogChannel);
  ReadInteger(kLogChannel);
  ReadText(kLogChannel);
  data.a = ReadInteger(kLogChannel);
  data.d = ReadInteger(kLogChannel);
  data.e = ReadInteger(kLogChannel);
  data.W = ReadInteger(kLogChannel);
  data.F = ReadInteger(kLogChannel);
  data.D = ReadInteger(kLogChannel);
  for (int line = 0; line < kSkippedLines; ++line) ReadLine(kLogChannel);
  data.knight = ReadText(kLogChannel);
  CloseFile(kLogChannel);
  return data;
}

std::string PersonalRow(const std::string& name) {
  const PersonalData data = ReadDataFile(name);
  const int16_t bounty =
      EvaluateBounty(data.G, data.F, data.W, data.D, data.a, data.d, data.e);
  return FormatPersonalRow(data.owner, data.pilot, data.knight, data.W, data.F, data.D, data.a,
                           data.d, data.e, data.G, bounty);
}

// Takes the first name off the command text: up to the first half-width space, the blanks after
// it dropped.
std::string TakeName(std::string& command_text) {
  const int p = ByteFind(command_text, " ");
  if (p == 0) return std::exchange(command_text, std::string());
  std::string name = command_text.substr(0, p - 1);
  command_text = TrimLeft(std::string_view(command_text).substr(p - 1));
  return name;
}

}  // namespace

// PILOT.TXT is replaced whole, as the list is: the rows go to a temporary file that CloseFile puts
// in place, so a run that fails or is stopped on the way (a mistyped data file name, a full disk,
// a signal) leaves the old PILOT.TXT as it was.
void WritePersonalData(std::string command_text, int wait_seconds) {
  const DirectoryLock lock = LockDirectoryOf(std::string(kPersonalFile), wait_seconds);
  OpenOutput(std::string(kPersonalFile), kListChannel);
  while (!command_text.empty()) {
    const std::string row = PersonalRow(TakeName(command_text));
    WriteText(kListChannel, row, kLineEnd);
    PrintText(row, kLineEnd);
  }
  PrintText("", kLineEnd);
  PrintText(kWrittenMessage, kLineEnd);
  CloseFile(kListChannel);
}

std::string FormatPersonalRow(std::string_view owner, std::string_view pilot,
                              std::string_view knight, int16_t W, int16_t F, int16_t D,
                              int16_t /*a*/, int16_t /*d*/, int16_t e, int32_t G,
                              int16_t bounty) {
  std::string row(76, ' ');
  // Bytes `first` to `first` + `width` - 1 of the row (counted from 1).
  const auto columns = [&row](int first, std::size_t width) {
    return std::span(row).subspan(static_cast<std::size_t>(first - 1), width);
  };
  for (int border : {1, 5, 20, 37, 54, 65, 71, 76}) row[static_cast<std::size_t>(border - 1)] = '|';
  FitColumns(owner, columns(6, 14));
  FitColumns(pilot, columns(21, 16));
  FitColumns(knight, columns(38, 16));
  RightAlignNumber(F, columns(55, 3));
  RightAlignNumber(W, columns(58, 3));
  RightAlignNumber(D, columns(61, 2));
  RightAlignNumber(e, columns(63, 2));
  // The last 5 bytes of three spaces and the number text: the same as right-aligned in 5.
  RightAlignNumber(G, columns(66, 5));
  RightAlignNumber(bounty, columns(72, 4));
  return row;
}

}  // namespace torvik
