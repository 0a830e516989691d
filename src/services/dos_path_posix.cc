// SPDX-License-Identifier: MIT
// Host paths on POSIX: a drive letter is only what its TORVIK_DRIVE_<L> maps, and "/" is the one
// root.
#include "services/dos_path.h"

namespace torvik {

std::optional<std::string> RealDrive(char) { return std::nullopt; }

std::string DriveDirectory(std::string_view value) { return std::string(value); }

std::size_t HostRootLength(std::string_view path) { return path.starts_with('/') ? 1 : 0; }

}  // namespace torvik
