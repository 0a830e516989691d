// SPDX-License-Identifier: MIT
// Reading the whole of a file or of a descriptor, for the tests' comparisons.
#ifndef TORVIK_TESTS_SUPPORT_READ_ALL_H_
#define TORVIK_TESTS_SUPPORT_READ_ALL_H_

#include <cstddef>
#include <filesystem>
#include <string>
#include <string_view>

namespace torvik::testing {

// The bytes of the file; "" when it cannot be opened.
std::string ReadAll(const std::filesystem::path& path);

// The bytes of a file of the source tree, by its path from the top ("tests/e2e/...").
std::string SourceFile(std::string_view relative);
// The bytes of an example file of the source tree (examples/<name>).
std::string Example(std::string_view name);

// POSIX only (pipes and terminals of the POSIX tests):
// Everything the descriptor gives until its writers are gone, or until 5 s pass without a byte.
std::string ReadAll(int fd);

// Up to `size` bytes from the descriptor, never more, waiting at most `milliseconds` for each
// piece; fewer when the writers are gone or the wait runs out.
std::string ReadSome(int fd, std::size_t size, int milliseconds);

}  // namespace torvik::testing

#endif  // TORVIK_TESTS_SUPPORT_READ_ALL_H_
