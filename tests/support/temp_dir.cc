// SPDX-License-Identifier: MIT
// The temporary directory, and the scoped changes of the current directory and the environment.
#include "support/temp_dir.h"

#include <stdlib.h>
#ifdef _WIN32
#include <windows.h>
#endif

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <random>
#include <stdexcept>

#include "support/read_all.h"

namespace torvik::testing {

namespace {

// A name inside the directory. The tests give names as the tool holds them, in Shift-JIS: on
// Windows they are converted with code page 932, as the tool converts them (the C++ library would
// take each byte for a character of its own).
#ifdef _WIN32
std::filesystem::path Native(std::string_view name) {
  const int size = static_cast<int>(name.size());
  std::wstring wide(static_cast<std::size_t>(name.size()), L'\0');
  wide.resize(static_cast<std::size_t>(
      MultiByteToWideChar(932, 0, name.data(), size, wide.data(), size)));
  return std::filesystem::path(wide);
}

std::string NameOf(const std::filesystem::path& path) {
  const std::wstring& wide = path.native();
  const int size = static_cast<int>(wide.size());
  std::string name(wide.size() * 2, '\0');
  name.resize(static_cast<std::size_t>(WideCharToMultiByte(932, 0, wide.data(), size, name.data(),
                                                           size * 2, nullptr, nullptr)));
  return name;
}
#else
std::filesystem::path Native(std::string_view name) { return std::string(name); }

std::string NameOf(const std::filesystem::path& path) { return path.string(); }
#endif

}  // namespace

TempDir::TempDir() {
#ifdef _WIN32
  // MinGW has no mkdtemp: a new directory under a name not taken yet.
  static std::mt19937_64 random(std::random_device{}());
  for (int attempt = 0; attempt < 100 && path_.empty(); ++attempt) {
    char name[32];
    std::snprintf(name, sizeof name, "torvik-test-%012llx",
                  static_cast<unsigned long long>(random() & 0xFFFFFFFFFFFFull));
    const std::filesystem::path candidate = std::filesystem::temp_directory_path() / name;
    if (std::filesystem::create_directory(candidate)) path_ = candidate;
  }
  if (path_.empty()) throw std::runtime_error("no temporary directory could be made");
#else
  std::string pattern = (std::filesystem::temp_directory_path() / "torvik-test-XXXXXX").string();
  if (mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
  path_ = pattern;
#endif
}

TempDir::~TempDir() {
  std::error_code ignored;
  std::filesystem::remove_all(path_, ignored);
}

std::string TempDir::File(std::string_view relative) const {
  return NameOf(path_ / Native(relative));
}

void TempDir::Write(std::string_view relative, std::string_view bytes) const {
  std::filesystem::path file = path_ / Native(relative);
  std::filesystem::create_directories(file.parent_path());
  std::ofstream out(file, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

std::string TempDir::Read(std::string_view relative) const {
  return ReadAll(path_ / Native(relative));
}

bool TempDir::Exists(std::string_view relative) const {
  return std::filesystem::exists(path_ / Native(relative));
}

std::vector<std::string> TempDir::List(std::string_view relative) const {
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(path_ / Native(relative))) {
    names.push_back(NameOf(entry.path().filename()));
  }
  std::sort(names.begin(), names.end());
  return names;
}

ScopedCurrentDir::ScopedCurrentDir(const std::filesystem::path& dir)
    : previous_(std::filesystem::current_path()) {
  std::filesystem::current_path(dir);
}

ScopedCurrentDir::~ScopedCurrentDir() {
  std::error_code ignored;
  std::filesystem::current_path(previous_, ignored);
}

ScopedEnv::ScopedEnv(std::string name, const char* value) : name_(std::move(name)) {
  if (const char* old = getenv(name_.c_str())) {
    had_value_ = true;
    old_value_ = old;
  }
  Set(value);
}

ScopedEnv::~ScopedEnv() { Set(had_value_ ? old_value_.c_str() : nullptr); }

// Windows has no setenv: _putenv_s sets the process's variable (an empty value removes it).
void ScopedEnv::Set(const char* value) {
#ifdef _WIN32
  _putenv_s(name_.c_str(), value != nullptr ? value : "");
#else
  if (value) {
    setenv(name_.c_str(), value, 1);
  } else {
    unsetenv(name_.c_str());
  }
#endif
}

}  // namespace torvik::testing
