// SPDX-License-Identifier: MIT
// A temporary directory for a test, removed with everything in it when the test ends.
#ifndef TORVIK_TESTS_SUPPORT_TEMP_DIR_H_
#define TORVIK_TESTS_SUPPORT_TEMP_DIR_H_

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace torvik::testing {

class TempDir {
 public:
  TempDir();
  ~TempDir();
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;

  const std::filesystem::path& path() const { return path_; }
  // The path of a file inside the directory, as a string.
  std::string File(std::string_view relative) const;
  // Writes the bytes to the file (creating parent directories), replacing what was there.
  void Write(std::string_view relative, std::string_view bytes) const;
  // The bytes of the file; "" when it does not exist.
  std::string Read(std::string_view relative) const;
  bool Exists(std::string_view relative) const;
  // The names in the directory (or a subdirectory), sorted, hidden ones included.
  std::vector<std::string> List(std::string_view relative = "") const;

 private:
  std::filesystem::path path_;
};

// Changes the current directory for the life of the object.
class ScopedCurrentDir {
 public:
  explicit ScopedCurrentDir(const std::filesystem::path& dir);
  ~ScopedCurrentDir();

 private:
  std::filesystem::path previous_;
};

// Sets (or, with a null value, unsets) an environment variable for the life of the object.
class ScopedEnv {
 public:
  ScopedEnv(std::string name, const char* value);
  ~ScopedEnv();

 private:
  void Set(const char* value);

  std::string name_;
  bool had_value_ = false;
  std::string old_value_;
};

}  // namespace torvik::testing

#endif  // TORVIK_TESTS_SUPPORT_TEMP_DIR_H_
