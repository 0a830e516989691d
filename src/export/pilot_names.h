// SPDX-License-Identifier: MIT
// The names an export or a history shows, each distinct one kept once: converted to UTF-8 once and
// known from then on by its number, so that a format that shows a name many times escapes it once.
#ifndef TORVIK_EXPORT_PILOT_NAMES_H_
#define TORVIK_EXPORT_PILOT_NAMES_H_

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace torvik {

class PilotNames {
 public:
  // The number of a name as a field of the list holds it (Shift-JIS, with its trailing blanks):
  // the same bytes always give the same number; bytes not met before are converted (NameAsUtf8)
  // and kept under the next number, counted from 0.
  std::size_t Number(std::string_view sjis);

  // The names in UTF-8, by number.
  const std::vector<std::string>& Texts() const { return texts_; }

 private:
  struct Hash {
    using is_transparent = void;
    std::size_t operator()(std::string_view bytes) const {
      return std::hash<std::string_view>()(bytes);
    }
  };

  std::vector<std::string> texts_;
  // The numbers by the names' Shift-JIS bytes.
  std::unordered_map<std::string, std::size_t, Hash, std::equal_to<>> numbers_;
};

}  // namespace torvik

#endif  // TORVIK_EXPORT_PILOT_NAMES_H_
