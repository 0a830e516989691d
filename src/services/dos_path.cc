// SPDX-License-Identifier: MIT
// DOS names to host paths: the drive variables, the separators, the letter-case lookup.
#include "services/dos_path.h"

#include <algorithm>
#include <cerrno>
#include <set>
#include <vector>

#include "failure/failure.h"
#include "services/disk.h"
#include "services/messages.h"
#include "services/process.h"
#include "text/sjis.h"

namespace torvik {

namespace {

bool IsAsciiLetter(unsigned char byte) {
  return (byte >= 'A' && byte <= 'Z') || (byte >= 'a' && byte <= 'z');
}

unsigned char FoldLetter(unsigned char byte) {
  return (byte >= 'a' && byte <= 'z') ? static_cast<unsigned char>(byte - 'a' + 'A') : byte;
}

bool HasDrivePrefix(std::string_view name) {
  return name.size() >= 2 && IsAsciiLetter(static_cast<unsigned char>(name[0])) && name[1] == ':';
}

// The length of the character starting at byte i: 2 for a lead byte with a byte after it, else 1.
std::size_t CharSize(std::string_view text, std::size_t i) {
  return IsLeadByte(static_cast<unsigned char>(text[i])) && i + 1 < text.size() ? 2 : 1;
}

// The entry of `directory` to use for `component`; sets *lost when there is none, so the
// components after it are not looked up.
std::string LookUpComponent(const std::string& directory, const std::string& component,
                            bool* lost) {
  Disk* disk = CurrentDisk();
  FileStatus status;
  // An exact match wins without a listing. LinkStat does not follow the link, so a dangling
  // symbolic link counts as present too.
  const int found = disk->LinkStat(directory + component, &status);
  if (found == 0) return component;
  std::vector<std::string> names;
  // Only a missing entry is worth a search by letter case; after another error, or when the
  // directory cannot be listed, the component stays as written.
  if (found != -ENOENT || disk->ListDirectory(directory, &names) != 0) {
    *lost = true;
    return component;
  }
  const std::string* best = nullptr;
  for (const std::string& name : names) {
    // Several entries may differ only in case. The smallest in byte order wins, whatever order the
    // listing has: for readme, README is taken before Readme.
    if (SameDosName(name, component) && (best == nullptr || name < *best)) best = &name;
  }
  if (best == nullptr) {
    *lost = true;
    return component;
  }
  return *best;
}

}  // namespace

// Replaces a drive prefix by its host directory and turns backslashes into slashes. Letter case is
// left alone here; ResolveLetterCase handles it afterwards.
HostName TranslateDosName(std::string_view name) {
  HostName host;
  if (HasDrivePrefix(name)) {
    const std::string variable = std::string("TORVIK_DRIVE_") +
                                 static_cast<char>(FoldLetter(static_cast<unsigned char>(name[0])));
    const std::string value = GetEnv(variable);
    const std::optional<std::string> real_drive = RealDrive(variable.back());
    // The environment variable takes precedence over a real drive of the same letter. Both c: and
    // C: ask for TORVIK_DRIVE_C.
    if (!value.empty()) {
      host.path = DriveDirectory(value);
      // Added even when a separator follows, so that C:A.TXT also lands inside the directory; the
      // doubled slash from C:\A.TXT does no harm in a host path.
      host.path += '/';
    } else if (real_drive) {
      host.path = *real_drive;
    } else {
      host.hint = "(set " + variable + ")";
      host.variable = variable;
      // The rest of the name stays untranslated. The hint ends up in the failure of HostPathFor,
      // the variable in the text of NoteUnmappedDrive.
      return host;
    }
    name.remove_prefix(2);
  }
  for (std::size_t i = 0; i < name.size();) {
    const std::size_t size = CharSize(name, i);
    // The second byte of a Shift-JIS character can be 0x5C, the code of a backslash. The pair 0x83
    // 0x5C has size 2 and is copied whole, not split into a separator.
    if (size == 1 && name[i] == '\\') {
      host.path += '/';
    } else {
      host.path.append(name.substr(i, size));
    }
    i += size;
  }
  return host;
}

void NoteUnmappedDrive(std::string_view name, const HostName& host) {
  static std::set<std::string> noted;
  // The set is keyed by variable, so each drive is noted once however many names use it.
  if (host.mapped() || !noted.insert(host.variable).second) return;
  const std::string drive = host.variable.substr(host.variable.size() - 1) + ":";
  NoteOnStandardError(Message(
      "%s is on drive %s, which is not mapped: set %s to the directory that stands for it",
      {ShownOnConsole(name), drive, host.variable}));
}

// Works from left to right, looking up each component in the prefix already resolved, so a
// corrected directory name serves the lookups below it. If only data exists, /Data/New.txt becomes
// /data/New.txt. Once a component is not found, the rest is copied as given, which keeps the
// spelling of names yet to be created.
std::string ResolveLetterCase(const std::string& path) {
  std::string result;
  bool lost = false;
  std::size_t at = 0;
  while (at < path.size()) {
    if (path[at] == '/') {
      result += '/';
      ++at;
      continue;
    }
    const std::size_t end = std::min(path.find('/', at), path.size());
    std::string component = path.substr(at, end - at);
    at = end;
    if (!lost && component != "." && component != "..") {
      component = LookUpComponent(result, component, &lost);
    }
    result += component;
  }
  return result;
}

std::string HostPathFor(const std::string& name, const char* operation) {
  // A NUL would end the name early in calls that take a C string, so it is refused along with the
  // empty name.
  if (name.empty() || name.find('\0') != std::string::npos) Fail(kBadFileName, operation, name);
  const HostName host = TranslateDosName(name);
  if (!host.mapped()) {
    NoteUnmappedDrive(name, host);
    Fail(kPathNotFound, operation, name, host.hint);
  }
  return ResolveLetterCase(host.path);
}

bool SameDosName(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size();) {
    const std::size_t size = CharSize(a, i);
    if (size == 2) {
      // Two-byte characters must match exactly: 0x83 0x41 and 0x83 0x61 are different characters,
      // though their second bytes are the codes of A and a.
      if (a.substr(i, 2) != b.substr(i, 2)) return false;
    } else if (FoldLetter(static_cast<unsigned char>(a[i])) !=
               FoldLetter(static_cast<unsigned char>(b[i]))) {
      return false;
    }
    i += size;
  }
  return true;
}

