// Shift-JIS (the CP932 table, in which 0x5C is the backslash) to UTF-8, for a console whose locale
// expects UTF-8. Files are never converted; only what the console shows.
#ifndef TORVIK_SERVICES_SJIS_TO_UTF8_H_
#define TORVIK_SERVICES_SJIS_TO_UTF8_H_

#include <string>
#include <string_view>

namespace torvik {

class SjisToUtf8 {
 public:
  SjisToUtf8();
  ~SjisToUtf8();
  SjisToUtf8(const SjisToUtf8&) = delete;
  SjisToUtf8& operator=(const SjisToUtf8&) = delete;

  // Appends the UTF-8 form of one character (one byte, or a lead byte and the byte after it).
  // A character that does not convert (0x80, 0xA0, 0xFD-0xFF, a lone lead byte, an unassigned
  // code) gives one "?" per byte.
  void AppendCharacter(std::string_view character, std::string& out);

  // The whole text converted character by character by the lead-byte rule.
  std::string Convert(std::string_view text);

 private:
  void* converter_;  // the iconv descriptor, or (iconv_t)-1 when the table is not available
};

}  // namespace torvik

#endif  // TORVIK_SERVICES_SJIS_TO_UTF8_H_
