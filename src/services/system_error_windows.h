// SPDX-License-Identifier: MIT
// The errors of Windows as the errno values of the same meaning, which the file services map to
// the tool's failures (services/file_errors.h). Windows only.
#ifndef TORVIK_SERVICES_SYSTEM_ERROR_WINDOWS_H_
#define TORVIK_SERVICES_SYSTEM_ERROR_WINDOWS_H_

#include <windows.h>

namespace torvik {

// The errno value for the system error (GetLastError): a missing file or directory ENOENT, a
// rejected name EINVAL or ENAMETOOLONG, a full disk or quota ENOSPC, a denied access EACCES, a
// reader that has gone EPIPE, ...; EIO for any other.
int ErrnoOf(DWORD error) noexcept;

// ErrnoOf(GetLastError()), negated, as the disk's calls give their failures.
int LastErrorResult() noexcept;

}  // namespace torvik

#endif  // TORVIK_SERVICES_SYSTEM_ERROR_WINDOWS_H_