// Counts up to and including the last separator: 4 for A\B\C.TXT, 0 for C.TXT. Going by whole
// characters keeps a second byte of 0x5C from counting as one.
std::size_t DirectoryPartLength(std::string_view name) {
  std::size_t length = 0;
  for (std::size_t i = 0; i < name.size();) {
    const std::size_t size = CharSize(name, i);
    if (size == 1 && (name[i] == '\\' || name[i] == '/')) length = i + 1;
    i += size;
  }
  // Without a separator the drive prefix is the directory part, so C:X.TXT gives 2.
  if (length == 0 && HasDrivePrefix(name)) length = 2;
  return length;
}

// Drops the slash before the last component, so a/b.txt gives a, but never cuts into the root. A
// bare name with no root gives an empty string, which the disk's directory calls take as the
// current directory.
std::string HostDirectoryOf(const std::string& path) {
  const std::size_t root = HostRootLength(path);
  const std::size_t slash = path.rfind('/');
  if (slash == std::string::npos || slash < root) return path.substr(0, root);
  return path.substr(0, slash);
}

// Keeps the last slash, so an entry name can be appended directly: a/b.txt gives a/. The maximum
// keeps a root that reaches beyond the last slash.
std::string HostDirectoryPrefix(const std::string& path) {
  const std::size_t slash = path.rfind('/');
  const std::size_t end = slash == std::string::npos ? 0 : slash + 1;
  return path.substr(0, std::max(end, HostRootLength(path)));
}

}  // namespace torvik
