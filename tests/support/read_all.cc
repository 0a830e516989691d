// SPDX-License-Identifier: MIT
// Reading files through a stream, descriptors by poll and read.
#include "support/read_all.h"

#ifndef _WIN32
#include <poll.h>
#include <unistd.h>
#endif

#include <algorithm>
#include <fstream>
#include <iterator>
#include <limits>

namespace torvik::testing {

std::string ReadAll(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

std::string SourceFile(std::string_view relative) {
  return ReadAll(std::filesystem::path(TORVIK_SOURCE_DIR) / relative);
}

std::string Example(std::string_view name) {
  return SourceFile("examples/" + std::string(name));
}

#ifndef _WIN32  // descriptors are for the POSIX tests (pipes, terminals)
std::string ReadAll(int fd) { return ReadSome(fd, std::numeric_limits<std::size_t>::max(), 5000); }

std::string ReadSome(int fd, std::size_t size, int milliseconds) {
  std::string bytes;
  while (bytes.size() < size) {
    pollfd ready = {fd, POLLIN, 0};
    if (poll(&ready, 1, milliseconds) <= 0) break;
    char buffer[4096];
    const ssize_t count = read(fd, buffer, std::min(sizeof buffer, size - bytes.size()));
    if (count <= 0) break;
    bytes.append(buffer, static_cast<std::size_t>(count));
  }
  return bytes;
}

#endif

}  // namespace torvik::testing
