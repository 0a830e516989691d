// SPDX-License-Identifier: MIT
// The table of file system errors and the failures they give.
#include "services/file_errors.h"

#include <cerrno>

#include "failure/failure.h"

namespace torvik {

namespace {

struct ErrorEntry {
  int error;
  int number;
};

// clang-format off
constexpr ErrorEntry kErrorFailures[] = {
    {ENOENT, kFileNotFound},
    {ENOTDIR, kPathNotFound},
    {ENAMETOOLONG, kBadFileName},
    {EINVAL, kBadFileName},
    {ENOSPC, kDiskFull},
#ifdef EDQUOT  // quotas: not an errno value of Windows, whose disk gives ENOSPC for them
    {EDQUOT, kDiskFull},
#endif
    {EFBIG, kDiskFull},
    {ENOMEM, kOutOfMemory},
};
// clang-format on

}  // namespace

int FailureNumberOf(int error) {
  for (const ErrorEntry& entry : kErrorFailures) {
    if (entry.error == error) return entry.number;
  }
  return kPathFileAccessError;
}

void FailWithError(int error, const char* operation, const std::string& file) {
  Fail(FailureNumberOf(error), operation, file);
}

}  // namespace torvik
