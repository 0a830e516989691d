// SPDX-License-Identifier: MIT
// Escaping for each export format: hostile names come out as text.
#include "export/escape.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace torvik {
namespace {

// One row of a table: the input, the exact output expected for it, and a label that names the row
// when it fails.
struct EscapeCase {
  std::string label;
  std::string text;
  std::string escaped;
};

// A comma, a quote, a line end or a blank at either end forces quotes. Inner quotes are doubled,
// so a lone quote becomes four: the opening one, the doubled pair and the closing one.
TEST(EscapeTest, CsvFieldQuotesOnlyWhatNeedsIt) {
  const std::vector<EscapeCase> cases = {
      {"empty", "", ""},
      {"plain", "Keli", "Keli"},
      {"japanese", "ゼボ", "ゼボ"},
      {"comma", "a,b", "\"a,b\""},
      {"quote doubled", "say \"hi\"", "\"say \"\"hi\"\"\""},
      {"lone quote", "\"", "\"\"\"\""},
      {"line feed", "a\nb", "\"a\nb\""},
      {"carriage return", "a\rb", "\"a\rb\""},
      {"leading blank", " a", "\" a\""},
      {"trailing blank", "a ", "\"a \""},
      {"inner blank", "a b", "a b"},
      {"markup stays", "<script>", "<script>"},
      {"semicolon and pipe", "a;b|c", "a;b|c"},
  };
  // EXPECT rather than ASSERT lets the remaining rows run after a mismatch.
  for (const EscapeCase& c : cases) EXPECT_EQ(CsvField(c.text), c.escaped) << c.label;
}

TEST(EscapeTest, JsonStringEscapesQuotesControlsAndMarkup) {
  // The row with a NUL gives its length of 2, since a string built from the bare literal would
  // stop at the NUL and be empty.
  const std::vector<EscapeCase> cases = {
      {"empty", "", "\"\""},
      {"plain", "Keli", "\"Keli\""},
      {"japanese", "ゼボ", "\"ゼボ\""},
      {"quote", "a\"b", "\"a\\\"b\""},
      {"backslash", "a\\b", "\"a\\\\b\""},
      {"line feed", "a\nb", "\"a\\u000ab\""},
      {"nul and escape", std::string("\0\x1b", 2), "\"\\u0000\\u001b\""},
      {"delete", "\x7f", "\"\\u007f\""},
      {"script", "</script>", "\"\\u003c/script\\u003e\""},
      {"ampersand", "a&b", "\"a\\u0026b\""},
      {"line separator", "a\u2028b\u2029", "\"a\\u2028b\\u2029\""},
      {"slash kept", "a/b", "\"a/b\""},
  };
  for (const EscapeCase& c : cases) EXPECT_EQ(JsonString(c.text), c.escaped) << c.label;
}

// Each input character is escaped once and existing entities are not recognised: "&amp;" becomes
// "&amp;amp;", which a browser shows as the original text.
TEST(EscapeTest, HtmlTextEscapesTheFiveSpecialCharacters) {
  const std::vector<EscapeCase> cases = {
      {"plain", "Keli ゼボ", "Keli ゼボ"},
      {"script", "<script>alert(1)</script>",
       "&lt;script&gt;alert(1)&lt;/script&gt;"},
      {"ampersand", "A&B", "A&amp;B"},
      {"entity stays text", "&amp;", "&amp;amp;"},
      {"quotes", "\"x' y", "&quot;x&#39; y"},
  };
  for (const EscapeCase& c : cases) EXPECT_EQ(HtmlText(c.text), c.escaped) << c.label;
}

// A pipe would end the cell and a line end the row, so CR, LF and tab each become one blank; CR LF
// therefore gives two. After "@", "#" and ":" a zero width space (&#8203;) follows as well, which
// still parts the characters once the backslash has been rendered away.
TEST(EscapeTest, MarkdownCellEscapesPipesAndInlineMarkup) {
  const std::vector<EscapeCase> cases = {
      {"plain", "Keli", "Keli"},
      {"japanese", "ゼボ", "ゼボ"},
      {"pipe", "a|b", "a\\|b"},
      {"backslash", "a\\b", "a\\\\b"},
      {"emphasis", "*x* _y_", "\\*x\\* \\_y\\_"},
      {"code", "`x`", "\\`x\\`"},
      {"link", "[a](b)", "\\[a\\]\\(b\\)"},
      {"image", "![a]", "\\!\\[a\\]"},
      {"html", "<b>&amp;", "\\<b\\>\\&amp;"},
      {"strike and math", "~~$x$", "\\~\\~\\$x\\$"},
      {"line end", "a\r\nb\tc", "a  b c"},
      {"minus stays inside a line", "-A", "-A"},
      {"a dot: www autolinks", "www.a.b", "www\\.a\\.b"},
      {"a mention, an address", "@x a@b.co", "\\@&#8203;x a\\@&#8203;b\\.co"},
      {"a scheme, a reference, an emoji", "http://x #1 :ok:",
       "http\\:&#8203;\\/\\/x \\#&#8203;1 \\:&#8203;ok\\:&#8203;"},
  };
  for (const EscapeCase& c : cases) EXPECT_EQ(MarkdownCell(c.text), c.escaped) << c.label;
}

// Here the start of the text matters too: "-" is escaped in "- x" but not in "1993-08-15", and
// "---" needs only its first character escaped. Leading blanks and tabs are dropped, since four
// blanks would begin a code block.
TEST(EscapeTest, MarkdownLineEscapesWhatBeginsABlock) {
  const std::vector<EscapeCase> cases = {
      {"plain", "1993-08-15", "1993-08-15"},
      {"a list item", "- x", "\\- x"},
      {"another list item", "+ x", "\\+ x"},
      {"a numbered item", "1. x", "1\\. x"},
      {"a numbered item with a parenthesis", "2) x", "2\\) x"},
      {"a rule", "---", "\\---"},
      {"an underline", "===", "\\==="},
      {"a heading", "# x", "\\#&#8203; x"},
      {"a quote", "> x", "\\> x"},
      {"a code block", "    x", "x"},
      {"a tab", "\tx", "x"},
      {"a fence", "~~~", "\\~\\~\\~"},
      {"blanks alone", "   ", ""},
  };
  for (const EscapeCase& c : cases) EXPECT_EQ(MarkdownLine(c.text), c.escaped) << c.label;
}

}  // namespace
}  // namespace torvik
