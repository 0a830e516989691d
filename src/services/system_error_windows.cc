// SPDX-License-Identifier: MIT
// The table of Windows errors and their errno values.
#include "services/system_error_windows.h"

#include <cerrno>

namespace torvik {

namespace {

struct ErrorEntry {
  DWORD error;
  int errno_value;
};

// clang-format off
constexpr ErrorEntry kErrors[] = {
    {ERROR_FILE_NOT_FOUND, ENOENT},
    {ERROR_PATH_NOT_FOUND, ENOENT},        // the file services tell a missing directory apart
    {ERROR_INVALID_DRIVE, ENOENT},
    {ERROR_BAD_NETPATH, ENOENT},
    {ERROR_BAD_NET_NAME, ENOENT},
    {ERROR_DIRECTORY, ENOTDIR},
    {ERROR_INVALID_NAME, EINVAL},
    {ERROR_BAD_PATHNAME, EINVAL},
    {ERROR_INVALID_PARAMETER, EINVAL},
    {ERROR_NO_UNICODE_TRANSLATION, EINVAL},
    {ERROR_FILENAME_EXCED_RANGE, ENAMETOOLONG},
    {ERROR_DISK_FULL, ENOSPC},
    {ERROR_HANDLE_DISK_FULL, ENOSPC},
    {1295, ENOSPC},                        // ERROR_DISK_QUOTA_EXCEEDED
    {ERROR_FILE_TOO_LARGE, EFBIG},
    {ERROR_ACCESS_DENIED, EACCES},
    {ERROR_SHARING_VIOLATION, EACCES},
    {ERROR_LOCK_VIOLATION, EACCES},
    {ERROR_WRITE_PROTECT, EROFS},
    {ERROR_FILE_EXISTS, EEXIST},
    {ERROR_ALREADY_EXISTS, EEXIST},
    {ERROR_NOT_ENOUGH_MEMORY, ENOMEM},
    {ERROR_OUTOFMEMORY, ENOMEM},
    {ERROR_BROKEN_PIPE, EPIPE},
    {ERROR_NO_DATA, EPIPE},                // a pipe being closed: its reader has gone
    {ERROR_NOT_SUPPORTED, ENOTSUP},
    {ERROR_INVALID_FUNCTION, ENOTSUP},
};
// clang-format on

}  // namespace

int ErrnoOf(DWORD error) noexcept {
  for (const ErrorEntry& entry : kErrors) {
    if (entry.error == error) return entry.errno_value;
  }
  return EIO;
}

int LastErrorResult() noexcept { return -ErrnoOf(GetLastError()); }

}  // namespace torvik
