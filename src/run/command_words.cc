// SPDX-License-Identifier: MIT
// Splitting the command text into words and the words into the run settings.
#include "run/command_words.h"

#include <algorithm>

#include "failure/failure.h"
#include "services/console.h"
#include "services/messages.h"
#include "text/sjis.h"

namespace torvik {

namespace {

// パラメータが多すぎます
constexpr std::string_view kTooManyWords =
    "\x83p\x83\x89\x83\x81\x81[\x83^\x82\xAA\x91\xBD\x82\xB7\x82\xAC\x82\xDC\x82\xB7";

constexpr std::string_view kAutomaticPattern = "9*.LOG";

// The character position of the last directory separator of the word ("\", or "/" as a Linux
// path separator), each found only as a character of its own; 0 if none.
int LastSeparator(std::string_view word) {
  int last = 0;
  for (;;) {
    const int backslash = CharFindFrom(last + 1, word, "\\");
    const int slash = CharFindFrom(last + 1, word, "/");
    int next = backslash;
    if (next == 0 || (slash != 0 && slash < next)) next = slash;
    if (next == 0) return last;
    last = next;
  }
}

// The directory part of the pattern word, "\" or ":" included; a single blank when it has none.
std::string DirectoryPart(std::string_view word) {
  int q = LastSeparator(word);
  if (q == 0) q = CharFindBounded(word, ":");
  if (q == 0) return " ";
  return CharMid(word, 1, q);
}

}  // namespace

RunSettings SplitCommandWords(std::string command_text) {
  RunSettings settings;
  while (!command_text.empty()) {
    int p = ByteFind(command_text, " ");
    if (p == 0) p = ByteLength(command_text);
    const std::string word(TrimRight(LeftBytes(command_text, p)));
    command_text.erase(0, static_cast<std::size_t>(p));  // what follows byte p

    const std::string upper = UpperCase(word);
    if (upper == "-A" || upper == "/A") {
      settings.automatic = true;
      settings.log_pattern = kAutomaticPattern;
    } else if (settings.log_directory.empty() && !settings.automatic) {
      settings.log_pattern = word;
      settings.log_directory = DirectoryPart(word);
    } else if (settings.list_file_name.empty()) {
      settings.list_file_name = word;
    } else {
      Beep();
      PrintText(kTooManyWords, kLineEnd);
      EndRun(kUsageError,
             Message("too many words: an update run takes [/A] [TargetFilename] "
                     "[RankingFilename]; quote a pattern so that the shell does not expand it"));
    }
  }
  return settings;
}

}  // namespace torvik
