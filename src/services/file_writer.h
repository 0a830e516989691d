// SPDX-License-Identifier: MIT
// Buffered writing of one open file through the current disk.
#ifndef TORVIK_SERVICES_FILE_WRITER_H_
#define TORVIK_SERVICES_FILE_WRITER_H_

#include <cstdint>
#include <string>
#include <string_view>

namespace torvik {

class FileWriter {
 public:
  // Writes to `fd` through the current disk; the descriptor stays the caller's to close.
  explicit FileWriter(int fd) : fd_(fd) {}

  // Adds the bytes, writing out the buffer when it is full. Gives 0, or the errno value of a
  // failed write (the bytes not yet written are then dropped).
  int Append(std::string_view bytes);
  // Writes out everything buffered, short writes continued. 0 or the errno value; either way the
  // buffer is empty afterwards (what a failed write did not take is dropped).
  int Flush();
  // The bytes taken but not yet written.
  int64_t Pending() const { return static_cast<int64_t>(buffer_.size()); }

 private:
  int fd_;
  std::string buffer_;
};

}  // namespace torvik

#endif  // TORVIK_SERVICES_FILE_WRITER_H_
