// Recognising ranking rows and turning them into pilot records.
#include "ranking/ranking_row.h"

#include <cstdint>
#include <initializer_list>
#include <span>

#include "formula/bounty_formula.h"
#include "failure/failure.h"
#include "text/number_text.h"
#include "text/sjis.h"

namespace torvik {

namespace {

// 順, the second character of the header line.
constexpr std::string_view kRankHeading = "\x8F\x87";

bool HasByteAt(std::string_view line, int position, char byte) {
  return position <= ByteLength(line) && line[position - 1] == byte;
}

bool HasBytesAt(std::string_view line, std::initializer_list<int> positions, char byte) {
  for (int position : positions) {
    if (!HasByteAt(line, position, byte)) return false;
  }
  return true;
}

bool Is76ByteRow(std::string_view line) {
  return HasBytesAt(line, {5, 20, 37, 54, 65, 71}, '|') && ByteLength(line) == 76 &&
         HasByteAt(line, 76, '|');
}

bool Is79ByteRow(std::string_view line) {
  return HasBytesAt(line, {5, 22, 41, 60}, '|') && HasBytesAt(line, {63, 66}, '-') &&
         HasBytesAt(line, {68, 74}, '|') && ByteLength(line) == 79 && HasByteAt(line, 79, '|');
}

// Blanks, then digits up to the end of the column or a blank after them: the value, or -1 for
// any other column, which is read by the full rules.
int32_t PlainColumn(std::string_view row, int start, int count) {
  if (start < 1 || count < 0 || count > 9) return -1;
  const auto from = static_cast<std::size_t>(start - 1);
  const auto to = from + static_cast<std::size_t>(count);
  if (to > row.size()) return -1;
  std::size_t i = from;
  while (i < to && row[i] == ' ') ++i;
  int32_t value = 0;
  for (; i < to && row[i] >= '0' && row[i] <= '9'; ++i) value = value * 10 + (row[i] - '0');
  return i == to || row[i] == ' ' ? value : -1;
}

// The one-byte D of a 79-byte row: a digit (or any byte below "A", read as a number), else a
// letter counted from "A" = 10 on.
int16_t LetterD(std::string_view row) {
  const Text byte = MidBytes(row, 67, 1);
  const unsigned char code = byte.empty() ? 0 : static_cast<unsigned char>(byte[0]);
  if (code < 'A') return RoundToInt16(TextToNumber(byte));
  return static_cast<int16_t>(code - 55);
}

// 0-11 stay; above 11, 10 + a tenth, the remainder dropped.
int16_t Compress(int16_t value) {
  return value > 11 ? static_cast<int16_t>(10 + value / 10) : value;
}

// The owner, and the pilot of a row that is not dead, from keys worked out ahead.
void CopyKeys(const RowKeys& keys, bool dead, PilotRecord& record) {
  record.owner = keys.owner;
  if (!dead) record.pilot = keys.pilot;
}

void Parse76(std::string_view row, bool dead, const RowKeys* keys, PilotRecord& record) {
  if (keys != nullptr) {
    CopyKeys(*keys, dead, record);
  } else {
    StoreFixedField(MidBytesView(row, 6, 14), std::span(record.owner));
    if (!dead) StoreFixedField(MidBytesView(row, 21, 16), std::span(record.pilot));
  }
  StoreFixedField(MidBytesView(row, 38, 16), std::span(record.knight));
  record.F = RowNumber16(row, 55, 3);
  record.W = RowNumber16(row, 58, 3);
  record.D = RowNumber16(row, 61, 2);
  const bool no_e = row.size() >= 64 && row[62] == '-' && row[63] == '-';  // bytes 63-64
  record.e = no_e ? int16_t{-1} : RowNumber16(row, 63, 2);
  record.G = RowNumber32(row, 66, 5);
}

void Parse79(std::string_view row, bool dead, const RowKeys* keys, PilotRecord& record) {
  if (keys != nullptr) {
    CopyKeys(*keys, dead, record);
  } else {
    StoreFitted(MidBytesView(row, 6, 16), std::span(record.owner));
    if (!dead) StoreFitted(MidBytesView(row, 23, 18), std::span(record.pilot));
  }
  StoreFitted(MidBytesView(row, 42, 18), std::span(record.knight));
  record.F = RowNumber16(row, 61, 2);
  record.W = RowNumber16(row, 64, 2);
  record.D = LetterD(row);
  record.e = -1;
  record.G = RowNumber32(row, 69, 5);
}

// The columns of the row of the given layout.
void ParseColumns(std::string_view row, RowLayout layout, bool dead, const RowKeys* keys,
                  PilotRecord& record) {
  if (layout == RowLayout::k79) {
    Parse79(row, dead, keys, record);
  } else {
    Parse76(row, dead, keys, record);
  }
}

// a and d from W and F (d = F - W wraps in 16 bits).
void Derive(PilotRecord& record) {
  record.a = Compress(record.W);
  const auto difference = static_cast<uint16_t>(record.F - record.W);
  record.d = Compress(static_cast<int16_t>(difference));
}

}  // namespace

int16_t RowNumber16(std::string_view row, int start, int count) {
  const int32_t plain = PlainColumn(row, start, count);
  if (plain >= 0 && plain <= 32767) return static_cast<int16_t>(plain);
  return RoundToInt16(TextToNumber(MidBytesView(row, start, count)));
}

int32_t RowNumber32(std::string_view row, int start, int count) {
  const int32_t plain = PlainColumn(row, start, count);
  if (plain >= 0) return plain;
  return RoundToInt32(TextToNumber(MidBytesView(row, start, count)));
}

RowLayout ClassifyRankingRow(std::string_view line) {
  if (!HasByteAt(line, 1, '|')) return RowLayout::kNone;
  // The second character follows the one-byte "|": 順 when bytes 2-3 hold it.
  if (line.size() >= 3 && line[1] == kRankHeading[0] && line[2] == kRankHeading[1]) {
    return RowLayout::kNone;
  }
  // Each layout has one length, so the length decides which borders to look at.
  if (line.size() == 76 && Is76ByteRow(line)) return RowLayout::k76;
  if (line.size() == 79 && Is79ByteRow(line)) return RowLayout::k79;
  return RowLayout::kNone;
}

PilotRecord ParseRankingRow(std::string_view row, RowLayout layout, bool dead,
                            const RowKeys* keys) {
  PilotRecord record;
  ParseColumns(row, layout, dead, keys, record);
  Derive(record);
  record.bounty =
      EvaluateBounty(record.G, record.F, record.W, record.D, record.a, record.d, record.e);
  return record;
}

bool ParseRankingColumnsQuietly(std::string_view row, RowLayout layout, bool dead,
                                PilotRecord& record, const RowKeys* keys) {
  record = PilotRecord();
  try {
    ParseColumns(row, layout, dead, keys, record);
  } catch (const RunFailure&) {
    return false;
  }
  Derive(record);
  return true;
}

}  // namespace torvik
