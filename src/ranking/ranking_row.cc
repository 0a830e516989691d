// SPDX-License-Identifier: MIT
// Recognising ranking rows and turning them into pilot records.
#include "ranking/ranking_row.h"

#include <cstdint>
#include <initializer_list>
#include <span>

#include "formula/bounty_formula.h"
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

// Bytes start..start+count-1 read as a number and converted to 16 or 32 bits.
int16_t Number16(std::string_view row, int start, int count) {
  return RoundToInt16(TextToNumber(MidBytes(row, start, count)));
}

int32_t Number32(std::string_view row, int start, int count) {
  return RoundToInt32(TextToNumber(MidBytes(row, start, count)));
}

// The one-byte D of a 79-byte row: a digit (or any byte below "A", read as a number), else a
// letter counted from "A" = 10 on.
int16_t LetterD(std::string_view row) {
  const std::string_view byte = MidBytes(row, 67, 1);
  const unsigned char code = byte.empty() ? 0 : static_cast<unsigned char>(byte[0]);
  if (code < 'A') return RoundToInt16(TextToNumber(byte));
  return static_cast<int16_t>(code - 55);
}

// 0-11 stay; above 11, 10 + a tenth, the remainder dropped.
int16_t Compress(int16_t value) {
  return value > 11 ? static_cast<int16_t>(10 + value / 10) : value;
}

void Parse76(std::string_view row, bool dead, PilotRecord& record) {
  StoreFixedField(MidBytes(row, 6, 14), std::span(record.owner));
  if (!dead) StoreFixedField(MidBytes(row, 21, 16), std::span(record.pilot));
  StoreFixedField(MidBytes(row, 38, 16), std::span(record.knight));
  record.F = Number16(row, 55, 3);
  record.W = Number16(row, 58, 3);
  record.D = Number16(row, 61, 2);
  record.e = MidBytes(row, 63, 2) == "--" ? int16_t{-1} : Number16(row, 63, 2);
  record.G = Number32(row, 66, 5);
}

void Parse79(std::string_view row, bool dead, PilotRecord& record) {
  FitColumns(MidBytes(row, 6, 16), std::span(record.owner));
  if (!dead) FitColumns(MidBytes(row, 23, 18), std::span(record.pilot));
  FitColumns(MidBytes(row, 42, 18), std::span(record.knight));
  record.F = Number16(row, 61, 2);
  record.W = Number16(row, 64, 2);
  record.D = LetterD(row);
  record.e = -1;
  record.G = Number32(row, 69, 5);
}

}  // namespace

RowLayout ClassifyRankingRow(std::string_view line) {
  if (!HasByteAt(line, 1, '|')) return RowLayout::kNone;
  // The second character follows the one-byte "|": 順 when bytes 2-3 hold it.
  if (MidBytes(line, 2, 2) == kRankHeading) return RowLayout::kNone;
  // Each layout has one length, so the length decides which borders to look at.
  if (line.size() == 76 && Is76ByteRow(line)) return RowLayout::k76;
  if (line.size() == 79 && Is79ByteRow(line)) return RowLayout::k79;
  return RowLayout::kNone;
}

PilotRecord ParseRankingRow(std::string_view row, RowLayout layout, bool dead) {
  PilotRecord record;
  if (layout == RowLayout::k79) {
    Parse79(row, dead, record);
  } else {
    Parse76(row, dead, record);
  }
  record.a = Compress(record.W);
  // d = F - W wraps in 16 bits.
  record.d = Compress(static_cast<int16_t>(static_cast<uint16_t>(record.F - record.W)));
  record.bounty =
      EvaluateBounty(record.G, record.F, record.W, record.D, record.a, record.d, record.e);
  return record;
}

}  // namespace torvik
