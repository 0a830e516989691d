// The options of the command line.
#include "run/options.h"

#include <algorithm>
#include <string_view>

namespace torvik {

namespace {

constexpr std::string_view kEndOfOptions = "--";
constexpr std::string_view kExportPrefix = "--export=";
constexpr std::string_view kHistoryPrefix = "--history=";

// One-byte A-Z made lower case; every other byte stays. The option names are one-byte text, so a
// double-byte character never matches one whatever this does to its second byte.
std::string LowerCase(std::string_view text) {
  std::string lower(text);
  for (char& byte : lower) {
    if (byte >= 'A' && byte <= 'Z') byte = static_cast<char>(byte - 'A' + 'a');
  }
  return lower;
}

// The text after `prefix`; "" (the name of no format) when the option does not begin with it.
std::string_view ValueAfter(std::string_view option, std::string_view prefix) {
  return option.starts_with(prefix) ? option.substr(prefix.size()) : std::string_view();
}

bool Decided(const Options& options) {
  return options.help || options.version || options.export_format || options.history_format ||
         !options.unknown_option.empty();
}

// Takes one argument that begins with "-" and is not a word. Only the first deciding option
// counts; --dry-run counts wherever it stands.
void TakeOption(const std::string& argument, std::string_view option, Options& options) {
  const std::string lower = LowerCase(option);
  if (lower == "--dry-run") {
    options.dry_run = true;
    return;
  }
  if (Decided(options)) return;
  if (lower == "-h" || lower == "--help") {
    options.help = true;
  } else if (lower == "--version") {
    options.version = true;
  } else if (const auto format = ExportFormatNamed(ValueAfter(lower, kExportPrefix))) {
    options.export_format = format;
  } else if (const auto format = HistoryFormatNamed(ValueAfter(lower, kHistoryPrefix))) {
    options.history_format = format;
  } else {
    options.unknown_option = argument;
  }
}

}  // namespace

Options ParseOptions(const std::vector<std::string>& arguments) {
  Options options;
  bool after_end = false;
  for (const std::string& argument : arguments) {
    std::string_view looked_at(argument);
    looked_at.remove_prefix(std::min(looked_at.find_first_not_of(' '), looked_at.size()));
    if (after_end || !looked_at.starts_with('-') || looked_at == "-" ||
        LowerCase(looked_at) == "-a") {
      options.words.push_back(argument);
    } else if (looked_at == kEndOfOptions) {
      after_end = true;
    } else {
      TakeOption(argument, looked_at, options);
    }
  }
  return options;
}

}  // namespace torvik
