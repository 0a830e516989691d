// SPDX-License-Identifier: MIT
// A child that ends at once, waited for.
#include "support/ended_process.h"

#include <sys/wait.h>
#include <unistd.h>

namespace torvik::testing {

long EndedProcess() {
  const pid_t child = ::fork();
  if (child == 0) ::_exit(0);
  int status = 0;
  ::waitpid(child, &status, 0);
  return static_cast<long>(child);
}

}  // namespace torvik::testing
