// SPDX-License-Identifier: MIT
// Conversion one character at a time; each character's form is kept after its first use, so a
// screen row costs table lookups, not calls of the system's conversion (sjis_to_utf8_posix.cc,
// sjis_to_utf8_windows.cc).
#include "services/sjis_to_utf8.h"

#include <cstring>

#include "text/sjis.h"

namespace torvik {

namespace {

bool IsAscii(char byte) { return static_cast<unsigned char>(byte) < 0x80; }

}  // namespace

// A character's form is worked out once; the table is stateless, so the same character always
// converts the same way.
const SjisToUtf8::Form& SjisToUtf8::FormOf(std::string_view character) {
  const auto first = static_cast<unsigned char>(character[0]);
  Form* form = &single_[first];
  if (character.size() == 2) {
    std::unique_ptr<FormRow>& row = pairs_[first];
    if (row == nullptr) row = std::make_unique<FormRow>();
    form = &(*row)[static_cast<unsigned char>(character[1])];
  }
  if (form->size == kUnknown) *form = Converted(character);
  return *form;
}

size_t SjisToUtf8::WriteCharacter(std::string_view character, char* to) {
  if (character.size() == 1 && IsAscii(character[0])) {
    *to = character[0];  // CP932 keeps 0x00-0x7F as they are, 0x5C and 0x7E included
    return 1;
  }
  const Form& form = FormOf(character);
  if (form.size == 0) {
    std::memset(to, '?', character.size());
    return character.size();
  }
  std::memcpy(to, form.bytes, sizeof form.bytes);
  return static_cast<size_t>(form.size);
}

void SjisToUtf8::AppendCharacter(std::string_view character, std::string& out) {
  char form[kMaxFormBytes];
  out.append(form, WriteCharacter(character, form));
}

size_t SjisToUtf8::WriteText(std::string_view text, char* to) {
  size_t used = 0;
  for (size_t i = 0; i < text.size();) {
    const size_t length =
        IsLeadByte(static_cast<unsigned char>(text[i])) && i + 1 < text.size() ? 2 : 1;
    used += WriteCharacter(text.substr(i, length), to + used);
    i += length;
  }
  return used;
}

void SjisToUtf8::AppendText(std::string_view text, std::string& out) {
  const size_t old_size = out.size();
  out.resize(old_size + text.size() * kMaxFormBytes);
  out.resize(old_size + WriteText(text, out.data() + old_size));
}

std::string SjisToUtf8::Convert(std::string_view text) {
  std::string out;
  out.reserve(text.size() * 3 / 2);
  AppendText(text, out);
  return out;
}

}  // namespace torvik
