// SPDX-License-Identifier: MIT
// The file system as the file services see it.
//
// Every system call the file services make goes through the current Disk, so that tests can put a
// fault-injecting or an in-memory one in its place. SystemDisk is the real one and the only
// code that calls the operating system's file functions (disk_posix.cc, disk_windows.cc). A Disk
// never throws: each call reports a failure by giving the negated errno value (on Windows the
// system's error mapped to the errno value of the same meaning).
//
// Paths are host paths as services/dos_path.h makes them: Shift-JIS bytes with "/" between the
// components (on Windows also "\", and a drive prefix such as "C:"); Windows converts them with
// code page 932 for its wide-character functions.
#ifndef TORVIK_SERVICES_DISK_H_
#define TORVIK_SERVICES_DISK_H_

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace torvik {

struct FileStatus {
  enum class Kind { kRegular, kDirectory, kSymbolicLink, kOther };
  Kind kind = Kind::kOther;
  int64_t size = 0;
  uint32_t permissions = 0;  // the permission bits of the mode (07777)
  uint32_t owner = 0;        // user and group ids
  uint32_t group = 0;
  bool hidden = false;       // Windows: the hidden or system attribute (never set on POSIX)
};

// One extended attribute of a file: its name with its namespace ("user.origin",
// "system.posix_acl_access" for the ACL) and its value, bytes as the file system keeps them.
struct FileAttribute {
  std::string name;
  std::string value;
};

class Disk {
 public:
  virtual ~Disk() = default;

  // The opening calls give a descriptor (>= 0) or -errno. Descriptors are close-on-exec.
  // An existing file, read only.
  virtual int OpenForRead(const std::string& path) = 0;
  // Created only if no entry of that name exists (-EEXIST otherwise), with `mode` less the umask
  // (on Windows with the hidden attribute, open for writing with the file's data written
  // through, and removable while open).
  virtual int CreateExclusive(const std::string& path, uint32_t mode) = 0;
  // Sets the permission bits of an open file exactly, whatever the umask.
  virtual int SetPermissions(int fd, uint32_t mode) = 0;
  // Gives an open file this owner and group. 0 or -errno (-EPERM where the process may not; always
  // on Windows, which has no such ids).
  virtual int SetOwner(int fd, uint32_t owner, uint32_t group) = 0;
  // The extended attributes of the entry (symbolic links followed) that the process may read, in
  // no particular order. 0 or -errno (-ENOTSUP on a file system without them). On Windows the one
  // attribute is the file's access control list ("windows.dacl", its security descriptor).
  virtual int ReadAttributes(const std::string& path, std::vector<FileAttribute>* attributes) = 0;
  // Sets one extended attribute of an open file (replacing its value), or removes it. 0 or -errno
  // (-ENODATA for the removal of one the file does not have).
  virtual int SetAttribute(int fd, const FileAttribute& attribute) = 0;
  virtual int RemoveAttribute(int fd, const std::string& name) = 0;
  // 0 when the process may write the existing entry (as its effective user), else -errno. On
  // Windows: a file that may be opened for writing (not read-only, and its ACL allows it), a
  // directory in which files may be created.
  virtual int CheckWritable(const std::string& path) = 0;
  // An exclusive advisory lock on the directory ("" is the current one), held until Unlock; never
  // waits: a lock held elsewhere gives -EWOULDBLOCK at once. A descriptor for Unlock, or -errno.
  // POSIX: flock on the directory. Windows: the named mutex "Local\torvik-" + a hash of the
  // directory's full path in upper case, so no file is made.
  virtual int LockDirectory(const std::string& path) = 0;
  // Releases the lock and its descriptor. Never fails.
  virtual void Unlock(int lock) noexcept = 0;

  // Bytes read (0 at the end of the file) or -errno; may give fewer than asked.
  virtual int64_t Read(int fd, char* buffer, std::size_t size) = 0;
  // Bytes written or -errno; may write fewer than asked.
  virtual int64_t Write(int fd, const char* data, std::size_t size) = 0;
  // The next read starts at byte `offset` (from 0). 0 or -errno.
  virtual int Seek(int fd, int64_t offset) = 0;
  // The file's data on the device. 0 or -errno.
  virtual int Sync(int fd) = 0;
  // 0 or -errno; the descriptor is released even when the close fails.
  virtual int Close(int fd) = 0;
  virtual int StatusOf(int fd, FileStatus* status) = 0;

  // Status of the entry, following symbolic links (Stat) or not (LinkStat). 0 or -errno. On
  // Windows a device (NUL, CON) is kOther.
  virtual int Stat(const std::string& path, FileStatus* status) = 0;
  virtual int LinkStat(const std::string& path, FileStatus* status) = 0;
  // The text of a symbolic link. 0 or -errno. On Windows the final path the link leads to.
  virtual int ReadLink(const std::string& path, std::string* target) = 0;
  // The names in the directory, "." and ".." left out, in no particular order. 0 or -errno. On
  // Windows a name without a code page 932 form is left out and named once on standard error.
  virtual int ListDirectory(const std::string& path, std::vector<std::string>* names) = 0;
  // Puts `from` in the place of `to` in one step, replacing an existing `to`. 0 or -errno. On
  // Windows the move is written through, and the file takes the attributes of the one it replaces
  // (none for a new one, so the temporary file's hidden attribute goes) and its name as the
  // directory held it.
  virtual int Rename(const std::string& from, const std::string& to) = 0;
  virtual int Unlink(const std::string& path) = 0;
  // The directory's entries on the device ("" is the current directory). 0 or -errno. Windows has
  // no such call; its moves are written through instead, and this gives 0.
  virtual int SyncDirectory(const std::string& path) = 0;
};

class SystemDisk : public Disk {
 public:
  int OpenForRead(const std::string& path) override;
  int CreateExclusive(const std::string& path, uint32_t mode) override;
  int SetPermissions(int fd, uint32_t mode) override;
  int SetOwner(int fd, uint32_t owner, uint32_t group) override;
  int ReadAttributes(const std::string& path, std::vector<FileAttribute>* attributes) override;
  int SetAttribute(int fd, const FileAttribute& attribute) override;
  int RemoveAttribute(int fd, const std::string& name) override;
  int CheckWritable(const std::string& path) override;
  int LockDirectory(const std::string& path) override;
  void Unlock(int lock) noexcept override;
  int64_t Read(int fd, char* buffer, std::size_t size) override;
  int64_t Write(int fd, const char* data, std::size_t size) override;
  int Seek(int fd, int64_t offset) override;
  int Sync(int fd) override;
  int Close(int fd) override;
  int StatusOf(int fd, FileStatus* status) override;
  int Stat(const std::string& path, FileStatus* status) override;
  int LinkStat(const std::string& path, FileStatus* status) override;
  int ReadLink(const std::string& path, std::string* target) override;
  int ListDirectory(const std::string& path, std::vector<std::string>* names) override;
  int Rename(const std::string& from, const std::string& to) override;
  int Unlink(const std::string& path) override;
  int SyncDirectory(const std::string& path) override;
};

// The disk the file services use; the real one (a SystemDisk) unless SetDisk put another in its
// place.
Disk* CurrentDisk();
// Makes `disk` the current one (nullptr: the real one again) and gives the previous one.
Disk* SetDisk(Disk* disk);

// Removes the entry with the real unlink, whatever disk is current; async-signal-safe (on
// Windows safe in the console control handler: no allocation).
void RemoveFileNow(const char* path) noexcept;

// The process id, for names no other process uses at the same time.
long ProcessNumber();
// The user the process acts as (its effective user id): whose files are its own. On Windows 0,
// as every owner the disk gives is.
uint32_t EffectiveUser();
// False only when no process of that id exists (kill(pid, 0) fails with ESRCH; on Windows no
// process of that id can be opened, or it has ended); a process of another user exists.
bool ProcessExists(long pid);

}  // namespace torvik

#endif  // TORVIK_SERVICES_DISK_H_
