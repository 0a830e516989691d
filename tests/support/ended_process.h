// SPDX-License-Identifier: MIT
// A process id that no process has, for the tests of what belongs to a run that is gone.
#ifndef TORVIK_TESTS_SUPPORT_ENDED_PROCESS_H_
#define TORVIK_TESTS_SUPPORT_ENDED_PROCESS_H_

namespace torvik::testing {

// The id of a process that has ended and been waited for, so that no process has it now (until
// the system gives it to another one, which is unlikely within a test).
long EndedProcess();

}  // namespace torvik::testing

#endif  // TORVIK_TESTS_SUPPORT_ENDED_PROCESS_H_
