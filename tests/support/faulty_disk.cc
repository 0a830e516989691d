// SPDX-License-Identifier: MIT
// The fault-injecting disk: counts every call, fails the chosen one, forwards the rest.
#include "support/faulty_disk.h"

#include <algorithm>

namespace torvik::testing {

// Each operation goes through Injected first, which counts the call and decides whether it fails;
// a non-zero answer goes straight back to the caller and the base disk never sees the call.
// Otherwise the arguments are forwarded unchanged, save that Read and Write shorten the size
// through Limited. Close is the exception, since it reaches the base disk either way. Counts and
// pending faults sit in arrays indexed by DiskCall, so one kind of call never uses up the fault of
// another. The base disk is not owned and must outlive this object.
FaultyDisk::FaultyDisk(Disk* base) : base_(base) {}

// The countdown covers only calls still to come, whatever the count already stands at. An nth of 0
// or less leaves nothing pending, which cancels an earlier fault of that kind.
void FaultyDisk::FailCall(DiskCall call, int nth, int error) {
  faults_[Index(call)] = Fault{nth, error};
}

int FaultyDisk::Injected(DiskCall call) {
  ++calls_[Index(call)];
  Fault& fault = faults_[Index(call)];
  // With nth 2 the first call takes the countdown from 2 to 1 and passes, the second takes it to 0
  // and fails, and later calls stop at the first test, so a fault fires once.
  if (fault.countdown <= 0 || --fault.countdown > 0) return 0;
  return -fault.error;
}

std::size_t FaultyDisk::Limited(std::size_t size) const {
  // Zero is tested apart because min would turn it into empty transfers, which a reader takes for
  // the end of the file. With a limit of 4, a request for 16 becomes 4 and one for 2 stays 2.
  return transfer_limit_ == 0 ? size : std::min(size, transfer_limit_);
}

int FaultyDisk::OpenForRead(const std::string& path) {
  if (int e = Injected(DiskCall::kOpenForRead)) return e;
  return base_->OpenForRead(path);
}


int FaultyDisk::CreateExclusive(const std::string& path, uint32_t mode) {
  if (int e = Injected(DiskCall::kCreateExclusive)) return e;
  return base_->CreateExclusive(path, mode);
}

int FaultyDisk::SetPermissions(int fd, uint32_t mode) {
  if (int e = Injected(DiskCall::kSetPermissions)) return e;
  return base_->SetPermissions(fd, mode);
}

int64_t FaultyDisk::Read(int fd, char* buffer, std::size_t size) {
  if (int e = Injected(DiskCall::kRead)) return e;
  return base_->Read(fd, buffer, Limited(size));
}

int64_t FaultyDisk::Write(int fd, const char* data, std::size_t size) {
  if (int e = Injected(DiskCall::kWrite)) return e;
  return base_->Write(fd, data, Limited(size));
}

int FaultyDisk::Seek(int fd, int64_t offset) {
  if (int e = Injected(DiskCall::kSeek)) return e;
  return base_->Seek(fd, offset);
}

int FaultyDisk::Sync(int fd) {
  if (int e = Injected(DiskCall::kSync)) return e;
  return base_->Sync(fd);
}

// A failing close still releases the descriptor, as the real one does.
int FaultyDisk::Close(int fd) {
  const int e = Injected(DiskCall::kClose);
  // Runs whatever e holds; when both closes report an error, the injected one is returned.
  const int closed = base_->Close(fd);
  return e != 0 ? e : closed;
}

int FaultyDisk::StatusOf(int fd, FileStatus* status) {
  if (int e = Injected(DiskCall::kStatusOf)) return e;
  return base_->StatusOf(fd, status);
}

int FaultyDisk::Stat(const std::string& path, FileStatus* status) {
  if (int e = Injected(DiskCall::kStat)) return e;
  return base_->Stat(path, status);
}

int FaultyDisk::LinkStat(const std::string& path, FileStatus* status) {
  if (int e = Injected(DiskCall::kLinkStat)) return e;
  return base_->LinkStat(path, status);
}

int FaultyDisk::ReadLink(const std::string& path, std::string* target) {
  if (int e = Injected(DiskCall::kReadLink)) return e;
  return base_->ReadLink(path, target);
}

int FaultyDisk::ListDirectory(const std::string& path, std::vector<std::string>* names) {
  if (int e = Injected(DiskCall::kListDirectory)) return e;
  return base_->ListDirectory(path, names);
}

int FaultyDisk::Rename(const std::string& from, const std::string& to) {
  if (int e = Injected(DiskCall::kRename)) return e;
  return base_->Rename(from, to);
}

int FaultyDisk::Unlink(const std::string& path) {
  if (int e = Injected(DiskCall::kUnlink)) return e;
  return base_->Unlink(path);
}

int FaultyDisk::SyncDirectory(const std::string& path) {
  if (int e = Injected(DiskCall::kSyncDirectory)) return e;
  return base_->SyncDirectory(path);
}

int FaultyDisk::SetOwner(int fd, uint32_t owner, uint32_t group) {
  if (int e = Injected(DiskCall::kSetOwner)) return e;
  return base_->SetOwner(fd, owner, group);
}

int FaultyDisk::ReadAttributes(const std::string& path,
                               std::vector<FileAttribute>* attributes) {
  if (int e = Injected(DiskCall::kReadAttributes)) return e;
  return base_->ReadAttributes(path, attributes);
}

int FaultyDisk::SetAttribute(int fd, const FileAttribute& attribute) {
  if (int e = Injected(DiskCall::kSetAttribute)) return e;
  return base_->SetAttribute(fd, attribute);
}

int FaultyDisk::RemoveAttribute(int fd, const std::string& name) {
  if (int e = Injected(DiskCall::kRemoveAttribute)) return e;
  return base_->RemoveAttribute(fd, name);
}

int FaultyDisk::CheckWritable(const std::string& path) {
  if (int e = Injected(DiskCall::kCheckWritable)) return e;
  return base_->CheckWritable(path);
}

int FaultyDisk::LockDirectory(const std::string& path) {
  if (int e = Injected(DiskCall::kLockDirectory)) return e;
  return base_->LockDirectory(path);
}

}  // namespace torvik::testing
