// SPDX-License-Identifier: MIT
// The ranking list file: reading it into the table, formatting a row, writing the list anew.
#include "ranking/ranking_list.h"

#include <algorithm>
#include <span>

#include "failure/failure.h"
#include "ranking/rank_counter.h"
#include "ranking/ranking_row.h"
#include "services/console.h"
#include "services/files.h"
#include "services/messages.h"
#include "services/process.h"
#include "services/version.h"
#include "text/number_text.h"
#include "text/sjis.h"

namespace torvik {

namespace {

// |順 |   オーナー   |   パイロット   | アーマーナイト |  戦  績  | Ｃr |賞金|
constexpr std::string_view kListHeader =
    "|\x8F\x87 |   \x83I\x81[\x83i\x81[   |   \x83p\x83" "C\x83\x8D\x83" "b\x83g   | \x83"
    "A\x81[\x83}\x81[\x83i\x83" "C\x83g |  \x90\xED  \x90\xD1  | \x82" "br |\x8F\xDC\x8B\xE0|";

// ＱＶ：ランキング：
constexpr std::string_view kTitleHead =
    "\x82p\x82u\x81" "F\x83\x89\x83\x93\x83L\x83\x93\x83O\x81" "F";
// ／
constexpr std::string_view kTitleSlash = "\x81^";
// 現在
constexpr std::string_view kTitleTail = "\x8C\xBB\x8D\xDD";


// 死 and a blank: the rank column of a dead entry.
constexpr std::string_view kDeadRank = "\x8E\x80 ";

constexpr std::string_view kDateLineHead = "Ver.";
constexpr std::string_view kSeparatorHead = "+---+";

// Reads the list's lines, counting them: line() is the number of the line last asked for.
class ListLines {
 public:
  std::string Next() {
    ++line_;
    return std::string(ReadLine(kListChannel));
  }
  // Reads up to and including the next line that begins with `head`.
  std::string SkipTo(std::string_view head) {
    std::string text;
    do {
      text = Next();
    } while (LeftBytes(text, ByteLength(head)) != head);
    return text;
  }
  int line() const { return line_; }

