// SPDX-License-Identifier: MIT
// Escaping for CSV, JSON, HTML and Markdown.
#include "export/escape.h"

#include <algorithm>
#include <cstdio>

namespace torvik {

namespace {

// Each escaper builds a new string and leaves multi-byte UTF-8 characters whole, since what it
// looks for is ASCII, apart from two separators in JSON. Two of them are layered on another and
// treat the start of the text: CsvTextField before calling CsvField, MarkdownLine after calling
// MarkdownCell.
bool IsBlankOrTab(char c) { return c == ' ' || c == '\t'; }

constexpr std::string_view kLineSeparator = "\xE2\x80\xA8";       // U+2028
constexpr std::string_view kParagraphSeparator = "\xE2\x80\xA9";  // U+2029

std::string UnicodeEscape(unsigned value) {
  char text[8];
  std::snprintf(text, sizeof text, "\\u%04x", value);
  return text;
}

}  // namespace

std::string CsvField(std::string_view utf8) {
  const bool quoted = utf8.find_first_of(",\"\r\n") != std::string_view::npos ||
                      (!utf8.empty() && (IsBlankOrTab(utf8.front()) || IsBlankOrTab(utf8.back())));
  if (!quoted) return std::string(utf8);
  std::string field = "\"";
  for (char c : utf8) {
    if (c == '"') field += '"';
    field += c;
  }
  field += '"';
  return field;
}

std::string CsvTextField(std::string_view utf8) {
  if (!utf8.empty() && std::string_view("=+-@\t\r").find(utf8.front()) != std::string_view::npos) {
    // The apostrophe goes in before quoting, so =A,1 becomes "'=A,1" with it inside the quotes.
    return CsvField("'" + std::string(utf8));
  }
  return CsvField(utf8);
}

std::string JsonString(std::string_view utf8) {
  std::string out = "\"";
  for (size_t i = 0; i < utf8.size(); ++i) {
    // Unsigned, because where char is signed the bytes from 0x80 up would be negative and pass the
    // test below 0x20.
    const auto c = static_cast<unsigned char>(utf8[i]);
    if (c == '"' || c == '\\') {
      out += '\\';
      out += static_cast<char>(c);
    } else if (c < 0x20 || c == 0x7F || c == '<' || c == '>' || c == '&') {
      out += UnicodeEscape(c);
    } else if (utf8.substr(i, 3) == kLineSeparator || utf8.substr(i, 3) == kParagraphSeparator) {
      out += UnicodeEscape(utf8[i + 2] == '\xA8' ? 0x2028 : 0x2029);
      // With the loop's own step this passes all three bytes of the separator.
      i += 2;
    } else {
      out += static_cast<char>(c);
    }
  }
  out += '"';
  return out;
}

std::string HtmlText(std::string_view utf8) {
  std::string out;
  out.reserve(utf8.size());
  for (char c : utf8) {
    switch (c) {
      case '&': out += "&amp;"; break;
      case '<': out += "&lt;"; break;
      case '>': out += "&gt;"; break;
      case '"': out += "&quot;"; break;
      case '\'': out += "&#39;"; break;
      default: out += c;
    }
  }
  return out;
}

std::string MarkdownCell(std::string_view utf8) {
  constexpr std::string_view kActive = "\\|`*_[]<>&~$!#:(){}./@";
  constexpr std::string_view kFiltered = "@#:";
  constexpr std::string_view kZeroWidthSpace = "&#8203;";
  std::string out;
  out.reserve(utf8.size());
  for (char c : utf8) {
    if (c == '\r' || c == '\n' || c == '\t') {
      out += ' ';
      continue;
    }
    // The backslash goes before the character and the zero-width space after it, so @ gives a
    // backslash, @ and the reference, whose own & and # stay unescaped.
    if (kActive.find(c) != std::string_view::npos) out += '\\';
    out += c;
    if (kFiltered.find(c) != std::string_view::npos) out += kZeroWidthSpace;
  }
  return out;
}

std::string MarkdownLine(std::string_view utf8) {
  std::string out = MarkdownCell(utf8);
  // Runs after MarkdownCell, so blanks made from tabs and line ends go too; when only blanks are
  // left the search gives npos, and min turns that into erasing everything.
  out.erase(0, std::min(out.find_first_not_of(' '), out.size()));
  if (!out.empty() && std::string_view("-+=").find(out.front()) != std::string_view::npos) {
    out.insert(0, 1, '\\');
  }
  return out;
}

}  // namespace torvik
