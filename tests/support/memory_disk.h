// SPDX-License-Identifier: MIT
// A disk held in memory for the fuzz targets and the unit tests: files are byte strings in one flat
// directory, so a caller can hand its bytes to the file services without touching the real file
// system.
#ifndef TORVIK_TESTS_SUPPORT_MEMORY_DISK_H_
#define TORVIK_TESTS_SUPPORT_MEMORY_DISK_H_

#include <cstddef>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "services/disk.h"

namespace torvik::testing {

class MemoryDisk : public Disk {
 public:
  // Puts the file in place (replacing one of the same name). Names are compared exactly; "./"
  // in front of a name is ignored.
  void Put(const std::string& name, std::string bytes);
  // The bytes of the file, "" when there is none.
  std::string Get(const std::string& name) const;
  // The number of descriptors opened and not closed yet.
  std::size_t OpenDescriptors() const { return open_.size(); }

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
  // Owners are not kept; there are no extended attributes (-ENOTSUP); every file may be written;
  // there are no locks (-ENOTSUP).
  int SetOwner(int fd, uint32_t owner, uint32_t group) override;
  int ReadAttributes(const std::string& path, std::vector<FileAttribute>* attributes) override;
  int SetAttribute(int fd, const FileAttribute& attribute) override;
  int RemoveAttribute(int fd, const std::string& name) override;
  int CheckWritable(const std::string& path) override;
  int LockDirectory(const std::string& path) override;
  void Unlock(int) noexcept override {}

 private:
  struct OpenFile {
    std::string name;
    int64_t offset = 0;
  };

  static std::string Key(const std::string& path);
  OpenFile* Descriptor(int fd);
  int Open(const std::string& path);

  std::map<std::string, std::string> files_;
  std::map<int, OpenFile> open_;
  int next_fd_ = 100;
};

}  // namespace torvik::testing

#endif  // TORVIK_TESTS_SUPPORT_MEMORY_DISK_H_
