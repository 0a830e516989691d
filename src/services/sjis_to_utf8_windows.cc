// SPDX-License-Identifier: MIT
// Windows' code page 932 table, through UTF-16. Its one-byte extras (0x80, 0xA0, 0xFD-0xFF, which
// Windows maps to private characters) have no form here, as in the CP932 table of glibc.
#include <windows.h>

#include <string_view>

#include "services/sjis_to_utf8.h"
#include "services/wide_text_windows.h"
#include "text/sjis.h"

namespace torvik {

namespace {

bool HasNoForm(unsigned char byte) { return byte == 0x80 || byte == 0xA0 || byte >= 0xFD; }

}  // namespace

SjisToUtf8::SjisToUtf8() : converter_(nullptr) {}

SjisToUtf8::~SjisToUtf8() = default;

// A character that does not convert whole gives size 0.
SjisToUtf8::Form SjisToUtf8::Converted(std::string_view character) {
  Form form;
  form.size = 0;
  const auto first = static_cast<unsigned char>(character[0]);
  if (character.size() == 1 && (HasNoForm(first) || IsLeadByte(first))) return form;
  wchar_t wide[2];
  const int count = MultiByteToWideChar(kShiftJisCodePage, MB_ERR_INVALID_CHARS, character.data(),
                                        static_cast<int>(character.size()), wide, 2);
  if (count <= 0) return form;
  const int size = WideCharToMultiByte(CP_UTF8, 0, wide, count, form.bytes,
                                       static_cast<int>(sizeof form.bytes), nullptr, nullptr);
  if (size > 0) form.size = static_cast<signed char>(size);
  return form;
}

}  // namespace torvik
