// SPDX-License-Identifier: MIT
// The system's CP932 table through iconv (glibc).
#include <iconv.h>

#include <string_view>

#include "services/sjis_to_utf8.h"

namespace torvik {

namespace {

const iconv_t kNoConverter = reinterpret_cast<iconv_t>(-1);

}  // namespace

SjisToUtf8::SjisToUtf8() : converter_(iconv_open("UTF-8", "CP932")) {}

SjisToUtf8::~SjisToUtf8() {
  if (converter_ != kNoConverter) iconv_close(static_cast<iconv_t>(converter_));
}

// The character through iconv, from its initial state; a character that does not convert
// whole gives size 0.
SjisToUtf8::Form SjisToUtf8::Converted(std::string_view character) {
  Form form;
  form.size = 0;
  if (converter_ == kNoConverter) return form;
  char input[2];
  character.copy(input, sizeof input);
  char* in = input;
  char* put = form.bytes;
  size_t in_left = character.size();
  size_t out_left = sizeof form.bytes;
  const auto converter = static_cast<iconv_t>(converter_);
  iconv(converter, nullptr, nullptr, nullptr, nullptr);
  if (iconv(converter, &in, &in_left, &put, &out_left) != static_cast<size_t>(-1) && in_left == 0) {
    form.size = static_cast<signed char>(put - form.bytes);
  }
  return form;
}

}  // namespace torvik
