// SPDX-License-Identifier: MIT
// Files made as a Windows user makes them, for the tests of the Windows services: attributes set,
// names in code page 932 or in UTF-16. Windows only.
#ifndef TORVIK_TESTS_SUPPORT_WINDOWS_FILES_H_
#define TORVIK_TESTS_SUPPORT_WINDOWS_FILES_H_

#include <windows.h>

#include <string>
#include <string_view>

#include "support/temp_dir.h"

namespace torvik::testing {

// The wide path of a file of the directory whose name is given in Shift-JIS.
std::wstring WidePathIn(const TempDir& dir, std::string_view name);

// The attributes of the file (GetFileAttributesW), INVALID_FILE_ATTRIBUTES when it is not there.
DWORD AttributesOf(const TempDir& dir, std::string_view name);
// Adds the attributes to those of the file.
void AddAttributes(const TempDir& dir, std::string_view name, DWORD attributes);

// Standard error of this process goes to a file of the directory for the life of the object;
// Text gives what was written there so far.
class CapturedStandardError {
 public:
  explicit CapturedStandardError(const TempDir& dir);
  ~CapturedStandardError();
  CapturedStandardError(const CapturedStandardError&) = delete;
  CapturedStandardError& operator=(const CapturedStandardError&) = delete;

  std::string Text() const;

 private:
  const TempDir& dir_;
  HANDLE previous_;
  HANDLE file_;
};

}  // namespace torvik::testing

#endif  // TORVIK_TESTS_SUPPORT_WINDOWS_FILES_H_
