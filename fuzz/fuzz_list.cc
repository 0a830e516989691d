// SPDX-License-Identifier: MIT
// The ranking list reader on arbitrary file contents.
//
// Input: a mode byte, a transfer byte, then the file. Bit 0 of the mode puts a date line and two
// separators in front, so that most inputs reach the rows; the mode bytes 0xFE and 0xFF repeat the
// rest over a thousand times, so that the table can fill up. The transfer byte cuts every read of
// the disk to that many bytes (0: not at all), so that lines cross the reader's buffer refills.
// Checked against a plain model of the list layout: the reader returns (with the model's rows,
// date, title and date text), stops with the beep and "ランキング元データの異常です" at the model's
// bad row, or raises 6, 9, 14 or 62 at the line the model names, with the rows before it in the
// table; the table never holds more than 1023 entries; the file is closed in every case.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "failure/failure.h"
#include "file_rules.h"
#include "formula/bounty_formula.h"
#include "fuzz_check.h"
#include "ranking/ranking_list.h"
#include "ranking/ranking_row.h"
#include "ranking/ranking_table.h"
#include "services/disk.h"
#include "support/captured_console.h"
#include "support/faulty_disk.h"
#include "support/memory_disk.h"
#include "text/number_text.h"
#include "text/sjis.h"

