// SPDX-License-Identifier: MIT
// The ranking row layouts on arbitrary lines.
//
// Input: a mode byte, then the line. Mode 0 takes the line as it is; modes 1 and 2 cut or pad it
// to 76 or 79 bytes and put the border bytes of that layout in place, so that most inputs are
// rows. Checked: ClassifyRankingRow agrees with the layout rules; a row parses or fails with
// "Overflow" of the bounty; a dead row differs from the living one only in its pilot; the names
// of a 76-byte row are its columns byte for byte and those of a 79-byte row are cut by whole
// characters; FormatRankingRow gives 76 bytes with its borders, is classified a 76-byte row, keeps
// its names when read back, and formatting and reading back settle after one round.
#include <array>
#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <optional>
#include <string>

#include "failure/failure.h"
#include "formula/bounty_formula.h"
#include "fuzz_check.h"
#include "ranking/pilot_record.h"
#include "ranking/ranking_list.h"
#include "ranking/ranking_row.h"
#include "support/captured_console.h"
#include "text/sjis.h"

namespace torvik::fuzzing {
namespace {

constexpr std::initializer_list<int> kBorders76 = {1, 5, 20, 37, 54, 65, 71, 76};
constexpr std::initializer_list<int> kBorders79 = {1, 5, 22, 41, 60, 68, 74, 79};
constexpr std::initializer_list<int> kDashes79 = {63, 66};
constexpr std::string_view kRankHeading = "\x8F\x87";  // 順

bool ByteIs(const std::string& line, int position, char byte) {
  return static_cast<int>(line.size()) >= position && line[position - 1] == byte;
}

bool AllAre(const std::string& line, std::initializer_list<int> positions, char byte) {
  for (const int position : positions) {
    if (!ByteIs(line, position, byte)) return false;
  }
  return true;
}

// The second character of the line is 順 (the first is the one-byte "|").
bool IsHeader(const std::string& line) { return line.compare(1, 2, kRankHeading) == 0; }

// The layout rules, written out plainly, byte position by byte position.
RowLayout ExpectedLayout(const std::string& line) {
  if (!ByteIs(line, 1, '|') || IsHeader(line)) return RowLayout::kNone;
  if (line.size() == 76 && AllAre(line, kBorders76, '|')) return RowLayout::k76;
  if (line.size() == 79 && AllAre(line, kBorders79, '|') && AllAre(line, kDashes79, '-')) {
    return RowLayout::k79;
  }
  return RowLayout::kNone;
}

std::string Shaped(std::string line, RowLayout layout) {
  const bool wide = layout == RowLayout::k79;
  line.resize(wide ? 79 : 76, ' ');
  for (const int position : wide ? kBorders79 : kBorders76) line[position - 1] = '|';
  if (wide) {
    for (const int position : kDashes79) line[position - 1] = '-';
  }
  return line;
}

// The field does not end in the first byte of a cut double-byte character.
template <std::size_t N>
bool EndsOnCharacter(const std::array<char, N>& field) {
  const std::string_view text = FieldText(field);
  std::size_t at = 0;
  std::size_t last = 0;
  while (at < text.size()) {
    last = at;
    at += static_cast<std::size_t>(CharBytesAt(text, at));
  }
  return !(at - last == 1 && IsLeadByte(static_cast<unsigned char>(text[last])));
}

std::optional<PilotRecord> Parsed(const std::string& row, RowLayout layout, bool dead) {
  try {
    return ParseRankingRow(row, layout, dead);
  } catch (const RunFailure& failure) {
    FUZZ_CHECK(failure.number() == 6 && failure.operation() == "EvaluateBounty",
               "ParseRankingRow failed with " + std::to_string(failure.number()) + " at " +
                   failure.operation() + " on " + Visible(row));
    return std::nullopt;
  }
}

std::string Formatted(const PilotRecord& record) {
  return std::string(FieldText(FormatRankingRow(record)));
}

void CheckFormatted(const std::string& row, const PilotRecord& record) {
  FUZZ_CHECK(row.size() == 76, "formatted row of " + std::to_string(row.size()) + " bytes");
  FUZZ_CHECK(AllAre(row, kBorders76, '|'), "formatted row borders: " + Visible(row));
  FUZZ_CHECK(row.compare(1, 3, IsDeadEntry(record) ? "\x8E\x80 " : "   ") == 0,
             "rank column of " + Visible(row));
  FUZZ_CHECK(ClassifyRankingRow(row) == RowLayout::k76, "formatted row not a row: " + Visible(row));
}

void CheckColumns(const std::string& row, RowLayout layout, const PilotRecord& living,
                  const PilotRecord& dead) {
  FUZZ_CHECK(IsBlank(FieldText(dead.pilot)), "dead row keeps a pilot");
  FUZZ_CHECK(FieldText(dead.owner) == FieldText(living.owner) &&
                 FieldText(dead.knight) == FieldText(living.knight) && dead.F == living.F &&
                 dead.W == living.W && dead.D == living.D && dead.a == living.a &&
                 dead.d == living.d && dead.e == living.e && dead.G == living.G &&
                 dead.bounty == living.bounty,
             "dead and living rows differ beyond the pilot: " + Visible(row));
  if (layout == RowLayout::k76) {
    FUZZ_CHECK(FieldText(living.owner) == row.substr(5, 14), "owner of " + Visible(row));
    FUZZ_CHECK(FieldText(living.pilot) == row.substr(20, 16), "pilot of " + Visible(row));
    FUZZ_CHECK(FieldText(living.knight) == row.substr(37, 16), "knight of " + Visible(row));
    FUZZ_CHECK(row.compare(62, 2, "--") != 0 || living.e == -1, "e of -- is not -1");
  } else {
    FUZZ_CHECK(EndsOnCharacter(living.owner) && EndsOnCharacter(living.pilot) &&
                   EndsOnCharacter(living.knight),
               "a name of a 79-byte row cuts a character: " + Visible(row));
    FUZZ_CHECK(living.e == -1, "79-byte row with e " + std::to_string(living.e));
  }
}

// Format, read back, format again: the second row is a fixed point of the round trip.
void CheckRoundTrip(const PilotRecord& record) {
  const std::string first = Formatted(record);
  CheckFormatted(first, record);
  const std::optional<PilotRecord> back = Parsed(first, RowLayout::k76, false);
  if (!back) return;
  const std::string second = Formatted(*back);
  CheckFormatted(second, *back);
  FUZZ_CHECK(second.substr(0, 54) == first.substr(0, 54),
             "names changed on reading back: " + Visible(first) + " / " + Visible(second));
  const std::optional<PilotRecord> again = Parsed(second, RowLayout::k76, false);
  FUZZ_CHECK(again.has_value(), "a formatted row does not parse");
  FUZZ_CHECK(Formatted(*again) == second, "the round trip does not settle: " + Visible(second));
}

}  // namespace
}  // namespace torvik::fuzzing

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  using namespace torvik;
  using namespace torvik::fuzzing;
  static testing::CapturedConsole* console = [] {
    SetBountyFormula(kDefaultFormula);
    return new testing::CapturedConsole;
  }();
  FuzzInput input(data, size);
  const uint8_t mode = input.Byte() % 3;
  std::string line = input.Rest();
  if (mode == 1) line = Shaped(line, RowLayout::k76);
  if (mode == 2) line = Shaped(line, RowLayout::k79);

  const RowLayout layout = ClassifyRankingRow(line);
  FUZZ_CHECK(layout == ExpectedLayout(line), "ClassifyRankingRow of " + Visible(line));
  if (layout != RowLayout::kNone) {
    const std::optional<PilotRecord> living = Parsed(line, layout, false);
    const std::optional<PilotRecord> dead = Parsed(line, layout, true);
    FUZZ_CHECK(living.has_value() == dead.has_value(), "dead flag changes the failure");
    if (living) {
      CheckColumns(line, layout, *living, *dead);
      CheckRoundTrip(*living);
      CheckRoundTrip(*dead);
    }
  }
  FUZZ_CHECK(console->Emitted().empty(), "the rows printed something");
  return 0;
}
