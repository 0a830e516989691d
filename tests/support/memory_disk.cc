// SPDX-License-Identifier: MIT
// The in-memory disk: a map of names to bytes and a table of open descriptors with their offsets.
#include "support/memory_disk.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <utility>

namespace torvik::testing {

namespace {

// Files live in one map from name to bytes, and each open descriptor holds a name and an offset
// into that file, not a copy of it. Paths are reduced by Key before they touch the map, so all
// calls agree on a name. Calls on a descriptor look it up first and answer -EBADF when it is not
// open; the others work on the map of files directly. Failures come back as negative errno values,
// and bytes written are visible to Get at once, without Sync or Close.
bool IsCurrentDirectory(const std::string& key) { return key.empty() || key == "."; }

}  // namespace

std::string MemoryDisk::Key(const std::string& path) {
  // Searching from position 0 makes rfind a prefix test. One "./" is removed: "./F" becomes "F",
  // and "./" becomes the empty key, which stands for the directory.
  return path.rfind("./", 0) == 0 ? path.substr(2) : path;
}

void MemoryDisk::Put(const std::string& name, std::string bytes) {
  files_[Key(name)] = std::move(bytes);
}

std::string MemoryDisk::Get(const std::string& name) const {
  const auto found = files_.find(Key(name));
  return found == files_.end() ? std::string() : found->second;
}

// The pointer leads into the map of open descriptors and stays valid until that descriptor is
// closed, even if others are opened meanwhile.
MemoryDisk::OpenFile* MemoryDisk::Descriptor(int fd) {
  const auto found = open_.find(fd);
  return found == open_.end() ? nullptr : &found->second;
}

int MemoryDisk::Open(const std::string& path) {
  // Numbers only go up and are not reused, so a closed descriptor stays invalid instead of
  // reaching a file opened later.
  const int fd = next_fd_++;
  open_[fd] = OpenFile{Key(path), 0};
  return fd;
}

int MemoryDisk::OpenForRead(const std::string& path) {
  if (files_.count(Key(path)) == 0) return IsCurrentDirectory(Key(path)) ? -EISDIR : -ENOENT;
  return Open(path);
}

int MemoryDisk::CreateExclusive(const std::string& path, uint32_t) {
  if (files_.count(Key(path)) != 0) return -EEXIST;
  // The lookup itself inserts an empty entry, so the file exists even if nothing is ever written
  // to it.
  files_[Key(path)];
  return Open(path);
}

int MemoryDisk::SetPermissions(int fd, uint32_t) { return Descriptor(fd) ? 0 : -EBADF; }

int64_t MemoryDisk::Read(int fd, char* buffer, std::size_t size) {
  OpenFile* file = Descriptor(fd);
  if (file == nullptr) return -EBADF;
  const std::string& bytes = files_[file->name];
  // Seek allows offsets past the end, so this test must come before the subtraction below, which
  // would wrap around. With 10 bytes and offset 8, a read of 16 gives 2, and the next one gives 0.
  if (file->offset >= static_cast<int64_t>(bytes.size())) return 0;
  const std::size_t from = static_cast<std::size_t>(file->offset);
  const std::size_t count = std::min(size, bytes.size() - from);
  std::memcpy(buffer, bytes.data() + from, count);
  file->offset += static_cast<int64_t>(count);
  return static_cast<int64_t>(count);
}

int64_t MemoryDisk::Write(int fd, const char* data, std::size_t size) {
  OpenFile* file = Descriptor(fd);
  if (file == nullptr) return -EBADF;
  std::string& bytes = files_[file->name];
  const std::size_t from = static_cast<std::size_t>(file->offset);
  // Growing first fills any gap with zeros and keeps replace within range, as it throws when it
  // starts past the end. Two bytes written at offset 5 of a 3-byte file make it 7 long, with zeros
  // at 3 and 4.
  if (bytes.size() < from + size) bytes.resize(from + size, '\0');
  bytes.replace(from, size, data, size);
  file->offset += static_cast<int64_t>(size);
  return static_cast<int64_t>(size);
}

int MemoryDisk::Seek(int fd, int64_t offset) {
  OpenFile* file = Descriptor(fd);
  if (file == nullptr) return -EBADF;
  if (offset < 0) return -EINVAL;
  file->offset = offset;
  return 0;
}

int MemoryDisk::Sync(int fd) { return Descriptor(fd) ? 0 : -EBADF; }

int MemoryDisk::Close(int fd) { return open_.erase(fd) == 1 ? 0 : -EBADF; }

int MemoryDisk::StatusOf(int fd, FileStatus* status) {
  OpenFile* file = Descriptor(fd);
  if (file == nullptr) return -EBADF;
  status->kind = FileStatus::Kind::kRegular;
  status->size = static_cast<int64_t>(files_[file->name].size());
  status->permissions = 0644;
  return 0;
}

int MemoryDisk::Stat(const std::string& path, FileStatus* status) {
  const std::string key = Key(path);
  if (IsCurrentDirectory(key)) {
    status->kind = FileStatus::Kind::kDirectory;
    status->size = 0;
    status->permissions = 0755;
    return 0;
  }
  const auto found = files_.find(key);
  if (found == files_.end()) return -ENOENT;
  status->kind = FileStatus::Kind::kRegular;
  status->size = static_cast<int64_t>(found->second.size());
  status->permissions = 0644;
  return 0;
}

int MemoryDisk::LinkStat(const std::string& path, FileStatus* status) { return Stat(path, status); }

int MemoryDisk::ReadLink(const std::string&, std::string*) { return -EINVAL; }

int MemoryDisk::ListDirectory(const std::string& path, std::vector<std::string>* names) {
  if (!IsCurrentDirectory(Key(path))) return -ENOENT;
  names->clear();
  // The map is ordered, so the names come out sorted, whatever the order in which the files were
  // put.
  for (const auto& entry : files_) names->push_back(entry.first);
  return 0;
}

int MemoryDisk::Rename(const std::string& from, const std::string& to) {
  const auto found = files_.find(Key(from));
  if (found == files_.end()) return -ENOENT;
  // The bytes are taken out before the erase destroys them, and stored last; renaming a file to
  // its own name therefore keeps it, and an existing target is replaced.
  std::string bytes = std::move(found->second);
  files_.erase(found);
  files_[Key(to)] = std::move(bytes);
  return 0;
}

int MemoryDisk::Unlink(const std::string& path) {
  return files_.erase(Key(path)) == 1 ? 0 : -ENOENT;
}

int MemoryDisk::SyncDirectory(const std::string&) { return 0; }

int MemoryDisk::SetOwner(int fd, uint32_t, uint32_t) { return Descriptor(fd) ? 0 : -EBADF; }

int MemoryDisk::ReadAttributes(const std::string&, std::vector<FileAttribute>* attributes) {
  attributes->clear();
  return -ENOTSUP;
}

int MemoryDisk::SetAttribute(int, const FileAttribute&) { return -ENOTSUP; }

int MemoryDisk::RemoveAttribute(int, const std::string&) { return -ENOTSUP; }

int MemoryDisk::CheckWritable(const std::string& path) {
  return files_.count(Key(path)) == 1 ? 0 : -ENOENT;
}

int MemoryDisk::LockDirectory(const std::string&) { return -ENOTSUP; }

}  // namespace torvik::testing
