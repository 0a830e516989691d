// SPDX-License-Identifier: MIT
// The names of the exports on arbitrary bytes: a name from a log, made UTF-8 and escaped for each
// format.
//
// Input: the name's bytes (Shift-JIS as a list holds them). Checked: NameAsUtf8 gives valid UTF-8
// without a control byte; JsonString is one JSON string with only the escapes JSON knows and no
// raw <, > or &; HtmlText holds no raw <, >, " or ' and every & begins one of its references;
// CsvField is the text itself when it needs no quotes, else the text in quotes with each quote
// doubled; MarkdownCell holds no line end and no "|" or markup character that a backslash does
// not escape, each escaped "@", "#" and ":" is followed by its zero-width space, and undoing its
// escapes gives the text back (line ends and tabs as blanks).
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "export/escape.h"
#include "export/pilot_text.h"
#include "fuzz_check.h"

namespace torvik::fuzzing {
namespace {

// The length of the UTF-8 sequence at i, or 0 when it is not a valid one.
std::size_t Utf8Length(std::string_view text, std::size_t i) {
  const auto lead = static_cast<unsigned char>(text[i]);
  const std::size_t length = lead < 0x80 ? 1 : lead >= 0xC2 && lead < 0xE0 ? 2
                             : lead >= 0xE0 && lead < 0xF0                ? 3
                             : lead >= 0xF0 && lead < 0xF5                ? 4
                                                                          : 0;
  if (length == 0 || i + length > text.size()) return 0;
  for (std::size_t k = 1; k < length; ++k) {
    if ((static_cast<unsigned char>(text[i + k]) & 0xC0) != 0x80) return 0;
  }
  return length;
}

void CheckName(std::string_view name) {
  for (std::size_t i = 0; i < name.size();) {
    const std::size_t length = Utf8Length(name, i);
    FUZZ_CHECK(length > 0, Visible(name));
    const auto byte = static_cast<unsigned char>(name[i]);
    FUZZ_CHECK(byte >= 0x20 && byte != 0x7F, Visible(name));
    i += length;
  }
}

bool IsHex(char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'); }

void CheckJson(std::string_view text, std::string_view json) {
  FUZZ_CHECK(json.size() >= 2 && json.front() == '"' && json.back() == '"', Visible(json));
  const std::string_view inner = json.substr(1, json.size() - 2);
  for (std::size_t i = 0; i < inner.size(); ++i) {
    const auto c = static_cast<unsigned char>(inner[i]);
    FUZZ_CHECK(c >= 0x20 && c != '"' && c != '<' && c != '>' && c != '&', Visible(json));
    if (c != '\\') continue;
    FUZZ_CHECK(i + 1 < inner.size(), Visible(json));
    const char escaped = inner[++i];
    if (escaped == 'u') {
      FUZZ_CHECK(i + 4 < inner.size() && IsHex(inner[i + 1]) && IsHex(inner[i + 2]) &&
                     IsHex(inner[i + 3]) && IsHex(inner[i + 4]),
                 Visible(json));
      i += 4;
    } else {
      FUZZ_CHECK(escaped == '"' || escaped == '\\', Visible(json));
    }
  }
  FUZZ_CHECK(json.size() >= text.size() + 2, Visible(json));
}

void CheckHtml(std::string_view html) {
  constexpr std::string_view kReferences[] = {"&amp;", "&lt;", "&gt;", "&quot;", "&#39;"};
  for (std::size_t i = 0; i < html.size(); ++i) {
    FUZZ_CHECK(html[i] != '<' && html[i] != '>' && html[i] != '"' && html[i] != '\'',
               Visible(html));
    if (html[i] != '&') continue;
    bool known = false;
    for (std::string_view reference : kReferences) known |= html.substr(i, reference.size()) == reference;
    FUZZ_CHECK(known, Visible(html));
  }
}

void CheckCsv(std::string_view text, std::string_view field) {
  if (field == text) {
    FUZZ_CHECK(text.find_first_of(",\"\r\n") == std::string_view::npos, Visible(field));
    return;
  }
  FUZZ_CHECK(field.size() >= 2 && field.front() == '"' && field.back() == '"', Visible(field));
  std::string unquoted;
  const std::string_view inner = field.substr(1, field.size() - 2);
  for (std::size_t i = 0; i < inner.size(); ++i) {
    if (inner[i] == '"') {
      FUZZ_CHECK(i + 1 < inner.size() && inner[i + 1] == '"', Visible(field));
      ++i;
    }
    unquoted += inner[i];
  }
  FUZZ_CHECK(unquoted == text, Visible(field));
}

void CheckMarkdown(std::string_view text, std::string_view cell) {
  std::string undone;
  for (std::size_t i = 0; i < cell.size(); ++i) {
    FUZZ_CHECK(cell[i] != '\r' && cell[i] != '\n', Visible(cell));
    if (cell[i] == '\\') {
      FUZZ_CHECK(i + 1 < cell.size(), Visible(cell));
      undone += cell[++i];
      if (std::string_view("@#:").find(cell[i]) != std::string_view::npos) {
        FUZZ_CHECK(cell.substr(i + 1, 7) == "&#8203;", Visible(cell));
        i += 7;
      }
      continue;
    }
    FUZZ_CHECK(std::string_view("\\|`*_[]<>&~$@#:./").find(cell[i]) == std::string_view::npos,
               Visible(cell));
    undone += cell[i];
  }
  std::string expected(text);
  for (char& c : expected) {
    if (c == '\r' || c == '\n' || c == '\t') c = ' ';
  }
  FUZZ_CHECK(undone == expected, Visible(cell));
}

}  // namespace
}  // namespace torvik::fuzzing

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  using namespace torvik;
  using namespace torvik::fuzzing;
  const std::string bytes(reinterpret_cast<const char*>(data), size);
  const std::string name = NameAsUtf8(bytes);
  CheckName(name);
  // The escapes take any bytes, raw ones included.
  for (const std::string& text : {name, bytes}) {
    CheckJson(text, JsonString(text));
    CheckHtml(HtmlText(text));
    CheckCsv(text, CsvField(text));
    CheckMarkdown(text, MarkdownCell(text));
  }
  return 0;
}
