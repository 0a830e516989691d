// SPDX-License-Identifier: MIT
// An entry's views from log to log, kept as the changes from one to the next in a few bytes.
#ifndef TORVIK_EXPORT_VALUE_STREAM_H_
#define TORVIK_EXPORT_VALUE_STREAM_H_

#include <cstddef>
#include <cstdint>
#include <vector>

#include "export/exported_pilot.h"

namespace torvik {

// The views of one entry as a stream of changes: for each, the number of logs since the one
// before, a number telling which values differ, and for each of those its difference from the
// value before, in as few bytes as it needs (7 bits a byte). A change of a few numbers takes
// about six bytes. The rank is not kept (the history keeps the ranks of every log).
class ValueStream {
 public:
  // The view that holds from `log` on; log is greater than that of the change before.
  void Append(int32_t log, const ExportedPilot& view);
  std::size_t Size() const { return bytes_.size(); }

  // Reads a stream from its start, change by change. It keeps only its place, so the stream
  // may grow between two reads.
  class Reader {
   public:
    // The view after log i (its rank 0), at or after the log of the stream's first change: read
    // on from the last place when i is not before the log last asked for, else from the start.
    const ExportedPilot& At(const ValueStream& stream, int32_t i);

   private:
    std::size_t place_ = 0;
    int32_t log_ = 0;  // the log of the last change read; 0 before the first
    ExportedPilot view_;
  };

 private:
  void Put(uint64_t n);
  void PutDifference(int64_t now, int64_t before);
  static uint64_t Get(const std::vector<uint8_t>& bytes, std::size_t& place);
  static int64_t GetDifference(const std::vector<uint8_t>& bytes, std::size_t& place);

  std::vector<uint8_t> bytes_;
  int32_t last_log_ = 0;
  ExportedPilot last_;
};

}  // namespace torvik

#endif  // TORVIK_EXPORT_VALUE_STREAM_H_
