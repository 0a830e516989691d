// SPDX-License-Identifier: MIT
// The temporary file of a replacement: its name, its creation, putting it in place, removing it,
// and the static record of it that a signal handler can use.
#include "services/file_replacement.h"

#include <algorithm>
#include <atomic>
#include <charconv>
#include <cerrno>
#include <csignal>
#include <cstddef>
#include <cstring>
#include <string_view>
#include <vector>

#include "failure/failure.h"
#include "services/directory_lock.h"
#include "services/disk.h"
#include "services/dos_path.h"
#include "services/file_errors.h"
#include "services/files.h"

namespace torvik {

namespace {

constexpr int kMaxLinkHops = 40;
constexpr std::size_t kMaxBaseInTemporaryName = 200;  // keeps the name under NAME_MAX
constexpr int kMaxNameAttempts = 100;
constexpr uint32_t kPermissionBits = 0777;

// The temporary files not yet put in place, in storage a signal handler may read.
constexpr int kSlots = 2;
constexpr std::size_t kSlotSize = 8192;
char g_pending_paths[kSlots][kSlotSize];
volatile std::sig_atomic_t g_pending[kSlots];

int NoteTemporary(const std::string& path) {
  if (path.size() >= kSlotSize) return -1;
  for (int slot = 0; slot < kSlots; ++slot) {
    if (g_pending[slot]) continue;
    std::memcpy(g_pending_paths[slot], path.c_str(), path.size() + 1);
    std::atomic_signal_fence(std::memory_order_seq_cst);  // the path before the flag
    g_pending[slot] = 1;
    return slot;
  }
  return -1;
}

void ForgetTemporary(int& slot) {
  if (slot >= 0) g_pending[slot] = 0;
  slot = -1;
}

std::string BaseName(const std::string& path) {
  return path.substr(HostDirectoryPrefix(path).size());
}

constexpr uint32_t kStickyBit = 01000;

// In a sticky directory (such as /tmp) only the owner of an entry, the owner of the directory and
// root may replace the entry.
bool MayReplaceIn(const std::string& directory, const FileStatus& existing) {
  FileStatus status;
  if (CurrentDisk()->Stat(directory.empty() ? "." : directory, &status) != 0) return true;
  const uint32_t user = EffectiveUser();
  return (status.permissions & kStickyBit) == 0 || user == 0 || existing.owner == user ||
         status.owner == user;
}

// The status of an existing target (false when there is none); fails when it cannot be replaced:
// not a regular file, one the process may not write (a read-only list stays as it is, as a
// read-only file does for rm and editors), or another user's in a sticky directory.
bool ExistingTarget(const std::string& target, const std::string& name, const char* operation,
                    FileStatus* status) {
  Disk* disk = CurrentDisk();
  const int found = disk->Stat(target, status);
  if (found == -ENOENT) return false;
  if (found != 0) FailWithError(-found, operation, name);
  if (status->kind != FileStatus::Kind::kRegular) Fail(kPathFileAccessError, operation, name);
  if (disk->CheckWritable(target) != 0) Fail(kPathFileAccessError, operation, name);
  if (!MayReplaceIn(HostDirectoryOf(target), *status)) Fail(kPathFileAccessError, operation, name);
  return true;
}

// Temporary names are "." + the target's name + ".torvik-" + process id + "-" + a counter +
// ".tmp": hidden, and unlike any name a user gives a file of their own.
constexpr std::string_view kTemporaryMark = ".torvik-";
constexpr std::string_view kTemporaryEnd = ".tmp";

std::string TemporaryPrefix(const std::string& target) {
  return "." + BaseName(target).substr(0, kMaxBaseInTemporaryName) + std::string(kTemporaryMark);
}

std::string TemporaryName(const std::string& target) {
  static unsigned long counter = 0;
  return HostDirectoryPrefix(target) + TemporaryPrefix(target) + std::to_string(ProcessNumber()) +
         "-" + std::to_string(++counter) + std::string(kTemporaryEnd);
}

// A number as TemporaryName writes one: decimal digits, no leading zero.
bool WrittenNumber(std::string_view text) {
  return !text.empty() && text.size() <= 18 && text[0] != '0' &&
         text.find_first_not_of("0123456789") == std::string_view::npos;
}

// The process id in an entry name of exactly the target's temporary naming, or 0 for any other
// name.
long CreatorOf(std::string_view entry, const std::string& prefix) {
  if (!entry.starts_with(prefix) || !entry.ends_with(kTemporaryEnd)) return 0;
  entry.remove_prefix(prefix.size());
  entry.remove_suffix(std::min(entry.size(), kTemporaryEnd.size()));
  const std::size_t dash = entry.find('-');
  if (dash == std::string_view::npos || !WrittenNumber(entry.substr(0, dash)) ||
      !WrittenNumber(entry.substr(dash + 1))) {
    return 0;
  }
  // A number beyond the process ids of the platform (long has 32 bits on Windows) names none.
  long creator = 0;
  const std::string_view digits = entry.substr(0, dash);
  const auto parsed = std::from_chars(digits.data(), digits.data() + digits.size(), creator);
  return parsed.ec == std::errc() ? creator : 0;
}

// Removes the regular files of the target's temporary naming that belong to the running user and
// whose creating process is gone (a run killed before it could remove its own). Nothing else is
// touched; failures are ignored.
void RemoveLeftovers(const std::string& target, const std::string& directory) {
  Disk* disk = CurrentDisk();
  std::vector<std::string> entries;
  if (disk->ListDirectory(directory, &entries) != 0) return;
  const std::string prefix = TemporaryPrefix(target);
  for (const std::string& entry : entries) {
    const long creator = CreatorOf(entry, prefix);
    if (creator <= 0 || ProcessExists(creator)) continue;
    const std::string path = HostDirectoryPrefix(target) + entry;
    FileStatus status;
    if (disk->LinkStat(path, &status) == 0 && status.kind == FileStatus::Kind::kRegular &&
        status.owner == EffectiveUser()) {
      disk->Unlink(path);
    }
  }
}

// The access ACL, as an extended attribute: a 4-byte version, then 8-byte entries (tag, rights,
// id), little-endian. With an ACL, the mode's group bits are the mask entry, and what the owning
// group may do is its own entry limited by the mask.
constexpr std::string_view kAccessAcl = "system.posix_acl_access";
constexpr uint16_t kAclGroupEntry = 0x04;
constexpr uint16_t kAclMaskEntry = 0x10;

// Attributes that measure or sign the old content (integrity measurement), which would be wrong
// on the new one.
bool DescribesOldContent(std::string_view name) {
  return name == "security.ima" || name == "security.evm";
}

uint16_t LittleEndian16(std::string_view bytes, std::size_t at) {
  return static_cast<uint16_t>(static_cast<unsigned char>(bytes[at]) |
                               static_cast<unsigned char>(bytes[at + 1]) << 8);
}

// The rights of the owning group under the ACL (0 when it names none).
uint32_t AclGroupRights(std::string_view acl) {
  uint32_t group = 0;
  uint32_t mask = 07;
  for (std::size_t at = 4; at + 8 <= acl.size(); at += 8) {
    const uint16_t tag = LittleEndian16(acl, at);
    const uint32_t rights = LittleEndian16(acl, at + 2) & 07u;
    if (tag == kAclGroupEntry) group = rights;
    if (tag == kAclMaskEntry) mask = rights;
  }
  return group & mask;
}

// Gives the new file the old one's extended attributes, its ACL among them, and drops an ACL it
// inherited from the directory where the old file had none. A refusal is no failure (nor is a
// file system without them); but where the old ACL could not be set, the mode's group bits (its
// mask) are narrowed to what the owning group had, so the group gains no rights.
void CarryAttributes(const std::string& target, int fd, uint32_t permissions) {
  Disk* disk = CurrentDisk();
  std::vector<FileAttribute> attributes;
  if (disk->ReadAttributes(target, &attributes) != 0) return;
  bool had_acl = false;
  for (const FileAttribute& attribute : attributes) {
    if (DescribesOldContent(attribute.name)) continue;
    const bool acl = attribute.name == kAccessAcl;
    had_acl = had_acl || acl;
    if (disk->SetAttribute(fd, attribute) != 0 && acl) {
      const uint32_t group = AclGroupRights(attribute.value) << 3;
      disk->SetPermissions(fd, (permissions & ~uint32_t{070}) | (permissions & group));
    }
  }
  if (!had_acl) disk->RemoveAttribute(fd, std::string(kAccessAcl));
}

void CreateTemporary(Replacement& replacement, uint32_t mode, const std::string& name,
                     const char* operation) {
  for (int attempt = 1;; ++attempt) {
    replacement.temporary = TemporaryName(replacement.target);
    replacement.slot = NoteTemporary(replacement.temporary);
    if (replacement.slot < 0) Fail(kBadFileName, operation, name);
    replacement.fd = CurrentDisk()->CreateExclusive(replacement.temporary, mode);
    if (replacement.fd >= 0) return;
    ForgetTemporary(replacement.slot);
    const int error = -replacement.fd;
    if (error == EEXIST && attempt < kMaxNameAttempts) continue;
    Fail(error == ENOENT ? kPathNotFound : FailureNumberOf(error), operation, name);
  }
}

bool CannotSyncDirectories(int error) {
  return error == EINVAL || error == ENOTSUP || error == EOPNOTSUPP || error == EACCES;
}

void RemoveTemporary(Replacement& replacement) noexcept {
  CurrentDisk()->Unlink(replacement.temporary);
  ForgetTemporary(replacement.slot);
}

}  // namespace

// Follows symbolic links to the entry they finally name (which need not exist yet).
std::string FinalTargetOf(std::string path, bool* foreign_link) {
  Disk* disk = CurrentDisk();
  if (foreign_link != nullptr) *foreign_link = false;
  for (int hop = 0; hop < kMaxLinkHops; ++hop) {
    FileStatus status;
    std::string link;
    if (disk->LinkStat(path, &status) != 0 || status.kind != FileStatus::Kind::kSymbolicLink ||
        disk->ReadLink(path, &link) != 0 || link.empty()) {
      return path;
    }
    if (foreign_link != nullptr && status.owner != EffectiveUser() && status.owner != 0) {
      *foreign_link = true;
    }
    path = HostRootLength(link) > 0 ? link : HostDirectoryPrefix(path) + link;
  }
  return path;  // a loop: the checks below report it
}

namespace {

// The final target of the file `name` for writing; a link of another user fails with 75.
std::string WritableTargetOf(const std::string& name, const char* operation) {
  bool foreign_link = false;
  std::string target = FinalTargetOf(HostPathFor(name, operation), &foreign_link);
  if (foreign_link) Fail(kPathFileAccessError, operation, name);
  if (BaseName(target).empty()) Fail(kPathFileAccessError, operation, name);
  return target;
}

}  // namespace

Replacement BeginReplacement(const std::string& name, const char* operation) {
  Replacement replacement;
  replacement.target = WritableTargetOf(name, operation);
  replacement.directory = HostDirectoryOf(replacement.target);
  FileStatus old;
  const bool existing = ExistingTarget(replacement.target, name, operation, &old);
  const uint32_t permissions = existing ? old.permissions & kPermissionBits : 0666;
  if (HoldsDirectoryLock(replacement.directory)) {
    RemoveLeftovers(replacement.target, replacement.directory);
  }
  CreateTemporary(replacement, permissions, name, operation);
  if (existing) {
    // The new file keeps the old one's owner and group where the process may set them (root
    // updating a player's list); a refusal leaves the process's own, and the write goes on.
    CurrentDisk()->SetOwner(replacement.fd, old.owner, old.group);
    // The umask may have taken bits away, and a change of owner the set-id bits; the old file's
    // bits are put back exactly. Should that fail, the umask-limited bits are never wider than
    // the old ones, so the write goes on.
    CurrentDisk()->SetPermissions(replacement.fd, permissions);
    CarryAttributes(replacement.target, replacement.fd, permissions);
  }
  return replacement;
}

void CheckReplacement(const std::string& name, const char* operation) {
  const std::string target = WritableTargetOf(name, operation);
  FileStatus existing;
  ExistingTarget(target, name, operation, &existing);
  Disk* disk = CurrentDisk();
  const std::string directory = HostDirectoryOf(target).empty() ? "." : HostDirectoryOf(target);
  FileStatus status;
  const int found = disk->Stat(directory, &status);
  if (found == -ENOENT || found == -ENOTDIR) Fail(kPathNotFound, operation, name);
  if (found != 0) FailWithError(-found, operation, name);
  if (status.kind != FileStatus::Kind::kDirectory) Fail(kPathNotFound, operation, name);
  if (disk->CheckWritable(directory) != 0) Fail(kPathFileAccessError, operation, name);
}

void CommitReplacement(Replacement& replacement, const std::string& name, const char* operation) {
  Disk* disk = CurrentDisk();
  const int synced = disk->Sync(replacement.fd);
  const int closed = disk->Close(replacement.fd);
  replacement.fd = -1;
  const int failed = synced != 0 ? synced : closed;
  if (failed != 0) {
    RemoveTemporary(replacement);
    FailWithError(-failed, operation, name);
  }
  const int renamed = disk->Rename(replacement.temporary, replacement.target);
  if (renamed != 0) {
    RemoveTemporary(replacement);
    FailWithError(-renamed, operation, name);
  }
  ForgetTemporary(replacement.slot);
  const int directory_synced = disk->SyncDirectory(replacement.directory);
  if (directory_synced != 0 && !CannotSyncDirectories(-directory_synced)) {
    FailWithError(-directory_synced, operation, name);
  }
}

void AbandonReplacement(Replacement& replacement) noexcept {
  if (replacement.fd >= 0) CurrentDisk()->Close(replacement.fd);
  replacement.fd = -1;
  if (replacement.slot >= 0) RemoveTemporary(replacement);
}

void DiscardReplacementOnSignal() noexcept {
  for (int slot = 0; slot < kSlots; ++slot) {
    if (g_pending[slot]) RemoveFileNow(g_pending_paths[slot]);
  }
}

}  // namespace torvik
