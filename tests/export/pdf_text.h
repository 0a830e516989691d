// The text of a printed page, page by page, with pdftotext (Debian's poppler-utils), for the tests
// that check where a printed page breaks. A test calls TORVIK_SKIP_WITHOUT_PDFTOTEXT() first.
#ifndef TORVIK_TESTS_EXPORT_PDF_TEXT_H_
#define TORVIK_TESTS_EXPORT_PDF_TEXT_H_

#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

namespace torvik::testing {

inline bool HavePdfToText() { return std::system("pdftotext -v >/dev/null 2>&1") == 0; }

#define TORVIK_SKIP_WITHOUT_PDFTOTEXT()                                                    \
  do {                                                                                     \
    if (!::torvik::testing::HavePdfToText()) {                                             \
      GTEST_SKIP() << "pdftotext is not installed (apt-get install poppler-utils)";        \
    }                                                                                      \
  } while (false)

// The PDF's text in reading order, each page ended by a form feed; "" and a test failure when
// pdftotext fails.
inline std::string PdfText(const std::filesystem::path& pdf) {
  const std::string command = "pdftotext -layout '" + pdf.string() + "' - 2>&1";
  std::string text;
  FILE* pipe = popen(command.c_str(), "r");
  if (pipe == nullptr) return text;
  char buffer[4096];
  size_t n;
  while ((n = fread(buffer, 1, sizeof buffer, pipe)) > 0) text.append(buffer, n);
  const int status = pclose(pipe);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << text;
  return text;
}

}  // namespace torvik::testing

#endif  // TORVIK_TESTS_EXPORT_PDF_TEXT_H_
