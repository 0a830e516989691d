// SPDX-License-Identifier: MIT
// Names as the console shows them, in UTF-8.
#include "export/pilot_text.h"

#include "services/sjis_to_utf8.h"
#include "text/sjis.h"

namespace torvik {

std::string NameAsUtf8(std::string_view sjis) {
  std::string shown(TrimRight(sjis));
  for (char& byte : shown) {
    const auto value = static_cast<unsigned char>(byte);
    if (value < 0x20 || value == 0x7F) byte = '?';
  }
  static SjisToUtf8 converter;  // keeps each character's form after its first use
  return converter.Convert(shown);
}

}  // namespace torvik
