// SPDX-License-Identifier: MIT
// Shift-JIS (the CP932 table, in which 0x5C is the backslash) to UTF-8, for a console whose locale
// expects UTF-8. Files are never converted; only what the console shows.
#ifndef TORVIK_SERVICES_SJIS_TO_UTF8_H_
#define TORVIK_SERVICES_SJIS_TO_UTF8_H_

#include <array>
#include <cstddef>
#include <memory>
#include <string>
#include <string_view>

namespace torvik {

class SjisToUtf8 {
 public:
  // Opens the system's CP932 table. Where there is none, one-byte characters 0x00-0x7F still
  // convert and every other character gives "?" per byte.
  SjisToUtf8();
  ~SjisToUtf8();
  SjisToUtf8(const SjisToUtf8&) = delete;
  SjisToUtf8& operator=(const SjisToUtf8&) = delete;

  // The most bytes WriteCharacter writes for one character.
  static constexpr size_t kMaxFormBytes = 8;

  // Appends the UTF-8 form of one character (one byte, or a lead byte and the byte after it).
  // A character that does not convert (0x80, 0xA0, 0xFD-0xFF, a lone lead byte, an unassigned
  // code) gives one "?" per byte.
  void AppendCharacter(std::string_view character, std::string& out);
  // As AppendCharacter, writing at `to` (room for kMaxFormBytes bytes); gives the bytes written.
  size_t WriteCharacter(std::string_view character, char* to);

  // Appends the whole text converted character by character by the lead-byte rule (a lead byte
  // at the end of the text is a character of its own).
  void AppendText(std::string_view text, std::string& out);
  // As AppendText, writing at `to` (room for kMaxFormBytes bytes per byte of the text); gives the
  // bytes written.
  size_t WriteText(std::string_view text, char* to);
  // AppendText into a new string.
  std::string Convert(std::string_view text);

 private:
  // The UTF-8 form of one character, kept once the table has given it.
  struct Form {
    signed char size = kUnknown;  // 0: the character does not convert
    char bytes[kMaxFormBytes] = {};
  };
  static constexpr signed char kUnknown = -1;
  using FormRow = std::array<Form, 256>;  // the characters that begin with one byte

  const Form& FormOf(std::string_view character);
  Form Converted(std::string_view character);

  void* converter_;  // POSIX: the iconv descriptor, or (iconv_t)-1 when the table is not there
  FormRow single_;   // the one-byte characters
  std::array<std::unique_ptr<FormRow>, 256> pairs_;  // by the first byte, made on first use
};

}  // namespace torvik

#endif  // TORVIK_SERVICES_SJIS_TO_UTF8_H_
