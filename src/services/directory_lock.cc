// SPDX-License-Identifier: MIT
// The directory lock: the directory found as the file replacement finds it, locked through the
// current disk.
#include "services/directory_lock.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <string>
#include <thread>
#include <utility>

#include "failure/failure.h"
#include "services/disk.h"
#include "services/dos_path.h"
#include "services/file_replacement.h"
#include "services/messages.h"
#include "services/process.h"

namespace torvik {

namespace {

using Clock = std::chrono::steady_clock;

// While the lock is held elsewhere it is tried again after a pause that grows to this much.
constexpr auto kFirstPause = std::chrono::milliseconds(5);
constexpr auto kLongestPause = std::chrono::milliseconds(50);

// The directory of the lock this process holds; one at a time.
bool g_holding = false;
std::string g_held_directory;

// Tries the lock until it is free or the time is up; the last try's result.
int LockBefore(const std::string& directory, Clock::time_point deadline) {
  Disk* disk = CurrentDisk();
  auto pause = kFirstPause;
  for (;;) {
    const int fd = disk->LockDirectory(directory);
    if (fd != -EWOULDBLOCK || Clock::now() >= deadline) return fd;
    std::this_thread::sleep_for(std::min<Clock::duration>(pause, deadline - Clock::now()));
    pause = std::min<std::chrono::milliseconds>(pause * 2, kLongestPause);
  }
}

[[noreturn]] void GiveUpWaiting(const std::string& name, int wait_seconds) {
  const std::string shown = ShownOnConsole(name);
  if (wait_seconds == 0) {
    NoteOnStandardError(
        Message("another run is at work with %s, and --wait=0 does not wait", {shown}));
  } else if (wait_seconds == 1) {
    NoteOnStandardError(
        Message("gave up waiting for another run to finish with %s after 1 second", {shown}));
  } else {
    NoteOnStandardError(
        Message("gave up waiting for another run to finish with %s after %s seconds",
                {shown, std::to_string(wait_seconds)}));
  }
  EndRun(kJobNotDone);
}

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

DirectoryLock LockDirectoryOf(const std::string& name, int wait_seconds) {
  if (name.empty() || name.find('\0') != std::string::npos) return DirectoryLock();
  const HostName host = TranslateDosName(name);
  if (!host.mapped()) return DirectoryLock();
  const std::string directory = HostDirectoryOf(FinalTargetOf(ResolveLetterCase(host.path)));
  int fd = CurrentDisk()->LockDirectory(directory);
  if (fd == -EWOULDBLOCK && wait_seconds > 0) {
    NoteOnStandardError(
        Message("waiting for another run to finish with %s", {ShownOnConsole(name)}));
    fd = LockBefore(directory, Clock::now() + std::chrono::seconds(wait_seconds));
  }
  if (fd == -EWOULDBLOCK) GiveUpWaiting(name, wait_seconds);
  return DirectoryLock(fd, directory);
}

bool HoldsDirectoryLock(const std::string& directory) {
  return g_holding && g_held_directory == directory;
}

}  // namespace torvik
