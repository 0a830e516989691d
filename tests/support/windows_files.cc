// SPDX-License-Identifier: MIT
// Attributes, wide names and a redirected standard error through the Windows functions.
#include "support/windows_files.h"

namespace torvik::testing {

// Turns code page 932 names into wide paths for the Windows calls and swaps the process's standard
// error for a file. The attribute helpers and the capture reach their files through this one
// conversion. A capture keeps a reference to its TempDir, which must therefore outlive it.
std::wstring WidePathIn(const TempDir& dir, std::string_view name) {
  const std::string path = dir.File(name);
  const int size = static_cast<int>(path.size());
  std::wstring wide(path.size(), L'\0');
  // One wide character per byte is room enough; the returned count then cuts the buffer, and a
  // failed conversion, returning 0, leaves an empty path.
  wide.resize(static_cast<std::size_t>(
      MultiByteToWideChar(932, 0, path.data(), size, wide.data(), size)));
  return wide;
}

DWORD AttributesOf(const TempDir& dir, std::string_view name) {
  return GetFileAttributesW(WidePathIn(dir, name).c_str());
}

void AddAttributes(const TempDir& dir, std::string_view name, DWORD attributes) {
  SetFileAttributesW(WidePathIn(dir, name).c_str(), AttributesOf(dir, name) | attributes);
}

CapturedStandardError::CapturedStandardError(const TempDir& dir)
    : dir_(dir), previous_(GetStdHandle(STD_ERROR_HANDLE)) {
  file_ = CreateFileW(WidePathIn(dir, "standard-error").c_str(), GENERIC_WRITE,
                      FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, CREATE_ALWAYS, 0, nullptr);
  SetStdHandle(STD_ERROR_HANDLE, file_);
}

CapturedStandardError::~CapturedStandardError() {
  // Restored before the close, so standard error does not name a closed handle; the close precedes
  // the deletion because the file was opened without delete sharing.
  SetStdHandle(STD_ERROR_HANDLE, previous_);
  CloseHandle(file_);
  DeleteFileW(WidePathIn(dir_, "standard-error").c_str());
}

std::string CapturedStandardError::Text() const { return dir_.Read("standard-error"); }

}  // namespace torvik::testing
