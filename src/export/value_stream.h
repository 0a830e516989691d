// An entry's numbers from log to log, kept as the changes from one to the next in a few bytes.
#ifndef TORVIK_EXPORT_VALUE_STREAM_H_
#define TORVIK_EXPORT_VALUE_STREAM_H_

#include <cstddef>
#include <cstdint>
#include <vector>

namespace torvik {

// What the history keeps of an entry after a log.
struct EntryValues {
  int32_t names = 0;  // the index of its owner, pilot and knight
  int32_t G = 0;
  int16_t F = 0;
  int16_t W = 0;
  int16_t D = 0;
  int16_t e = 0;
  int16_t bounty = 0;
  bool operator==(const EntryValues&) const = default;
};

// The values of one entry as a stream of changes: for each, the number of logs since the one
// before, a byte telling which values differ, and for each of those its difference from the
// value before, in as few bytes as it needs (7 bits a byte). A change of a few numbers takes
// about six bytes.
class ValueStream {
 public:
  // The values that hold from `log` on; log is greater than that of the change before.
  void Append(int32_t log, const EntryValues& values);
  std::size_t Size() const { return bytes_.size(); }

  // Reads a stream from its start, change by change. It keeps only its place, so the stream
  // may grow between two reads.
  class Reader {
   public:
    // The values after log i, at or after the log of the stream's first change: read on from
    // the last place when i is not before the log last asked for, else from the start.
    const EntryValues& At(const ValueStream& stream, int32_t i);

   private:
    std::size_t place_ = 0;
    int32_t log_ = 0;  // the log of the last change read; 0 before the first
    EntryValues values_;
  };

 private:
  void Put(uint64_t n);
  void PutDifference(int64_t now, int64_t before);
  static uint64_t Get(const std::vector<uint8_t>& bytes, std::size_t& place);
  static int64_t GetDifference(const std::vector<uint8_t>& bytes, std::size_t& place);

  std::vector<uint8_t> bytes_;
  int32_t last_log_ = 0;
  EntryValues last_;
};

}  // namespace torvik

#endif  // TORVIK_EXPORT_VALUE_STREAM_H_
