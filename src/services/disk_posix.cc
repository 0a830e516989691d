// SPDX-License-Identifier: MIT
// The real disk: thin wrappers over the POSIX file calls, retrying those interrupted by a signal.
#include "services/disk.h"

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <cerrno>
#include <limits>

namespace torvik {

namespace {

// Folds the C convention of -1 plus errno into one value: the call's own result, or a negative
// errno. Wrap the call directly, since another call in between could overwrite errno.
int Result(int value) { return value < 0 ? -errno : value; }

// Repeats the call for as long as it fails with EINTR. The last failure's errno is still in place
// on return, for Result or the caller to read next.
template <typename Call>
auto Retrying(Call call) {
  auto value = call();
  while (value < 0 && errno == EINTR) value = call();
  return value;
}

FileStatus ToStatus(const struct stat& info) {
  FileStatus status;
  // A FIFO, socket or device matches no branch and keeps the kind that a new FileStatus has.
  if (S_ISREG(info.st_mode)) {
    status.kind = FileStatus::Kind::kRegular;
  } else if (S_ISDIR(info.st_mode)) {
    status.kind = FileStatus::Kind::kDirectory;
  } else if (S_ISLNK(info.st_mode)) {
    status.kind = FileStatus::Kind::kSymbolicLink;
  }
  status.size = static_cast<int64_t>(info.st_size);
  // The mask drops the file type but keeps the set-user-ID, set-group-ID and sticky bits: 0100644
  // becomes 0644, 0104755 becomes 04755.
  status.permissions = static_cast<uint32_t>(info.st_mode & 07777);
  status.owner = static_cast<uint32_t>(info.st_uid);
  status.group = static_cast<uint32_t>(info.st_gid);
  return status;
}

// O_CLOEXEC keeps the descriptor out of programs started later by exec; O_NOCTTY keeps a terminal
// opened by name from becoming the controlling one. The mode counts only when flags has O_CREAT.
int OpenWith(const std::string& path, int flags, mode_t mode) {
  return Result(Retrying([&] { return ::open(path.c_str(), flags | O_CLOEXEC | O_NOCTTY, mode); }));
}

}  // namespace

// O_NONBLOCK keeps the open of a FIFO without a writer from waiting; regular files ignore it.
int SystemDisk::OpenForRead(const std::string& path) {
  return OpenWith(path, O_RDONLY | O_NONBLOCK, 0);
}

// O_EXCL makes a name that exists, even as a dangling symbolic link, fail with -EEXIST. The umask
// still takes bits from mode; SetPermissions is not subject to it.
int SystemDisk::CreateExclusive(const std::string& path, uint32_t mode) {
  return OpenWith(path, O_WRONLY | O_CREAT | O_EXCL, static_cast<mode_t>(mode));
}

int SystemDisk::SetPermissions(int fd, uint32_t mode) {
  return Result(Retrying([&] { return ::fchmod(fd, static_cast<mode_t>(mode)); }));
}

// On Linux a change of owner can clear the set-user-ID and set-group-ID bits, so a mode with those
// bits has to be set after this call.
int SystemDisk::SetOwner(int fd, uint32_t owner, uint32_t group) {
  return Result(Retrying(
      [&] { return ::fchown(fd, static_cast<uid_t>(owner), static_cast<gid_t>(group)); }));
}

namespace {

// The bytes a size query and then a read of that size give, read again while the size changes
// between the two (ERANGE).
template <typename Read>
int ReadSized(Read read, std::string* bytes) {
  // The bound keeps a value that grows again and again from holding the loop forever; after eight
  // tries the result is -ERANGE.
  for (int attempt = 0; attempt < 8; ++attempt) {
    const ssize_t size = read(nullptr, 0);
    if (size < 0) return -errno;
    bytes->resize(static_cast<std::size_t>(size));
    const ssize_t got = read(bytes->data(), bytes->size());
    if (got >= 0) {
      // The value may have shrunk since the size query: 40 bytes announced and 25 read leave a
      // string of 25.
      bytes->resize(static_cast<std::size_t>(got));
      return 0;
    }
    if (errno != ERANGE) return -errno;
  }
  return -ERANGE;
}

}  // namespace

int SystemDisk::ReadAttributes(const std::string& path, std::vector<FileAttribute>* attributes) {
  attributes->clear();
  std::string names;
  const int listed = ReadSized(
      [&](char* buffer, std::size_t size) { return ::listxattr(path.c_str(), buffer, size); },
      &names);
  if (listed != 0) return listed;
  // The listing is a run of names, each ended by a NUL. For user.a and user.bc it has 15 bytes,
  // and the offset goes 0, 7, 15.
  for (std::size_t at = 0; at < names.size();) {
    FileAttribute attribute;
    attribute.name = names.c_str() + at;
    at += attribute.name.size() + 1;
    const int read = ReadSized(
        [&](char* buffer, std::size_t size) {
          return ::getxattr(path.c_str(), attribute.name.c_str(), buffer, size);
        },
        &attribute.value);
    if (read == -ENODATA) continue;  // removed since the listing
    // Attributes gathered before the failure stay in the vector, so the result has to be checked
    // before the list is used.
    if (read != 0) return read;
    attributes->push_back(std::move(attribute));
  }
  return 0;
}

int SystemDisk::SetAttribute(int fd, const FileAttribute& attribute) {
  // Flags of 0 create the attribute or replace the one already there.
  return Result(::fsetxattr(fd, attribute.name.c_str(), attribute.value.data(),
                            attribute.value.size(), 0));
}

int SystemDisk::RemoveAttribute(int fd, const std::string& name) {
  return Result(::fremovexattr(fd, name.c_str()));
}

// The effective ids decide, as they do for the open that follows.
int SystemDisk::CheckWritable(const std::string& path) {
  return Result(::faccessat(AT_FDCWD, path.c_str(), W_OK, AT_EACCESS));
}

// The lock is the open descriptor itself, so the value returned must be kept and later given to
// Unlock. A second call for the same directory opens it anew and is refused, even within one
// process.
int SystemDisk::LockDirectory(const std::string& path) {
  const int fd = OpenWith(path.empty() ? "." : path, O_RDONLY | O_DIRECTORY, 0);
  if (fd < 0) return fd;
  const int locked = Result(Retrying([&] { return ::flock(fd, LOCK_EX | LOCK_NB); }));
  if (locked == 0) return fd;
  ::close(fd);
  // POSIX lets the two codes differ, so a lock held elsewhere is reported under one value.
  return locked == -EAGAIN ? -EWOULDBLOCK : locked;
}

// Closing drops the flock once no duplicate of the descriptor, such as one in a forked child, is
// still open.
void SystemDisk::Unlock(int lock) noexcept { ::close(lock); }

int64_t SystemDisk::Read(int fd, char* buffer, std::size_t size) {
  // The count can be smaller than size; 0 means the end of the file.
  const ssize_t n = Retrying([&] { return ::read(fd, buffer, size); });
  return n < 0 ? -errno : n;
}

int64_t SystemDisk::Write(int fd, const char* data, std::size_t size) {
  // Fewer bytes than asked may be written, so the caller has to go on from the count returned.
  const ssize_t n = Retrying([&] { return ::write(fd, data, size); });
  return n < 0 ? -errno : n;
}

int SystemDisk::Seek(int fd, int64_t offset) {
  // Success gives 0 and not the new position, which may not fit an int.
  return ::lseek(fd, static_cast<off_t>(offset), SEEK_SET) < 0 ? -errno : 0;
}

int SystemDisk::Sync(int fd) {
  return Result(Retrying([&] { return ::fsync(fd); }));
}

// close is not retried: on Linux the descriptor is gone even when it reports EINTR.
int SystemDisk::Close(int fd) { return Result(::close(fd)); }

int SystemDisk::StatusOf(int fd, FileStatus* status) {
  struct stat info;
  if (::fstat(fd, &info) < 0) return -errno;
  *status = ToStatus(info);
  return 0;
}

int SystemDisk::Stat(const std::string& path, FileStatus* status) {
  struct stat info;
  if (::stat(path.c_str(), &info) < 0) return -errno;
  *status = ToStatus(info);
  return 0;
}

int SystemDisk::LinkStat(const std::string& path, FileStatus* status) {
  struct stat info;
  // Unlike stat, lstat does not follow a final symbolic link, so ToStatus can report kSymbolicLink
  // here.
  if (::lstat(path.c_str(), &info) < 0) return -errno;
  *status = ToStatus(info);
  return 0;
}

int SystemDisk::ReadLink(const std::string& path, std::string* target) {
  std::string text(256, '\0');
  for (;;) {
    const ssize_t n = ::readlink(path.c_str(), text.data(), text.size());
    if (n < 0) return -errno;
    // readlink cuts a long target without saying so, so a full buffer counts as cut. A target of
    // 256 bytes fills the first buffer and is read again with 512.
    if (static_cast<std::size_t>(n) < text.size()) {
      text.resize(static_cast<std::size_t>(n));
      *target = std::move(text);
      return 0;
    }
    text.resize(text.size() * 2);
  }
}

int SystemDisk::ListDirectory(const std::string& path, std::vector<std::string>* names) {
  DIR* dir = ::opendir(path.empty() ? "." : path.c_str());
  if (dir == nullptr) return -errno;
  names->clear();
  int error = 0;
  for (;;) {
    // readdir returns null both at the end and on failure, and only errno tells them apart. It is
    // cleared each round because the work on the previous entry may have set it.
    errno = 0;
    const dirent* entry = ::readdir(dir);
    if (entry == nullptr) {
      // Taken before closedir, which could change errno.
      error = errno;
      break;
    }
    const std::string name = entry->d_name;
    if (name != "." && name != "..") names->push_back(name);
  }
  ::closedir(dir);
  return -error;
}

int SystemDisk::Rename(const std::string& from, const std::string& to) {
  return Result(::rename(from.c_str(), to.c_str()));
}

int SystemDisk::Unlink(const std::string& path) { return Result(::unlink(path.c_str())); }

// Syncing the directory makes its entries durable, such as a name just created or renamed in it;
// syncing a file alone need not do that.
int SystemDisk::SyncDirectory(const std::string& path) {
  const int fd = OpenWith(path.empty() ? "." : path, O_RDONLY | O_DIRECTORY, 0);
  if (fd < 0) return fd;
  const int synced = Sync(fd);
  const int closed = Close(fd);
  // The descriptor is closed either way, and a sync error takes precedence over a close error.
  return synced != 0 ? synced : closed;
}

// Allocates nothing and calls only unlink, which POSIX permits in a signal handler. errno is put
// back so that the interrupted code does not see a value from here.
void RemoveFileNow(const char* path) noexcept {
  const int saved = errno;
  ::unlink(path);
  errno = saved;
}

long ProcessNumber() { return static_cast<long>(::getpid()); }

uint32_t EffectiveUser() { return static_cast<uint32_t>(::geteuid()); }

// An id that is no process id at all (0, negative, beyond pid_t) counts as existing, so that
// nothing is removed on its account.
bool ProcessExists(long pid) {
  if (pid <= 0 || pid > std::numeric_limits<pid_t>::max()) return true;
  // Signal 0 sends nothing and only checks the target. A failure such as EPERM still means that
  // the process exists.
  return ::kill(static_cast<pid_t>(pid), 0) == 0 || errno != ESRCH;
}

}  // namespace torvik
