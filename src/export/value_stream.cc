// An entry's numbers as a stream of changes.
#include "export/value_stream.h"

namespace torvik {

namespace {

// The flags of the values that differ, in the order they follow.
enum : uint8_t {
  kNames = 1,
  kG = 2,
  kF = 4,
  kW = 8,
  kD = 16,
  kE = 32,
  kBounty = 64,
};

uint64_t ZigZag(int64_t n) {
  return (static_cast<uint64_t>(n) << 1) ^ static_cast<uint64_t>(n >> 63);
}
int64_t UnZigZag(uint64_t n) { return static_cast<int64_t>(n >> 1) ^ -static_cast<int64_t>(n & 1); }

}  // namespace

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

void ValueStream::Append(int32_t log, const EntryValues& values) {
  const EntryValues& v = values;
  const EntryValues& b = last_;
  const uint8_t flags =
      static_cast<uint8_t>((v.names != b.names ? kNames : 0) | (v.G != b.G ? kG : 0) |
                           (v.F != b.F ? kF : 0) | (v.W != b.W ? kW : 0) | (v.D != b.D ? kD : 0) |
                           (v.e != b.e ? kE : 0) | (v.bounty != b.bounty ? kBounty : 0));
  Put(static_cast<uint64_t>(log - last_log_));
  Put(flags);
  if (flags & kNames) PutDifference(v.names, b.names);
  if (flags & kG) PutDifference(v.G, b.G);
  if (flags & kF) PutDifference(v.F, b.F);
  if (flags & kW) PutDifference(v.W, b.W);
  if (flags & kD) PutDifference(v.D, b.D);
  if (flags & kE) PutDifference(v.e, b.e);
  if (flags & kBounty) PutDifference(v.bounty, b.bounty);
  last_log_ = log;
  last_ = values;
}

const EntryValues& ValueStream::Reader::At(const ValueStream& stream, int32_t i) {
  if (log_ == 0 || i < log_) *this = Reader();
  const std::vector<uint8_t>& bytes = stream.bytes_;
  while (place_ < bytes.size()) {
    std::size_t place = place_;
    const auto log = static_cast<int32_t>(log_ + static_cast<int64_t>(Get(bytes, place)));
    if (log > i) break;
    const auto flags = static_cast<uint8_t>(Get(bytes, place));
    EntryValues& v = values_;
    if (flags & kNames) v.names = static_cast<int32_t>(v.names + GetDifference(bytes, place));
    if (flags & kG) v.G = static_cast<int32_t>(v.G + GetDifference(bytes, place));
    if (flags & kF) v.F = static_cast<int16_t>(v.F + GetDifference(bytes, place));
    if (flags & kW) v.W = static_cast<int16_t>(v.W + GetDifference(bytes, place));
    if (flags & kD) v.D = static_cast<int16_t>(v.D + GetDifference(bytes, place));
    if (flags & kE) v.e = static_cast<int16_t>(v.e + GetDifference(bytes, place));
    if (flags & kBounty) v.bounty = static_cast<int16_t>(v.bounty + GetDifference(bytes, place));
    log_ = log;
    place_ = place;
  }
  return values_;
}

}  // namespace torvik
