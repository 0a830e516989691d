// The pilot record and the ranking table of an update run.
#ifndef TORVIK_RANKING_PILOT_RECORD_H_
#define TORVIK_RANKING_PILOT_RECORD_H_

#include <array>
#include <cstdint>
#include <cstring>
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
  bool operator==(const PilotRecord& other) const;
};

// The bytes of a fixed-width field as a text.
template <std::size_t N>
std::string_view FieldText(const std::array<char, N>& field) {
  return std::string_view(field.data(), N);
}

// Whether the two fields hold the same bytes, eight at a time.
template <std::size_t N>
bool SameField(const std::array<char, N>& a, const std::array<char, N>& b) {
  std::size_t i = 0;
  for (; i + 8 <= N; i += 8) {
    uint64_t x, y;
    std::memcpy(&x, a.data() + i, 8);
    std::memcpy(&y, b.data() + i, 8);
    if (x != y) return false;
  }
  for (; i < N; ++i) {
    if (a[i] != b[i]) return false;
  }
  return true;
}

inline bool PilotRecord::operator==(const PilotRecord& other) const {
  return G == other.G && F == other.F && W == other.W && D == other.D && a == other.a &&
         d == other.d && e == other.e && bounty == other.bounty && SameField(owner, other.owner) &&
         SameField(pilot, other.pilot) && SameField(knight, other.knight);
}

// A dead entry: its pilot is blank.
bool IsDeadEntry(const PilotRecord& record);

}  // namespace torvik

#endif  // TORVIK_RANKING_PILOT_RECORD_H_