 private:
  int line_ = 0;
};

// The six digits of year, month and day of a date line "Ver.1993-08-15".
int32_t ListDate(std::string_view date_line) {
  Text digits(MidBytes(date_line, 7, 2));
  digits += MidBytes(date_line, 10, 2);
  digits += MidBytes(date_line, 13, 2);
  return RoundToInt32(TextToNumber(digits));
}

[[noreturn]] void StopOnBadRow(const std::string& name, int line) {
  CloseFile(kListChannel);
  Beep();
  PrintText(kListDataFault, kLineEnd);
  EndRun(kJobNotDone,
         Message("%s cannot be read whole (a row of a wrong length, line %s); it was not changed",
                 {ShownOnConsole(name), std::to_string(line)}));
}

// The title and the date line, two separators, then the rows up to the end.
ListHeading ReadOpenList(const std::string& name, ListLines& lines, RankingTable& table) {
  ListHeading heading;
  if (AtEnd(kListChannel)) return heading;
  std::string line = lines.Next();
  for (; LeftBytes(line, ByteLength(kDateLineHead)) != kDateLineHead; line = lines.Next()) {
    if (heading.title.empty()) heading.title = TrimRight(line);
  }
  heading.date_text = TrimRight(std::string_view(line).substr(kDateLineHead.size()));
  heading.list_date = ListDate(line);
  lines.SkipTo(kSeparatorHead);
  lines.SkipTo(kSeparatorHead);
  while (!AtEnd(kListChannel)) {
    const std::string row = lines.Next();
    if (LeftBytes(row, 1) != "|") continue;
    const int length = ByteLength(row);
    if (length != 76 && length != 79) StopOnBadRow(name, lines.line());
    const RowLayout layout = length == 76 ? RowLayout::k76 : RowLayout::k79;
    table.Append(ParseRankingRow(row, layout, false), "ReadRankingList");
  }
  return heading;
}

// "19" + the newest log date's digits in pairs: 930815 gives 1993-08-15.
Text LogDateText(int32_t newest_log_date) {
  const Text digits = TrimLeft(NumberToText(newest_log_date));
  Text date = "19";
  date += MidBytes(digits, 1, 2);
  date += '-';
  date += MidBytes(digits, 3, 2);
  date += '-';
  date += MidBytes(digits, 5, 2);
  return date;
}

Text Title(std::string_view date_text) {
  const int16_t month = RoundToInt16(TextToNumber(MidBytes(date_text, 6, 2)));
  const int16_t day = RoundToInt16(TextToNumber(MidBytes(date_text, 9, 2)));
  Text title(kTitleHead);
  title += FullWidthNumber(month);
  title += kTitleSlash;
  title += FullWidthNumber(day);
  title += kTitleTail;
  return title;
}

// Puts the rank into bytes 2-4 of the row: ranks 1-9 as a blank and a full-width digit, from 10
// on right-aligned in three columns.
void PlaceRank(RankingRowBytes& row, int rank) {
  const std::span<char> column = std::span(row).subspan(1, 3);
  if (rank > 9) {
    RightAlignNumber(rank, column);
    return;
  }
  const Text digit = FullWidthNumber(rank);
  column[0] = ' ';
  std::copy(digit.begin(), digit.end(), column.begin() + 1);
}

// False during a dry run's write: the lines are shown, and no file is opened or written.
bool writing_list_file = true;

void WriteLine(std::string_view text) {
  if (writing_list_file) WriteText(kListChannel, text, kLineEnd);
}
void ShowLine(std::string_view text) { PrintText(text, kLineEnd); }

void WriteAndShow(std::string_view text) {
  WriteLine(text);
  ShowLine(text);
}

void WriteRows(const RankingTable& table) {
  RankCounter ranks;
  for (int k = 1; k <= table.Count(); ++k) {
    const PilotRecord& entry = table.Entry(k);
    RankingRowBytes row = FormatRankingRow(entry);
    const int rank = ranks.Next(entry);
    if (rank == 0) continue;
    PlaceRank(row, rank);
    WriteAndShow(FieldText(row));
  }
}

}  // namespace

ListHeading ReadRankingList(const std::string& name, RankingTable& table) {
  ListLines lines;
  ListHeading heading;
  try {
    OpenInput(name, kListChannel);
    heading = ReadOpenList(name, lines, table);
  } catch (RunFailure& failure) {
    failure.set_line(lines.line());
    CloseFile(kListChannel);
    throw;
  } catch (...) {
    CloseFile(kListChannel);
    throw;
  }
  CloseFile(kListChannel);
  return heading;
}

bool IsMissingList(const RunFailure& failure) {
  return failure.line() == 0 &&
         (failure.number() == kFileNotFound || failure.number() == kPathNotFound);
}

namespace {

// The row's borders, with blanks between them.
constexpr RankingRowBytes kEmptyRow = [] {
  RankingRowBytes row{};
  row.fill(' ');
  for (int border : {1, 5, 20, 37, 54, 65, 71, 76}) row[static_cast<std::size_t>(border - 1)] = '|';
  return row;
}();

// Bytes `first` to `first` + `width` - 1 of the row (counted from 1).
std::span<char> Columns(RankingRowBytes& row, int first, std::size_t width) {
  return std::span(row).subspan(static_cast<std::size_t>(first - 1), width);
}

// Puts the text into the row from byte `first` on.
void Place(RankingRowBytes& row, int first, std::string_view text) {
  std::copy(text.begin(), text.end(), Columns(row, first, text.size()).begin());
}

}  // namespace

RankingRowBytes FormatRankingRow(const PilotRecord& record) {
  RankingRowBytes row = kEmptyRow;
  if (IsDeadEntry(record)) Place(row, 2, kDeadRank);
  FitColumns(FieldText(record.owner), Columns(row, 6, 14));
  FitColumns(FieldText(record.pilot), Columns(row, 21, 16));
  FitColumns(FieldText(record.knight), Columns(row, 38, 16));
  RightAlignNumber(record.F, Columns(row, 55, 3));
  RightAlignNumber(record.W, Columns(row, 58, 3));
  RightAlignNumber(record.D, Columns(row, 61, 2));
  if (record.e < 0) {
    Place(row, 63, "--");
  } else {
    RightAlignNumber(record.e, Columns(row, 63, 2));
  }
  // The last 5 bytes of three spaces and the number text, which has at least two bytes: the same
  // as right-aligned in 5 columns.
  RightAlignNumber(record.G, Columns(row, 66, 5));
  RightAlignNumber(record.bounty, Columns(row, 72, 4));
  return row;
}

void WriteRankingList(const std::string& name, const RankingTable& table, bool automatic,
                      int32_t newest_log_date, bool dry_run) {
  ClearScreen();
  writing_list_file = !dry_run;
  if (dry_run) {
    CheckOutputOpen(name);
  } else {
    OpenOutput(name, kListChannel);
  }
  const Text date_text = automatic ? LogDateText(newest_log_date) : SystemDate();
  WriteAndShow(Title(date_text));
  WriteAndShow("");
  Text date_line(kDateLineHead);
  date_line += date_text;
  WriteAndShow(date_line);
  for (std::string_view line : {kListSeparator, kListHeader, kListSeparator}) WriteLine(line);
  for (std::string_view line : {kListSeparator, kListHeader, kListSeparator}) ShowLine(line);
  WriteRows(table);
  WriteAndShow(kListSeparator);
  Text version_line = Spaces(55);
  version_line += kVersionString;
  WriteAndShow(version_line);
  WriteAndShow("");
  if (!dry_run) CloseFile(kListChannel);
}

}  // namespace torvik
