// SPDX-License-Identifier: MIT
// DOS file names on the host file system.
//
// A name such as "A:\QV\RANK.LST" becomes a host path: a drive prefix (a letter and ":") is
// replaced by the directory in the environment variable TORVIK_DRIVE_<LETTER> followed by "/" (on
// Windows, where the variable is not set, the drive is the real one and stays);
// every "\" that is a character of its own (not the second byte of a double-byte character)
// becomes "/", and a "/" stays. Names ignore letter case: a path component that does not exist as
// written is looked up in its directory, one-byte letters compared without case, and the first
// match in byte order is used.
#ifndef TORVIK_SERVICES_DOS_PATH_H_
#define TORVIK_SERVICES_DOS_PATH_H_

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace torvik {

struct HostName {
  std::string path;      // the host path, "" when the drive is not mapped
  std::string hint;      // "(set TORVIK_DRIVE_A)" when the drive is not mapped, else ""
  std::string variable;  // "TORVIK_DRIVE_A" when the drive is not mapped, else ""
  bool mapped() const { return hint.empty(); }
};

// The drive and separator rules, without looking at the file system.
HostName TranslateDosName(std::string_view name);

// For a name on a drive that is not mapped, which then finds nothing: notes on standard error,
// once per drive, the name and the variable to set. Nothing for a mapped name.
void NoteUnmappedDrive(std::string_view name, const HostName& host);

// The path with each component that does not exist as written replaced by the first entry of its
// directory (in byte order) that matches it without letter case. A component found nowhere, and
// every component after it, stays as written; so does everything when nothing needs looking up.
std::string ResolveLetterCase(const std::string& path);

// The host path by which to open or create the file `name` (TranslateDosName, then
// ResolveLetterCase). An empty name, or one holding a NUL byte, fails with 64 "Bad file name"; a
// drive that is not mapped fails with 76 "Path not found" with the hint; both name `operation`
// and the file.
std::string HostPathFor(const std::string& name, const char* operation);

// True when the two names are the same, one-byte letters compared without case and double-byte
// characters exactly (so ア 0x83 0x41 never matches ヂ 0x83 0x61).
bool SameDosName(std::string_view a, std::string_view b);

// The number of leading bytes that form the directory part of the name: up to and including its
// last separator ("\" or "/" as a character of its own), else its drive prefix ("A:"), else 0.
std::size_t DirectoryPartLength(std::string_view name);

// The parent directory of a host path as the file functions take it ("" for the current one).
std::string HostDirectoryOf(const std::string& path);
// The host path up to and including its last separator (its root, such as "C:" on Windows, where it
// has none), "" for a bare name.
std::string HostDirectoryPrefix(const std::string& path);

// The platform's rules of host paths (dos_path_posix.cc, dos_path_windows.cc).
// The host path of the drive with this letter (upper case) when its TORVIK_DRIVE_<L> is not set or
// empty: none on POSIX, where such a drive is not mapped; on Windows the real drive ("A:").
std::optional<std::string> RealDrive(char letter);
// A TORVIK_DRIVE_<L> value as a host path: as it is on POSIX; on Windows with every "\" that is
// a character of its own made a "/", as in the rest of the name.
std::string DriveDirectory(std::string_view value);
// The length of the root at the start of a host path, 0 for a relative one: "/" on POSIX; on
// Windows also "C:", "C:/" and "//server/share/".
std::size_t HostRootLength(std::string_view path);

}  // namespace torvik

#endif  // TORVIK_SERVICES_DOS_PATH_H_
