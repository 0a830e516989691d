// SPDX-License-Identifier: MIT
// The write buffer: one large write per 64 KiB, short writes continued.
#include "services/file_writer.h"

#include <cerrno>
#include <cstddef>

#include "services/disk.h"

namespace torvik {

namespace {

constexpr std::size_t kBlockSize = 64 * 1024;

}  // namespace

int FileWriter::Append(std::string_view bytes) {
  buffer_.append(bytes);
  return buffer_.size() >= kBlockSize ? Flush() : 0;
}

int FileWriter::Flush() {
  std::size_t written = 0;
  int error = 0;
  while (written < buffer_.size()) {
    const int64_t count =
        CurrentDisk()->Write(fd_, buffer_.data() + written, buffer_.size() - written);
    if (count <= 0) {
      // A write that moves nothing without an error would loop for ever; count it as I/O error.
      error = count < 0 ? static_cast<int>(-count) : EIO;
      break;
    }
    written += static_cast<std::size_t>(count);
  }
  buffer_.clear();
  return error;
}

}  // namespace torvik
