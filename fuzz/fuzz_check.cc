// SPDX-License-Identifier: MIT
// The failed check's report, and the helpers the fuzz targets share.
#include "fuzz_check.h"

#include <cstdio>
#include <cstdlib>

namespace torvik::fuzzing {

// Reports a broken check and aborts, and builds the strings that checks print or compare. The
// report goes out before the abort, since nothing after it runs.
void CheckFailed(const char* condition, const char* file, int line, const std::string& detail) {
  std::fprintf(stderr, "%s:%d: check failed: %s\n  %s\n", file, line, condition, detail.c_str());
  std::abort();
}

std::string Visible(std::string_view bytes) {
  static const char kHex[] = "0123456789ABCDEF";
  std::string shown;
  for (const char c : bytes) {
    // Bytes from 0x80 up may be negative as char, which would make the kHex index negative.
    const auto byte = static_cast<unsigned char>(c);
    // The backslash is escaped too, as \x5C, so literal text never looks like an escape.
    if (byte >= 0x20 && byte < 0x7F && byte != '\\') {
      shown += c;
    } else {
      shown += "\\x";
      shown += kHex[byte >> 4];
      shown += kHex[byte & 0xF];
    }
  }
  return shown;
}

std::string BeepAndLine(std::string_view line) {
  std::string transcript = "\x07";
  transcript += line;
  transcript += '\n';
  return transcript;
}

}  // namespace torvik::fuzzing
