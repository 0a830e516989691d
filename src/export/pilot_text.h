// SPDX-License-Identifier: MIT
// A name of the list (Shift-JIS, in its fixed column) as UTF-8 text for an export.
#ifndef TORVIK_EXPORT_PILOT_TEXT_H_
#define TORVIK_EXPORT_PILOT_TEXT_H_

#include <string>
#include <string_view>

namespace torvik {

// The name without its trailing blanks (TrimRight), converted from Shift-JIS as the console
// converts what it shows: every control byte (below 0x20, or 0x7F, also as the second byte of a
// double-byte character) as "?", and one "?" per byte of a character that does not convert.
std::string NameAsUtf8(std::string_view sjis);

}  // namespace torvik

#endif  // TORVIK_EXPORT_PILOT_TEXT_H_
