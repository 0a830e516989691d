// SPDX-License-Identifier: MIT
// Escaping a text for each format the list is exported in. Every text here is UTF-8, and every
// function gives text that its format shows as the same characters, never as markup, a quote, a
// field or a row of its own.
#ifndef TORVIK_EXPORT_ESCAPE_H_
#define TORVIK_EXPORT_ESCAPE_H_

#include <string>
#include <string_view>

namespace torvik {

// A CSV field (RFC 4180): the text as it is, or, when it holds a comma, a double quote, CR or LF,
// or begins or ends with a blank or a tab, the text in double quotes with each double quote
// doubled.
std::string CsvField(std::string_view utf8);

// A CSV field for a text as a spreadsheet shows it, not as a formula it would evaluate: CsvField
// of the text, with "'" before it when it begins with =, +, -, @, a tab or CR.
std::string CsvTextField(std::string_view utf8);

// A JSON string, the quotes included: " and \ escaped with a backslash, every control character
// (below 0x20, and 0x7F) as \u00XX, and <, >, &, U+2028 and U+2029 as \u escapes too, so the
// string is also safe inside an HTML page or a script.
std::string JsonString(std::string_view utf8);

// Text for an HTML element or a quoted attribute (also SVG inside HTML): &, <, >, " and '
// as character references.
std::string HtmlText(std::string_view utf8);

// Text for Markdown (a cell of a pipe table, a heading): shown as the same characters by GitHub
// and the CommonMark forums, never as markup, a link, a mention or the end of a cell. The ASCII
// punctuation that makes inline markup, a link or a cell's end (\ | ` * _ [ ] < > & ~ $ ! # : ( )
// { } . / @) is escaped with a backslash; "@", "#" and ":" are also followed by a zero-width
// space ("&#8203;"), because the mention, reference and emoji filters of the forums, and GitHub's
// e-mail autolinks, work on the rendered text, where the backslash is gone. A line end or tab,
// which a cell cannot hold, becomes a blank.
std::string MarkdownCell(std::string_view utf8);

// MarkdownCell for a text that begins a line: its leading blanks dropped (four make a code block)
// and a first "-", "+" or "=" escaped too (a list item, a rule, a heading's underline); the other
// block starts ("#", ">", "1.", "*", "|", "~~~", "```", "<") are escaped by MarkdownCell already.
std::string MarkdownLine(std::string_view utf8);

}  // namespace torvik

#endif  // TORVIK_EXPORT_ESCAPE_H_
