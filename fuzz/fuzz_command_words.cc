// SPDX-License-Identifier: MIT
// Splitting arbitrary command texts into the run settings.
//
// Checked: SplitCommandWords returns settings or ends the run after the beep and
// "パラメータが多すぎます", and nothing else escapes; it ends the run only when at least two
// words are neither "-A" nor "/A" and one of them is not empty (only a word that is not empty
// fills the list file name), so never for one such word; "-A" gives the pattern
// "9*.LOG"; without it the log directory is a single blank or a prefix of the pattern ending in
// "\", "/" or ":".
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "failure/failure.h"
#include "fuzz_check.h"
#include "run/command_words.h"
#include "run/run_settings.h"
#include "support/captured_console.h"
#include "text/sjis.h"

namespace torvik::fuzzing {
namespace {

constexpr std::size_t kLongestText = 32767;

// The words of the command text that are not "-A" or "/A", split at every single blank: all of
// them, and those that are not empty.
struct OtherWords {
  int all = 0;
  int filled = 0;
};

OtherWords CountOtherWords(std::string text) {
  OtherWords others;
  while (!text.empty()) {
    const std::size_t blank = text.find(' ');
    const std::size_t p = blank == std::string::npos ? text.size() : blank + 1;
    const std::string word = UpperCase(TrimRight(text.substr(0, p)));
    if (word != "-A" && word != "/A") {
      ++others.all;
      if (!word.empty()) ++others.filled;
    }
    text.erase(0, p);
  }
  return others;
}

// The last character of the text by the lead-byte rule.
std::string_view LastCharacter(std::string_view text) {
  std::size_t last = 0;
  for (std::size_t at = 0; at < text.size();
       at += static_cast<std::size_t>(CharBytesAt(text, at))) {
    last = at;
  }
  return text.substr(last);
}

void CheckSettings(const std::string& text, const RunSettings& settings) {
  const std::string shown =
      "[" + Visible(text) + "] gives pattern [" + Visible(settings.log_pattern) + "] directory [" +
      Visible(settings.log_directory) + "] list [" + Visible(settings.list_file_name) + "]";
  if (settings.automatic) {
    FUZZ_CHECK(settings.log_pattern == "9*.LOG", shown);
    return;
  }
  FUZZ_CHECK(settings.log_directory.empty() == text.empty(), shown);
  if (settings.log_directory.empty() || settings.log_directory == " ") return;
  const std::string_view last = LastCharacter(settings.log_directory);
  FUZZ_CHECK(
      settings.log_pattern.compare(0, settings.log_directory.size(), settings.log_directory) == 0,
      shown);
  FUZZ_CHECK(last == "\\" || last == "/" || last == ":", shown);
}

}  // namespace
}  // namespace torvik::fuzzing

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  using namespace torvik;
  using namespace torvik::fuzzing;
  if (size > kLongestText) return 0;
  const std::string text(reinterpret_cast<const char*>(data), size);
  const OtherWords others = CountOtherWords(text);
  testing::CapturedConsole console;
  try {
    const RunSettings settings = SplitCommandWords(text);
    CheckSettings(text, settings);
    FUZZ_CHECK(console.Transcript().empty(), "printed " + Visible(console.Transcript()));
  } catch (const RunEnd& end) {
    FUZZ_CHECK(end.status() == kUsageError, "stop with status " + std::to_string(end.status()));
    FUZZ_CHECK(others.all >= 2 && others.filled >= 1, "stopped with " + std::to_string(others.all) +
                                                          " other words: [" + Visible(text) + "]");
    FUZZ_CHECK(console.Transcript() == BeepAndLine(kTooManyWordsLine),
               "the stop printed " + Visible(console.Transcript()));
  }
  return 0;
}
