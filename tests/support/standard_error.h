// SPDX-License-Identifier: MIT
// Catching what a block of a test writes on standard error.
#ifndef TORVIK_TESTS_SUPPORT_STANDARD_ERROR_H_
#define TORVIK_TESTS_SUPPORT_STANDARD_ERROR_H_

#include <stdlib.h>
#include <unistd.h>

#include <string>

#include "support/read_all.h"

namespace torvik::testing {

// What the block writes on standard error, caught in a file; standard error is put back
// afterwards, also when the block throws.
template <typename Block>
std::string StandardErrorOf(Block block) {
  char name[] = "/tmp/torvik_stderr_XXXXXX";
  const int file = mkstemp(name);
  unlink(name);
  const int saved = dup(STDERR_FILENO);
  dup2(file, STDERR_FILENO);
  struct Restore {
    int saved;
    ~Restore() {
      dup2(saved, STDERR_FILENO);
      close(saved);
    }
  };
  {
    const Restore restore{saved};
    block();
  }
  lseek(file, 0, SEEK_SET);
  const std::string bytes = ReadAll(file);
  close(file);
  return bytes;
}

}  // namespace torvik::testing

#endif  // TORVIK_TESTS_SUPPORT_STANDARD_ERROR_H_
