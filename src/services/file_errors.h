// SPDX-License-Identifier: MIT
// How the errors of the file system become the tool's run-time failures.
#ifndef TORVIK_SERVICES_FILE_ERRORS_H_
#define TORVIK_SERVICES_FILE_ERRORS_H_

#include <string>

namespace torvik {

// The failure number for an errno value: ENOENT 53, ENOTDIR 76, ENAMETOOLONG and EINVAL 64,
// ENOSPC, EDQUOT and EFBIG 61, ENOMEM 7, anything else 75. (Whether an ENOENT means a missing
// file or a missing directory is for the caller to decide.)
int FailureNumberOf(int error);

// Raises the failure for the errno value, naming the operation and the file as the tool holds it.
[[noreturn]] void FailWithError(int error, const char* operation, const std::string& file);

}  // namespace torvik

#endif  // TORVIK_SERVICES_FILE_ERRORS_H_
