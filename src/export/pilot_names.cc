// SPDX-License-Identifier: MIT
// The names of an export or a history.
#include "export/pilot_names.h"

#include "export/pilot_text.h"

namespace torvik {

std::size_t PilotNames::Number(std::string_view sjis) {
  if (const auto found = numbers_.find(sjis); found != numbers_.end()) return found->second;
  const std::size_t number = texts_.size();
  texts_.push_back(NameAsUtf8(sjis));
  numbers_.emplace(sjis, number);
  return number;
}

}  // namespace torvik
