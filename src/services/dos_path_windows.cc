// SPDX-License-Identifier: MIT
// Host paths on Windows: drive letters are real drives, and a path's root is a drive ("C:",
// "C:/"), a server's share ("//server/share/") or "/" (the root of the current drive).
#include "services/dos_path.h"

#include "text/sjis.h"

namespace torvik {

namespace {

bool IsSeparator(char byte) { return byte == '/' || byte == '\\'; }

bool IsAsciiLetter(char byte) {
  return (byte >= 'A' && byte <= 'Z') || (byte >= 'a' && byte <= 'z');
}

}  // namespace

std::optional<std::string> RealDrive(char letter) { return std::string{letter, ':'}; }

std::string DriveDirectory(std::string_view value) {
  std::string directory;
  for (std::size_t i = 0; i < value.size(); ++i) {
    const char byte = value[i];
    directory += byte == '\\' ? '/' : byte;
    if (IsLeadByte(static_cast<unsigned char>(byte)) && i + 1 < value.size()) {
      directory += value[++i];  // a second byte 0x5C is no separator
    }
  }
  return directory;
}

std::size_t HostRootLength(std::string_view path) {
  if (path.size() >= 2 && IsAsciiLetter(path[0]) && path[1] == ':') {
    return path.size() >= 3 && IsSeparator(path[2]) ? 3 : 2;
  }
  if (path.size() >= 2 && IsSeparator(path[0]) && IsSeparator(path[1])) {
    std::size_t at = 2;
    for (int part = 0; part < 2 && at < path.size(); ++part) {
      while (at < path.size() && !IsSeparator(path[at])) ++at;
      if (at < path.size()) ++at;
    }
    return at;
  }
  return !path.empty() && IsSeparator(path[0]) ? 1 : 0;
}

}  // namespace torvik
