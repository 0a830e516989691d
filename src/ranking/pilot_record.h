// SPDX-License-Identifier: MIT
// The pilot record: one entry of the ranking table, its fixed-width texts and its numbers.
#ifndef TORVIK_RANKING_PILOT_RECORD_H_
#define TORVIK_RANKING_PILOT_RECORD_H_

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace torvik {

// One pilot. Text fields always hold exactly their width (StoreFixedField).
struct PilotRecord {
  std::array<char, 14> owner;
  std::array<char, 16> pilot;
  std::array<char, 16> knight;
  int16_t F = 0;
  int16_t W = 0;
  int16_t D = 0;
  int16_t a = 0;
  int16_t d = 0;
  int16_t e = 0;
  int32_t G = 0;
  int16_t bounty = 0;

  PilotRecord() { owner.fill(' '); pilot.fill(' '); knight.fill(' '); }
  bool operator==(const PilotRecord& other) const = default;
};

// The bytes of a fixed-width field as a text.
template <std::size_t N>
std::string_view FieldText(const std::array<char, N>& field) {
  return std::string_view(field.data(), N);
}

// A dead entry: its pilot is blank.
bool IsDeadEntry(const PilotRecord& record);

}  // namespace torvik

#endif  // TORVIK_RANKING_PILOT_RECORD_H_
