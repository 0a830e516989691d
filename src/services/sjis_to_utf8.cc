#include "services/sjis_to_utf8.h"

#include <iconv.h>

#include "text/sjis.h"

namespace torvik {

namespace {

const iconv_t kNoConverter = reinterpret_cast<iconv_t>(-1);

}  // namespace

SjisToUtf8::SjisToUtf8() : converter_(iconv_open("UTF-8", "CP932")) {}

SjisToUtf8::~SjisToUtf8() {
  if (converter_ != kNoConverter) iconv_close(converter_);
}

void SjisToUtf8::AppendCharacter(std::string_view character, std::string& out) {
  if (character.size() == 1 && static_cast<unsigned char>(character[0]) < 0x80) {
    out += character[0];  // CP932 keeps 0x00-0x7F as they are, 0x5C and 0x7E included
    return;
  }
  char input[2];
  character.copy(input, sizeof input);
  char output[8];
  char* in = input;
  char* put = output;
  size_t in_left = character.size();
  size_t out_left = sizeof output;
  bool converted = false;
  if (converter_ != kNoConverter) {
    iconv(converter_, nullptr, nullptr, nullptr, nullptr);
    converted = iconv(converter_, &in, &in_left, &put, &out_left) != static_cast<size_t>(-1) &&
                in_left == 0 && put != output;
  }
  if (converted) {
    out.append(output, put);
  } else {
    out.append(character.size(), '?');
  }
}

std::string SjisToUtf8::Convert(std::string_view text) {
  std::string out;
  out.reserve(text.size() * 3 / 2);
  for (size_t i = 0; i < text.size();) {
    const size_t length =
        IsLeadByte(static_cast<unsigned char>(text[i])) && i + 1 < text.size() ? 2 : 1;
    AppendCharacter(text.substr(i, length), out);
    i += length;
  }
  return out;
}

}  // namespace torvik
