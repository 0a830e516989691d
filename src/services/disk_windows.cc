// SPDX-License-Identifier: MIT
// The real disk on Windows: the wide-character file functions, with every host path converted
// from Shift-JIS by code page 932. Descriptors are the C runtime's, each over a file handle.
#include <windows.h>
#include <aclapi.h>
#include <fcntl.h>
#include <io.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstdint>
#include <set>
#include <string>
#include <vector>

#include "services/disk.h"
#include "services/messages.h"
#include "services/process.h"
#include "services/system_error_windows.h"
#include "services/wide_text_windows.h"

namespace torvik {

namespace {

constexpr DWORD kShareAll = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;
// The one extended attribute of a file on Windows: its security descriptor with the DACL.
constexpr const char* kDaclAttribute = "windows.dacl";

// The wide path of a host path ("" is the current directory); false for a name without a code
// page 932 form.
bool WidePath(const std::string& path, std::wstring* wide) {
  if (path.empty()) {
    *wide = L".";
    return true;
  }
  return WideFromShiftJis(path, wide);
}

HANDLE HandleOf(int fd) { return reinterpret_cast<HANDLE>(_get_osfhandle(fd)); }

// A descriptor over the handle, which it then owns; -EMFILE (the handle closed) when none is left.
int DescriptorOf(HANDLE handle, int flags) {
  const int fd = _open_osfhandle(reinterpret_cast<intptr_t>(handle), flags | _O_BINARY);
  if (fd < 0) {
    CloseHandle(handle);
    return -EMFILE;
  }
  return fd;
}

int StatusOfHandle(HANDLE handle, FileStatus* status) {
  *status = FileStatus();
  if (GetFileType(handle) != FILE_TYPE_DISK) return 0;  // a device (NUL, CON) or a pipe: kOther
  BY_HANDLE_FILE_INFORMATION info;
  if (!GetFileInformationByHandle(handle, &info)) return LastErrorResult();
  const bool directory = (info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
  status->kind = directory ? FileStatus::Kind::kDirectory : FileStatus::Kind::kRegular;
  status->size = static_cast<int64_t>((static_cast<uint64_t>(info.nFileSizeHigh) << 32) |
                                      info.nFileSizeLow);
  const bool read_only = (info.dwFileAttributes & FILE_ATTRIBUTE_READONLY) != 0;
  status->permissions = directory ? 0777 : read_only ? 0444 : 0666;
  status->hidden = (info.dwFileAttributes & (FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM)) != 0;
  return 0;
}

// Opens the entry only to look at it (a directory too), or gives -errno.
HANDLE OpenToLookAt(const std::string& path, DWORD flags, int* result) {
  std::wstring wide;
  if (!WidePath(path, &wide)) {
    *result = -EINVAL;
    return INVALID_HANDLE_VALUE;
  }
  const HANDLE handle = CreateFileW(wide.c_str(), 0, kShareAll, nullptr, OPEN_EXISTING,
                                    FILE_FLAG_BACKUP_SEMANTICS | flags, nullptr);
  *result = handle == INVALID_HANDLE_VALUE ? LastErrorResult() : 0;
  return handle;
}

bool IsSymbolicLink(HANDLE handle) {
  FILE_ATTRIBUTE_TAG_INFO tag{};
  return GetFileInformationByHandleEx(handle, FileAttributeTagInfo, &tag, sizeof tag) &&
         (tag.FileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0 &&
         tag.ReparseTag == IO_REPARSE_TAG_SYMLINK;
}

// A path from GetFinalPathNameByHandleW as a host path: without the "\\?\" prefix, "/" between
// the components.
std::wstring HostFormOfFinalPath(std::wstring path) {
  if (path.starts_with(L"\\\\?\\UNC\\")) {
    path = L"\\\\" + path.substr(8);
  } else if (path.starts_with(L"\\\\?\\")) {
    path = path.substr(4);
  }
  std::replace(path.begin(), path.end(), L'\\', L'/');
  return path;
}

// The directory part of a wide path, its last separator or drive colon included.
std::wstring WideDirectoryPrefix(const std::wstring& path) {
  const std::size_t end = path.find_last_of(L"/\\:");
  return end == std::wstring::npos ? std::wstring() : path.substr(0, end + 1);
}

// Notes, once for each, a name that the tool cannot hold, which the listing leaves out.
void NoteNameWithoutShiftJis(const std::string& directory, const std::wstring& name) {
  static std::set<std::wstring> noted;
  std::wstring full;
  WidePath(directory, &full);
  full += L"/" + name;
  if (!noted.insert(full).second) return;
  std::string shown = directory.empty() ? std::string() : directory + "/";
  shown = ShownOnConsole(shown + ShiftJisOrQuestionMarks(name));
  NoteOnStandardError(Message(
      "%s is left out: its name has no Shift-JIS form (code page 932)",
      {shown}));
}

// The locks held: the mutex of each and the hash of the directory it stands for.
struct HeldMutex {
  HANDLE mutex = nullptr;
  uint64_t hash = 0;
};
std::array<HeldMutex, 8> g_held_mutexes;

// FNV-1a over the UTF-16 units of the full path in upper case, so every way of writing the
// directory gives the same mutex.
uint64_t DirectoryHash(const std::wstring& full) {
  uint64_t hash = 14695981039346656037ull;
  for (wchar_t unit : full) {
    for (int shift = 0; shift < 16; shift += 8) {
      hash ^= (static_cast<uint16_t>(unit) >> shift) & 0xFF;
      hash *= 1099511628211ull;
    }
  }
  return hash;
}

// The directory's full path in upper case, without a separator at its end (but a drive's root).
bool FullUpperCasePath(const std::wstring& directory, std::wstring* full) {
  const DWORD size = GetFullPathNameW(directory.c_str(), 0, nullptr, nullptr);
  if (size == 0) return false;
  full->resize(size);
  const DWORD used = GetFullPathNameW(directory.c_str(), size, full->data(), nullptr);
  if (used == 0 || used >= size) return false;
  full->resize(used);
  while (full->size() > 3 && (full->back() == L'\\' || full->back() == L'/')) full->pop_back();
  CharUpperBuffW(full->data(), static_cast<DWORD>(full->size()));
  return true;
}

}  // namespace

int SystemDisk::OpenForRead(const std::string& path) {
  std::wstring wide;
  if (!WidePath(path, &wide)) return -EINVAL;
  const HANDLE handle = CreateFileW(wide.c_str(), GENERIC_READ, kShareAll, nullptr, OPEN_EXISTING,
                                    FILE_FLAG_SEQUENTIAL_SCAN, nullptr);
  if (handle == INVALID_HANDLE_VALUE) return LastErrorResult();
  return DescriptorOf(handle, _O_RDONLY);
}

// Hidden, so no search finds it; removable while open, so a Ctrl-C can take it away.
int SystemDisk::CreateExclusive(const std::string& path, uint32_t) {
  std::wstring wide;
  if (!WidePath(path, &wide)) return -EINVAL;
  const HANDLE handle =
      CreateFileW(wide.c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_DELETE, nullptr,
                  CREATE_NEW, FILE_ATTRIBUTE_HIDDEN, nullptr);
  if (handle == INVALID_HANDLE_VALUE) return LastErrorResult();
  return DescriptorOf(handle, _O_WRONLY);
}

// The permission bits have no meaning on Windows (read-only files are refused before).
int SystemDisk::SetPermissions(int, uint32_t) { return 0; }

int SystemDisk::SetOwner(int, uint32_t, uint32_t) { return -EPERM; }

int SystemDisk::ReadAttributes(const std::string& path, std::vector<FileAttribute>* attributes) {
  attributes->clear();
  std::wstring wide;
  if (!WidePath(path, &wide)) return -EINVAL;
  PSECURITY_DESCRIPTOR descriptor = nullptr;
  const DWORD got = GetNamedSecurityInfoW(wide.c_str(), SE_FILE_OBJECT, DACL_SECURITY_INFORMATION,
                                          nullptr, nullptr, nullptr, nullptr, &descriptor);
  if (got != ERROR_SUCCESS) return -ENOTSUP;
  const DWORD size = GetSecurityDescriptorLength(descriptor);
  attributes->push_back(
      {kDaclAttribute, std::string(static_cast<const char*>(descriptor), size)});
  LocalFree(descriptor);
  return 0;
}

// The DACL goes on as it was: protected stays protected; one that inherits takes what the new
// file's directory gives, its own entries kept.
int SystemDisk::SetAttribute(int fd, const FileAttribute& attribute) {
  if (attribute.name != kDaclAttribute) return -ENOTSUP;
  std::string bytes = attribute.value;
  auto* descriptor = reinterpret_cast<PSECURITY_DESCRIPTOR>(bytes.data());
  BOOL present = FALSE;
  BOOL defaulted = FALSE;
  PACL dacl = nullptr;
  SECURITY_DESCRIPTOR_CONTROL control = 0;
  DWORD revision = 0;
  if (!IsValidSecurityDescriptor(descriptor) ||
      !GetSecurityDescriptorDacl(descriptor, &present, &dacl, &defaulted) || !present ||
      !GetSecurityDescriptorControl(descriptor, &control, &revision)) {
    return -EINVAL;
  }
  const HANDLE handle = ReOpenFile(HandleOf(fd), WRITE_DAC | READ_CONTROL, kShareAll, 0);
  if (handle == INVALID_HANDLE_VALUE) return LastErrorResult();
  const SECURITY_INFORMATION what =
      DACL_SECURITY_INFORMATION | ((control & SE_DACL_PROTECTED) != 0
                                       ? PROTECTED_DACL_SECURITY_INFORMATION
                                       : UNPROTECTED_DACL_SECURITY_INFORMATION);
  const DWORD set = SetSecurityInfo(handle, SE_FILE_OBJECT, what, nullptr, nullptr, dacl, nullptr);
  CloseHandle(handle);
  return set == ERROR_SUCCESS ? 0 : -ErrnoOf(set);
}

int SystemDisk::RemoveAttribute(int, const std::string&) { return -ENODATA; }

// A file that opens for writing (the read-only attribute and the ACL both checked, nothing
// written), a directory in which a file may be added.
int SystemDisk::CheckWritable(const std::string& path) {
  std::wstring wide;
  if (!WidePath(path, &wide)) return -EINVAL;
  const DWORD attributes = GetFileAttributesW(wide.c_str());
  if (attributes == INVALID_FILE_ATTRIBUTES) return LastErrorResult();
  const bool directory = (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
  // A directory's read-only attribute only marks a customised folder; a file's is the user's word.
  if (!directory && (attributes & FILE_ATTRIBUTE_READONLY) != 0) return -EACCES;
  const HANDLE handle =
      CreateFileW(wide.c_str(), directory ? FILE_ADD_FILE : GENERIC_WRITE, kShareAll, nullptr,
                  OPEN_EXISTING, directory ? FILE_FLAG_BACKUP_SEMANTICS : 0, nullptr);
  if (handle == INVALID_HANDLE_VALUE) return LastErrorResult();
  CloseHandle(handle);
  return 0;
}

int SystemDisk::LockDirectory(const std::string& path) {
  std::wstring wide;
  if (!WidePath(path, &wide)) return -EINVAL;
  const DWORD attributes = GetFileAttributesW(wide.c_str());
  if (attributes == INVALID_FILE_ATTRIBUTES) return LastErrorResult();
  if ((attributes & FILE_ATTRIBUTE_DIRECTORY) == 0) return -ENOTDIR;
  std::wstring full;
  if (!FullUpperCasePath(wide, &full)) return LastErrorResult();
  const uint64_t hash = DirectoryHash(full);
  // As with flock, a second lock of the same directory is refused, in this process too.
  for (const HeldMutex& held : g_held_mutexes) {
    if (held.mutex != nullptr && held.hash == hash) return -EWOULDBLOCK;
  }
  const auto slot = std::find_if(g_held_mutexes.begin(), g_held_mutexes.end(),
                                 [](const HeldMutex& held) { return held.mutex == nullptr; });
  if (slot == g_held_mutexes.end()) return -EMFILE;
  wchar_t name[64];
  swprintf(name, 64, L"Local\\torvik-%016llx", static_cast<unsigned long long>(hash));
  const HANDLE mutex = CreateMutexW(nullptr, FALSE, name);
  if (mutex == nullptr) return LastErrorResult();
  const DWORD waited = WaitForSingleObject(mutex, 0);
  if (waited != WAIT_OBJECT_0 && waited != WAIT_ABANDONED) {  // WAIT_ABANDONED: its holder died
    CloseHandle(mutex);
    return waited == WAIT_TIMEOUT ? -EWOULDBLOCK : LastErrorResult();
  }
  *slot = HeldMutex{mutex, hash};
  return static_cast<int>(slot - g_held_mutexes.begin());
}

void SystemDisk::Unlock(int lock) noexcept {
  if (lock < 0 || lock >= static_cast<int>(g_held_mutexes.size())) return;
  HeldMutex& held = g_held_mutexes[lock];
  if (held.mutex == nullptr) return;
  ReleaseMutex(held.mutex);
  CloseHandle(held.mutex);
  held = HeldMutex{};
}

int64_t SystemDisk::Read(int fd, char* buffer, std::size_t size) {
  DWORD got = 0;
  const DWORD asked = static_cast<DWORD>(std::min<std::size_t>(size, 1u << 30));
  if (ReadFile(HandleOf(fd), buffer, asked, &got, nullptr)) return got;
  const DWORD error = GetLastError();
  return error == ERROR_BROKEN_PIPE || error == ERROR_HANDLE_EOF ? 0 : -ErrnoOf(error);
}

int64_t SystemDisk::Write(int fd, const char* data, std::size_t size) {
  DWORD written = 0;
  const DWORD asked = static_cast<DWORD>(std::min<std::size_t>(size, 1u << 30));
  if (!WriteFile(HandleOf(fd), data, asked, &written, nullptr)) return LastErrorResult();
  return written;
}

int SystemDisk::Seek(int fd, int64_t offset) {
  LARGE_INTEGER to;
  to.QuadPart = offset;
  return SetFilePointerEx(HandleOf(fd), to, nullptr, FILE_BEGIN) ? 0 : LastErrorResult();
}

int SystemDisk::Sync(int fd) { return FlushFileBuffers(HandleOf(fd)) ? 0 : LastErrorResult(); }

int SystemDisk::Close(int fd) { return _close(fd) == 0 ? 0 : -EBADF; }

int SystemDisk::StatusOf(int fd, FileStatus* status) {
  return StatusOfHandle(HandleOf(fd), status);
}

int SystemDisk::Stat(const std::string& path, FileStatus* status) {
  int result = 0;
  const HANDLE handle = OpenToLookAt(path, 0, &result);
  if (handle == INVALID_HANDLE_VALUE) return result;
  result = StatusOfHandle(handle, status);
  CloseHandle(handle);
  return result;
}

int SystemDisk::LinkStat(const std::string& path, FileStatus* status) {
  int result = 0;
  const HANDLE handle = OpenToLookAt(path, FILE_FLAG_OPEN_REPARSE_POINT, &result);
  if (handle == INVALID_HANDLE_VALUE) return result;
  result = StatusOfHandle(handle, status);
  if (result == 0 && IsSymbolicLink(handle)) status->kind = FileStatus::Kind::kSymbolicLink;
  CloseHandle(handle);
  return result;
}

int SystemDisk::ReadLink(const std::string& path, std::string* target) {
  int result = 0;
  const HANDLE handle = OpenToLookAt(path, 0, &result);
  if (handle == INVALID_HANDLE_VALUE) return result;
  std::wstring final_path(MAX_PATH, L'\0');
  DWORD size = GetFinalPathNameByHandleW(handle, final_path.data(),
                                         static_cast<DWORD>(final_path.size()), 0);
  if (size >= final_path.size()) {
    final_path.resize(size);
    size = GetFinalPathNameByHandleW(handle, final_path.data(),
                                     static_cast<DWORD>(final_path.size()), 0);
  }
  result = size == 0 || size >= final_path.size() ? LastErrorResult() : 0;
  CloseHandle(handle);
  if (result != 0) return result;
  final_path.resize(size);
  return ShiftJisFromWide(HostFormOfFinalPath(final_path), target) ? 0 : -EINVAL;
}

int SystemDisk::ListDirectory(const std::string& path, std::vector<std::string>* names) {
  names->clear();
  std::wstring directory;
  if (!WidePath(path, &directory)) return -EINVAL;
  std::wstring pattern = directory;
  if (pattern.find_last_of(L"/\\:") != pattern.size() - 1) pattern += L'/';
  pattern += L'*';
  WIN32_FIND_DATAW entry;
  const HANDLE search =
      FindFirstFileExW(pattern.c_str(), FindExInfoBasic, &entry, FindExSearchNameMatch, nullptr, 0);
  if (search == INVALID_HANDLE_VALUE) {
    const int error = LastErrorResult();
    // An empty drive root has no entries at all, not even "." and "..".
    const DWORD attributes = GetFileAttributesW(directory.c_str());
    if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0 &&
        error == -ENOENT) {
      return 0;
    }
    return attributes != INVALID_FILE_ATTRIBUTES && error == -ENOENT ? -ENOTDIR : error;
  }
  do {
    const std::wstring_view name(entry.cFileName);
    if (name == L"." || name == L"..") continue;
    std::string shift_jis;
    if (ShiftJisFromWide(name, &shift_jis)) {
      names->push_back(std::move(shift_jis));
    } else {
      NoteNameWithoutShiftJis(path, std::wstring(name));
    }
  } while (FindNextFileW(search, &entry));
  const DWORD error = GetLastError();
  FindClose(search);
  return error == ERROR_NO_MORE_FILES ? 0 : -ErrnoOf(error);
}

int SystemDisk::Rename(const std::string& from, const std::string& to) {
  std::wstring source;
  std::wstring target;
  if (!WidePath(from, &source) || !WidePath(to, &target)) return -EINVAL;
  const DWORD old_attributes = GetFileAttributesW(target.c_str());
  if (old_attributes != INVALID_FILE_ATTRIBUTES) {
    WIN32_FIND_DATAW entry;
    const HANDLE found = FindFirstFileW(target.c_str(), &entry);
    if (found != INVALID_HANDLE_VALUE) {
      target = WideDirectoryPrefix(target) + entry.cFileName;  // the name as the directory has it
      FindClose(found);
    }
  }
  constexpr DWORD kKept = FILE_ATTRIBUTE_ARCHIVE | FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM |
                          FILE_ATTRIBUTE_NOT_CONTENT_INDEXED;
  const DWORD attributes =
      old_attributes == INVALID_FILE_ATTRIBUTES ? FILE_ATTRIBUTE_NORMAL : old_attributes & kKept;
  SetFileAttributesW(source.c_str(), attributes != 0 ? attributes : FILE_ATTRIBUTE_NORMAL);
  if (MoveFileExW(source.c_str(), target.c_str(),
                  MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
    return 0;
  }
  const int error = LastErrorResult();
  SetFileAttributesW(source.c_str(), FILE_ATTRIBUTE_HIDDEN);
  return error;
}

int SystemDisk::Unlink(const std::string& path) {
  std::wstring wide;
  if (!WidePath(path, &wide)) return -EINVAL;
  return DeleteFileW(wide.c_str()) ? 0 : LastErrorResult();
}

// The moves are written through (MOVEFILE_WRITE_THROUGH); a directory has nothing more to sync.
int SystemDisk::SyncDirectory(const std::string&) { return 0; }

void RemoveFileNow(const char* path) noexcept {
  wchar_t wide[8192];
  const int count = MultiByteToWideChar(kShiftJisCodePage, 0, path, -1, wide, 8192);
  if (count > 0) DeleteFileW(wide);
}

long ProcessNumber() { return static_cast<long>(GetCurrentProcessId()); }

uint32_t EffectiveUser() { return 0; }

bool ProcessExists(long pid) {
  if (pid <= 0) return true;
  const HANDLE process =
      OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION | SYNCHRONIZE, FALSE, static_cast<DWORD>(pid));
  if (process == nullptr) return GetLastError() != ERROR_INVALID_PARAMETER;  // denied: it is there
  const bool running = WaitForSingleObject(process, 0) == WAIT_TIMEOUT;
  CloseHandle(process);
  return running;
}

}  // namespace torvik