namespace torvik::fuzzing {
namespace {

constexpr const char* kFile = "TORVIK.LST";
constexpr std::string_view kHead = "Ver.1993-08-15\r\n+---+\r\n+---+\r\n";
constexpr std::size_t kLargestFile = 128 * 1024;

// What reading the list should come to, by the layout alone (the row conversions aside).
struct ModelList {
  enum class End { kClean, kBadRow, kFailure };
  End end = End::kClean;
  int failure = 0;  // 14 or 62 for kFailure
  int line = 0;     // the line of the failure or of the bad row
  int32_t date = 0;
  std::string title;           // the first line before the date line that is not blank, trimmed
  std::string date_text;       // the date line after "Ver.", trimmed
  std::vector<int> row_lines;  // the lines of the rows before the end, from 1
};

int32_t ModelDate(std::string_view line) {
  std::string digits(MidBytes(line, 7, 2));
  digits += MidBytes(line, 10, 2);
  digits += MidBytes(line, 13, 2);
  return RoundToInt32(TextToNumber(digits));
}

ModelList Model(const std::string& file) {
  ModelList model;
  if (ModelAtEnd(file, 0)) return model;
  const ModelLines all = ModelReadAllLines(file);
  const int count = static_cast<int>(all.lines.size());
  const auto fail_after_last = [&] {
    model.end = ModelList::End::kFailure;
    model.failure = all.failure != 0 ? all.failure : 62;
    model.line = count + 1;
    return model;
  };
  int i = 0;
  const auto skip_to = [&](std::string_view head) {
    while (i < count && all.lines[i].compare(0, head.size(), head) != 0) ++i;
    return i < count ? i++ : -1;
  };
  const int date_line = skip_to("Ver.");
  if (date_line < 0) return fail_after_last();
  model.date = ModelDate(all.lines[date_line]);
  for (int j = 0; j < date_line && model.title.empty(); ++j) model.title = TrimRight(all.lines[j]);
  model.date_text = TrimRight(std::string_view(all.lines[date_line]).substr(4));
  if (skip_to("+---+") < 0 || skip_to("+---+") < 0) return fail_after_last();
  for (; i < count; ++i) {
    const std::string& line = all.lines[i];
    if (line.empty() || line[0] != '|') continue;
    if (line.size() != 76 && line.size() != 79) {
      model.end = ModelList::End::kBadRow;
      model.line = i + 1;
      return model;
    }
    model.row_lines.push_back(i + 1);
  }
  if (all.failure != 0) return fail_after_last();
  return model;
}

std::string Describe(const ModelList& model) {
  return "model end " + std::to_string(static_cast<int>(model.end)) + " failure " +
         std::to_string(model.failure) + " line " + std::to_string(model.line) + " rows " +
         std::to_string(model.row_lines.size());
}

// The entries read before line `line`, by the model.
int RowsBefore(const ModelList& model, int line) {
  return static_cast<int>(std::count_if(model.row_lines.begin(), model.row_lines.end(),
                                        [line](int row) { return row < line; }));
}

void CheckFailure(const RunFailure& failure, const ModelList& model, const RankingTable& table) {
  const int n = failure.number();
  const std::string seen = "failure " + std::to_string(n) + " at " + failure.operation() +
                           " line " + std::to_string(failure.line()) + " with " +
                           std::to_string(table.Count()) + " entries; " + Describe(model);
  if (n == 14 || n == 62) {
    FUZZ_CHECK(failure.file() == kFile, seen);
    FUZZ_CHECK(
        model.end == ModelList::End::kFailure && model.failure == n && model.line == failure.line(),
        seen);
    FUZZ_CHECK(table.Count() == static_cast<int>(model.row_lines.size()), seen);
    return;
  }
  const auto row = std::find(model.row_lines.begin(), model.row_lines.end(), failure.line());
  FUZZ_CHECK(n == 6 || n == 9, seen);
  FUZZ_CHECK(row != model.row_lines.end(), "a conversion failed off a row: " + seen);
  FUZZ_CHECK(table.Count() == RowsBefore(model, failure.line()), seen);
  FUZZ_CHECK(n != 9 || table.Count() == RankingTable::kCapacity, seen);
}

void CheckEntries(const RankingTable& table) {
  for (int k = 1; k <= table.Count(); ++k) {
    const RankingRowBytes row = FormatRankingRow(table.Entry(k));
    FUZZ_CHECK(ClassifyRankingRow(FieldText(row)) == RowLayout::k76, "entry formats wrongly");
  }
}

std::string FileOf(uint8_t mode, FuzzInput& input) {
  const std::string body = input.Rest();
  std::string file = (mode & 1) ? std::string(kHead) : std::string();
  const std::size_t times = mode >= 0xFE ? 1100 : 1;
  for (std::size_t i = 0; i < times && file.size() + body.size() <= kLargestFile; ++i) {
    file += body;
  }
  return file;
}

}  // namespace
}  // namespace torvik::fuzzing

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  using namespace torvik;
  using namespace torvik::fuzzing;
  static testing::MemoryDisk* disk = new testing::MemoryDisk;
  static testing::FaultyDisk* faulty = [] {
    auto* wrapper = new testing::FaultyDisk(disk);
    SetDisk(wrapper);
    SetBountyFormula(kDefaultFormula);
    return wrapper;
  }();
  FuzzInput input(data, size);
  const uint8_t mode = input.Byte();
  faulty->LimitTransfers(input.Byte() % 64);
  const std::string file = FileOf(mode, input);
  disk->Put(kFile, file);
  const ModelList model = Model(file);

  testing::CapturedConsole console;
  RankingTable table;
  try {
    const ListHeading heading = ReadRankingList(kFile, table);
    FUZZ_CHECK(model.end == ModelList::End::kClean, "the reader returned; " + Describe(model));
    FUZZ_CHECK(table.Count() == static_cast<int>(model.row_lines.size()),
               std::to_string(table.Count()) + " entries; " + Describe(model));
    FUZZ_CHECK(heading.list_date == model.date, "list date " + std::to_string(heading.list_date) +
                                                    ", model " + std::to_string(model.date));
    FUZZ_CHECK(heading.title == model.title && heading.date_text == model.date_text,
               "heading [" + Visible(heading.title) + "] [" + Visible(heading.date_text) +
                   "], model [" + Visible(model.title) + "] [" + Visible(model.date_text) + "]");
    FUZZ_CHECK(console.Transcript().empty(), "the reader printed " + Visible(console.Transcript()));
  } catch (const RunFailure& failure) {
    CheckFailure(failure, model, table);
    FUZZ_CHECK(console.Transcript().empty(), "a failure printed " + Visible(console.Transcript()));
  } catch (const RunEnd&) {
    FUZZ_CHECK(model.end == ModelList::End::kBadRow, "the reader stopped; " + Describe(model));
    FUZZ_CHECK(table.Count() == RowsBefore(model, model.line),
               std::to_string(table.Count()) + " entries; " + Describe(model));
    FUZZ_CHECK(console.Transcript() == BeepAndLine(kListFaultLine),
               "the stop printed " + Visible(console.Transcript()));
  }
  FUZZ_CHECK(table.Count() <= RankingTable::kCapacity, "the table overflows");
  FUZZ_CHECK(disk->OpenDescriptors() == 0, "the list file stays open");
  CheckEntries(table);
  return 0;
}
