// SPDX-License-Identifier: MIT
// Catching the run-time failure a call raises, for the tests' comparisons.
#ifndef TORVIK_TESTS_SUPPORT_FAILURES_H_
#define TORVIK_TESTS_SUPPORT_FAILURES_H_

#include <optional>
#include <string>
#include <utility>

#include "failure/failure.h"

namespace torvik::testing {

// The run-time failure the call raises, or nothing when it returns.
template <typename Call>
std::optional<RunFailure> FailureOf(Call&& call) {
  try {
    std::forward<Call>(call)();
  } catch (const RunFailure& failure) {
    return failure;
  }
  return std::nullopt;
}

// "none", or the number and operation of the run-time failure the call raises.
template <typename Call>
std::string FailureText(Call&& call) {
  const std::optional<RunFailure> failure = FailureOf(std::forward<Call>(call));
  return failure ? std::to_string(failure->number()) + " " + failure->operation() : "none";
}

}  // namespace torvik::testing

#endif  // TORVIK_TESTS_SUPPORT_FAILURES_H_
