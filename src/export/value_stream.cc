// SPDX-License-Identifier: MIT
// An entry's views as a stream of changes.
#include "export/value_stream.h"

namespace torvik {

namespace {

// The flags of the values that differ, in the order they follow: the ones that change most often
// first, so that their flags fit in one byte.
enum : uint16_t {
  // Put holds seven bits per byte, so flags up to kOwner (together 127) take one byte, while
  // kKnight or kPilot makes it two.
  kF = 1,
  kW = 2,
  kD = 4,
  kE = 8,
  kG = 16,
  kBounty = 32,
  kOwner = 64,
  kKnight = 128,
  kPilot = 256,
};

// Folds the sign into the lowest bit so that small differences either way stay short: 0, -1, 1, -2
// become 0, 1, 2, 3.
uint64_t ZigZag(int64_t n) {
  return (static_cast<uint64_t>(n) << 1) ^ static_cast<uint64_t>(n >> 63);
}
// The low bit gives the sign back: 3 is 1 ^ -1, which is -2.
int64_t UnZigZag(uint64_t n) { return static_cast<int64_t>(n >> 1) ^ -static_cast<int64_t>(n & 1); }

// A name's number as a value that differences apply to, and back.
int64_t Number(std::size_t name) { return static_cast<int64_t>(name); }
std::size_t NameAfter(std::size_t name, int64_t difference) {
  return static_cast<std::size_t>(Number(name) + difference);
}

}  // namespace

// Writes seven bits per byte, lowest first, the high bit set on all but the last: 300 becomes 0xAC
// 0x02. A 64-bit value takes at most ten bytes, hence the room asked for.
void ValueStream::Put(uint64_t n) {
  // Grows by a quarter, not double, so that a thousand streams leave little room unused.
  if (bytes_.size() + 10 > bytes_.capacity()) bytes_.reserve(bytes_.capacity() * 5 / 4 + 16);
  while (n >= 0x80) {
    bytes_.push_back(static_cast<uint8_t>(n | 0x80));
    n >>= 7;
  }
  bytes_.push_back(static_cast<uint8_t>(n));
}

void ValueStream::PutDifference(int64_t now, int64_t before) { Put(ZigZag(now - before)); }

// `place` must stand at the first byte of a whole number, as the end of `bytes` is not checked; it
// is left just past that number.
uint64_t ValueStream::Get(const std::vector<uint8_t>& bytes, std::size_t& place) {
  uint64_t n = 0;
  for (int shift = 0;; shift += 7) {
    const uint8_t byte = bytes[place++];
    n |= static_cast<uint64_t>(byte & 0x7F) << shift;
    if (byte < 0x80) return n;
  }
}

int64_t ValueStream::GetDifference(const std::vector<uint8_t>& bytes, std::size_t& place) {
  return UnZigZag(Get(bytes, place));
}

// Logs must come in ascending order, since Reader::At stops at the first one beyond its target.
// The rank has no flag and is not stored. The values must follow in the same order as At reads
// them.
void ValueStream::Append(int32_t log, const ExportedPilot& view) {
  const ExportedPilot& v = view;
  const ExportedPilot& b = last_;
  const auto flags = static_cast<uint16_t>(
      (v.F != b.F ? kF : 0) | (v.W != b.W ? kW : 0) | (v.D != b.D ? kD : 0) |
      (v.e != b.e ? kE : 0) | (v.G != b.G ? kG : 0) | (v.bounty != b.bounty ? kBounty : 0) |
      (v.owner != b.owner ? kOwner : 0) | (v.knight != b.knight ? kKnight : 0) |
      (v.pilot != b.pilot ? kPilot : 0));
  // Only the step from the previous log is kept: log 12 after log 9 writes 3.
  Put(static_cast<uint64_t>(log - last_log_));
  Put(flags);
  if (flags & kF) PutDifference(v.F, b.F);
  if (flags & kW) PutDifference(v.W, b.W);
  if (flags & kD) PutDifference(v.D, b.D);
  if (flags & kE) PutDifference(v.e, b.e);
  if (flags & kG) PutDifference(v.G, b.G);
  if (flags & kBounty) PutDifference(v.bounty, b.bounty);
  if (flags & kOwner) PutDifference(Number(v.owner), Number(b.owner));
  if (flags & kKnight) PutDifference(Number(v.knight), Number(b.knight));
  if (flags & kPilot) PutDifference(Number(v.pilot), Number(b.pilot));
  last_log_ = log;
  last_ = view;
}

// Gives the view after the last change at or before log i. A reader keeps its place, so ascending
// calls read each change once; it must stay with one stream. The reference is to view_, which the
// next call may alter.
const ExportedPilot& ValueStream::Reader::At(const ValueStream& stream, int32_t i) {
  // Differences are applied forwards only, so an earlier log means replaying from the start. With
  // the last change read at log 7, asking for 8 after 9 needs no restart.
  if (log_ == 0 || i < log_) *this = Reader();
  const std::vector<uint8_t>& bytes = stream.bytes_;
  while (place_ < bytes.size()) {
    // Reads ahead on a copy: a change beyond i leaves place_ and log_ alone, and a later call
    // reads it again.
    std::size_t place = place_;
    const auto log = static_cast<int32_t>(log_ + static_cast<int64_t>(Get(bytes, place)));
    if (log > i) break;
    const auto flags = Get(bytes, place);
    ExportedPilot& v = view_;
    if (flags & kF) v.F = static_cast<int>(v.F + GetDifference(bytes, place));
    if (flags & kW) v.W = static_cast<int>(v.W + GetDifference(bytes, place));
    if (flags & kD) v.D = static_cast<int>(v.D + GetDifference(bytes, place));
    if (flags & kE) v.e = static_cast<int>(v.e + GetDifference(bytes, place));
    if (flags & kG) v.G = static_cast<int32_t>(v.G + GetDifference(bytes, place));
    if (flags & kBounty) v.bounty = static_cast<int>(v.bounty + GetDifference(bytes, place));
    if (flags & kOwner) v.owner = NameAfter(v.owner, GetDifference(bytes, place));
    if (flags & kKnight) v.knight = NameAfter(v.knight, GetDifference(bytes, place));
    if (flags & kPilot) v.pilot = NameAfter(v.pilot, GetDifference(bytes, place));
    log_ = log;
    place_ = place;
  }
  return view_;
}

}  // namespace torvik
