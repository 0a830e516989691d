// SPDX-License-Identifier: MIT
// One run per file at a time: an advisory lock (flock) on the directory that holds a file's final
// target. Locking the directory leaves no lock file beside the file, and every run that replaces
// a file in that directory takes the same lock.
#ifndef TORVIK_SERVICES_DIRECTORY_LOCK_H_
#define TORVIK_SERVICES_DIRECTORY_LOCK_H_

#include <string>

namespace torvik {

// A lock held until the object is destroyed or Release is called; may hold nothing.
class DirectoryLock {
 public:
  DirectoryLock() = default;
  DirectoryLock(int fd, std::string directory);
  ~DirectoryLock() { Release(); }
  DirectoryLock(DirectoryLock&& other) noexcept;
  DirectoryLock& operator=(DirectoryLock&& other) noexcept;
  DirectoryLock(const DirectoryLock&) = delete;
  DirectoryLock& operator=(const DirectoryLock&) = delete;

  bool held() const { return fd_ >= 0; }
  void Release() noexcept;

 private:
  int fd_ = -1;
  std::string directory_;  // host path of the locked directory ("" for the current one)
};

// Locks the directory that holds the final target of the file `name` (letter case looked up,
// symbolic links followed). While another process holds the lock, one note on standard error says
// that the run waits and for which file, and the call waits for it, at most `wait_seconds`
// seconds; then (at once for 0) a note says that the run gives up, and the run ends by the tool's
// own stop with status 1, before anything is read, so a process that holds the directory (anyone
// who may read it can) cannot block a run for ever. When the directory cannot be locked at all
// (missing, not readable, a drive not mapped, a file system without locks) the lock holds nothing
// and the run goes on without it; the file's own open then reports what is wrong. Never fails.
DirectoryLock LockDirectoryOf(const std::string& name, int wait_seconds);

// True while this process holds the lock of that directory (a host path as HostDirectoryOf gives
// it).
bool HoldsDirectoryLock(const std::string& directory);

}  // namespace torvik

#endif  // TORVIK_SERVICES_DIRECTORY_LOCK_H_
