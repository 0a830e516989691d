// SPDX-License-Identifier: MIT
// The text of a printed page, page by page, with pdftotext (Debian's poppler-utils), for the tests
// that check where a printed page breaks. A test calls TORVIK_SKIP_WITHOUT_PDFTOTEXT() first.
#ifndef TORVIK_TESTS_EXPORT_PDF_TEXT_H_
#define TORVIK_TESTS_EXPORT_PDF_TEXT_H_

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "export/command_output.h"

namespace torvik::testing {

#define TORVIK_SKIP_WITHOUT_PDFTOTEXT()                                             \
  do {                                                                              \
    if (!::torvik::testing::CommandWorks("pdftotext -v")) {                         \
      GTEST_SKIP() << "pdftotext is not installed (apt-get install poppler-utils)"; \
    }                                                                               \
  } while (false)

// The PDF's text in reading order, each page ended by a form feed; a test failure when pdftotext
// fails.
inline std::string PdfText(const std::filesystem::path& pdf) {
  const CommandResult result = RunCommand("pdftotext -layout '" + pdf.string() + "' -");
  EXPECT_EQ(result.exit_status, 0) << result.output;
  return result.output;
}

}  // namespace torvik::testing

#endif  // TORVIK_TESTS_EXPORT_PDF_TEXT_H_
