// SPDX-License-Identifier: MIT
// A disk that forwards to another one and fails chosen calls on demand, so that tests can check
// what the file services do when a step of their work fails (nothing lost, nothing left behind).
#ifndef TORVIK_TESTS_SUPPORT_FAULTY_DISK_H_
#define TORVIK_TESTS_SUPPORT_FAULTY_DISK_H_

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "services/disk.h"

namespace torvik::testing {

// The kinds of call, one per operation of Disk.
enum class DiskCall {
  kOpenForRead,
  kCreateExclusive,
  kSetPermissions,
  kRead,
  kWrite,
  kSeek,
  kSync,
  kClose,
  kStatusOf,
  kStat,
  kLinkStat,
  kReadLink,
  kListDirectory,
  kRename,
  kUnlink,
  kSyncDirectory,
  kSetOwner,
  kCheckWritable,
  kLockDirectory,
  kReadAttributes,
  kSetAttribute,
  kRemoveAttribute,
};
inline constexpr std::size_t kDiskCallKinds = 22;

class FaultyDisk : public Disk {
 public:
  explicit FaultyDisk(Disk* base);

  // Makes the nth call of that kind from now on (1: the very next one) fail with the errno value
  // `error`, without reaching the base disk. One pending fault per kind; a new one replaces it.
  void FailCall(DiskCall call, int nth, int error);
  // Reads and writes move at most `bytes` bytes per call (0: no limit), as short transfers do.
  void LimitTransfers(std::size_t bytes) { transfer_limit_ = bytes; }
  // The number of calls of that kind made so far, the failed ones included.
  int Calls(DiskCall call) const { return calls_[Index(call)]; }

  int OpenForRead(const std::string& path) override;
  int CreateExclusive(const std::string& path, uint32_t mode) override;
  int SetPermissions(int fd, uint32_t mode) override;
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
  int SetOwner(int fd, uint32_t owner, uint32_t group) override;
  int ReadAttributes(const std::string& path, std::vector<FileAttribute>* attributes) override;
  int SetAttribute(int fd, const FileAttribute& attribute) override;
  int RemoveAttribute(int fd, const std::string& name) override;
  int CheckWritable(const std::string& path) override;
  int LockDirectory(const std::string& path) override;
  void Unlock(int lock) noexcept override { base_->Unlock(lock); }

 private:
  struct Fault {
    int countdown = 0;  // 0: none pending
    int error = 0;
  };

  static std::size_t Index(DiskCall call) { return static_cast<std::size_t>(call); }
  // Counts the call; gives -errno when it is the one chosen to fail, else 0.
  int Injected(DiskCall call);
  std::size_t Limited(std::size_t size) const;

  Disk* base_;
  std::size_t transfer_limit_ = 0;
  std::array<int, kDiskCallKinds> calls_{};
  std::array<Fault, kDiskCallKinds> faults_{};
};

}  // namespace torvik::testing

#endif  // TORVIK_TESTS_SUPPORT_FAULTY_DISK_H_
