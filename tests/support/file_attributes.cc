// SPDX-License-Identifier: MIT
// Extended attributes through the xattr calls of glibc.
#include "support/file_attributes.h"

#include <sys/xattr.h>

#include <cstdint>

namespace torvik::testing {

// Builds an ACL value byte by byte, and sets and reads attributes by path, so that a test can
// store a value and compare it afterwards.
std::string SampleAcl() {
  constexpr uint32_t kNoId = 0xFFFFFFFF;
  const uint32_t entries[][3] = {
      {0x01, 6, kNoId}, {0x02, 6, 65534}, {0x04, 4, kNoId}, {0x10, 6, kNoId}, {0x20, 0, kNoId}};
  // The length is passed because the zero bytes would otherwise end the string after its first
  // byte.
  std::string acl("\x02\0\0\0", 4);
  for (const auto& [tag, rights, id] : entries) {
    for (uint32_t value : {tag | rights << 16, id}) {
      // The first entry gives 0x00060001, stored as 01 00 06 00, then four FF bytes; five entries
      // of 8 bytes after the 4 of the header make 44.
      for (int shift = 0; shift < 32; shift += 8) acl += static_cast<char>(value >> shift & 0xFF);
    }
  }
  return acl;
}

bool SetAttribute(const std::string& path, const char* name, const std::string& value) {
  return ::setxattr(path.c_str(), name, value.data(), value.size(), 0) == 0;
}

std::string AttributeOf(const std::string& path, const char* name) {
  char value[256];
  const ssize_t size = ::getxattr(path.c_str(), name, value, sizeof value);
  return size < 0 ? "" : std::string(value, static_cast<std::size_t>(size));
}

}  // namespace torvik::testing
