// The directory lock: the directory found as the file replacement finds it, locked through the
// current disk.
#include "services/directory_lock.h"

#include <cerrno>
#include <utility>

#include "services/disk.h"
#include "services/dos_path.h"
#include "services/file_replacement.h"
#include "services/messages.h"
#include "services/process.h"

namespace torvik {

namespace {

// The directory of the lock this process holds; one at a time.
bool g_holding = false;
std::string g_held_directory;

}  // namespace

DirectoryLock::DirectoryLock(int fd, std::string directory)
    : fd_(fd), directory_(std::move(directory)) {
  if (fd_ >= 0) {
    g_holding = true;
    g_held_directory = directory_;
  }
}

DirectoryLock::DirectoryLock(DirectoryLock&& other) noexcept
    : fd_(std::exchange(other.fd_, -1)), directory_(std::move(other.directory_)) {}

DirectoryLock& DirectoryLock::operator=(DirectoryLock&& other) noexcept {
  if (this != &other) {
    Release();
    fd_ = std::exchange(other.fd_, -1);
    directory_ = std::move(other.directory_);
  }
  return *this;
}

void DirectoryLock::Release() noexcept {
  if (fd_ < 0) return;
  CurrentDisk()->Unlock(fd_);
  fd_ = -1;
  if (g_holding && g_held_directory == directory_) g_holding = false;
}

DirectoryLock LockDirectoryOf(const std::string& name) {
  if (name.empty() || name.find('\0') != std::string::npos) return DirectoryLock();
  const HostName host = TranslateDosName(name);
  if (!host.mapped()) return DirectoryLock();
  const std::string directory =
      HostDirectoryOf(FinalTargetOf(ResolveLetterCase(host.path)));
  Disk* disk = CurrentDisk();
  int fd = disk->LockDirectory(directory, false);
  if (fd == -EWOULDBLOCK) {
    NoteOnStandardError(
        Message("waiting for another run to finish with %s", {ShownOnConsole(name)}));
    fd = disk->LockDirectory(directory, true);
  }
  return DirectoryLock(fd, directory);
}

bool HoldsDirectoryLock(const std::string& directory) {
  return g_holding && g_held_directory == directory;
}

}  // namespace torvik
