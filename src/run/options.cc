// SPDX-License-Identifier: MIT
// The options of the command line.
#include "run/options.h"

#include <algorithm>
#include <climits>
#include <string_view>

#include "services/messages.h"

namespace torvik {

namespace {

// Turns the program's arguments into Options and judges whether those options fit together.
// ParseOptions sends a Parser over the arguments once, from left to right: each one is kept as a
// word or looked up in kOptionNames, and an option with a value may use up the argument after it.
// The first help, version or error sets the decision, which ends the loop. OptionsMisfit is a
// separate step because it also needs the command text, which the caller builds from the words.
// NearestOption supplies the hint for an unknown option.
constexpr std::string_view kEndOfOptions = "--";
constexpr char kExportFormats[] = "csv, json, markdown, html";
constexpr char kHistoryFormats[] = "csv, json, html";

// TakesValue sorts these into two groups, flags for TakeFlag and the rest for TakeValue. A new
// kind needs a case in the switch of its group, or the option is accepted without any effect.
enum class Kind { kHelp, kVersion, kExport, kHistory, kDryRun, kQuiet, kTop, kWait };

struct OptionName {
  std::string_view name;        // the long name
  std::string_view short_name;  // "" when it has none
  Kind kind;
};

// In the help's order, which also settles a tie between two near misses.
constexpr OptionName kOptionNames[] = {
    {"--help", "-h", Kind::kHelp},    {"--version", "", Kind::kVersion},
    {"--export", "", Kind::kExport},  {"--history", "", Kind::kHistory},
    {"--dry-run", "", Kind::kDryRun}, {"--quiet", "-q", Kind::kQuiet},
    {"--top", "", Kind::kTop},        {"--wait", "", Kind::kWait},
};

bool TakesValue(Kind kind) {
  return kind == Kind::kExport || kind == Kind::kHistory || kind == Kind::kTop ||
         kind == Kind::kWait;
}

// One-byte A-Z made lower case; every other byte stays. The option names are one-byte text, so a
// double-byte character never matches one whatever this does to its second byte.
std::string LowerCase(std::string_view text) {
  std::string lower(text);
  for (char& byte : lower) {
    if (byte >= 'A' && byte <= 'Z') byte = static_cast<char>(byte - 'A' + 'a');
  }
  return lower;
}

std::string_view WithoutLeadingBlanks(std::string_view text) {
  // Text of blanks alone gives npos, which the minimum turns into the full length, so the result
  // is empty and the cut never runs past the end.
  text.remove_prefix(std::min(text.find_first_not_of(' '), text.size()));
  return text;
}

const OptionName* OptionNamed(std::string_view lower_name, bool with_value) {
  for (const OptionName& option : kOptionNames) {
    // Short names count only without a value, so "-q=1" is an unknown option. The empty short name
    // of an option that has none cannot match, because Parser passes names that begin with "-".
    if (lower_name == option.name || (!with_value && lower_name == option.short_name)) {
      return &option;
    }
  }
  return nullptr;
}

// The edit distance (insertions, deletions, substitutions) of the two texts.
std::size_t EditDistance(std::string_view a, std::string_view b) {
  // One row of the table is enough: before round i, row[j] is the distance from the first i - 1
  // characters of a to the first j of b. "--exprot" against "--export" gives 2, since two swapped
  // letters cost two substitutions.
  std::vector<std::size_t> row(b.size() + 1);
  for (std::size_t j = 0; j <= b.size(); ++j) row[j] = j;
  for (std::size_t i = 1; i <= a.size(); ++i) {
    std::size_t diagonal = row[0];
    row[0] = i;
    for (std::size_t j = 1; j <= b.size(); ++j) {
      // The old row[j] is the next column's diagonal, so it is saved before the line below
      // overwrites it.
      const std::size_t above = row[j];
      row[j] = std::min({row[j] + 1, row[j - 1] + 1, diagonal + (a[i - 1] == b[j - 1] ? 0 : 1)});
      diagonal = above;
    }
  }
  return row[b.size()];
}

// A whole number of decimal digits, at least `least`; one too large to hold is INT_MAX.
std::optional<int> WholeNumber(std::string_view text, int least) {
  if (text.empty()) return std::nullopt;
  long long value = 0;
  for (char digit : text) {
    if (digit < '0' || digit > '9') return std::nullopt;
    // Clamping after every digit keeps value at INT_MAX or below, so the next multiplication still
    // fits a long long however many digits follow. "99999999999" ends as INT_MAX.
    value = std::min<long long>(value * 10 + (digit - '0'), INT_MAX);
  }
  if (value < least) return std::nullopt;
  return static_cast<int>(value);
}

class Parser {
 public:
  explicit Parser(const std::vector<std::string>& arguments) : arguments_(arguments) {}

  Options Parse() {
    bool after_end = false;
    // The loop ends as soon as something is decided, so "--help --bogus" shows the help while
    // "--bogus --help" reports the error.
    for (next_ = 0; next_ < arguments_.size() && options_.decision == Decision::kNone;) {
      const std::string& argument = arguments_[next_++];
      const std::string_view looked_at = WithoutLeadingBlanks(argument);
      // Testing after_end first makes a second "--" a word like everything else behind the first.
      // A word is stored with its leading blanks; only the tests look past them.
      if (after_end || !looked_at.starts_with('-') || looked_at == "-" ||
          LowerCase(looked_at) == "-a") {
        options_.words.push_back(argument);
      } else if (looked_at == kEndOfOptions) {
        after_end = true;
      } else {
        TakeOption(argument, looked_at);
      }
    }
    return options_;
  }

 private:
  void Refuse(std::vector<std::string> lines) {
    options_.decision = Decision::kError;
    options_.error = std::move(lines);
  }

  void RefuseUnknown(const std::string& argument, std::string_view looked_at) {
    std::vector<std::string> lines = {Message("unknown option '%s'", {ShownAsTyped(argument)})};
    const std::string nearest = NearestOption(looked_at);
    if (!nearest.empty()) lines.push_back(Message("did you mean '%s'?", {nearest}));
    Refuse(std::move(lines));
  }

  // Takes one argument that begins with "-" and is not a word, and the next one when it is the
  // option's value.
  void TakeOption(const std::string& argument, std::string_view looked_at) {
    const std::size_t equals = looked_at.find('=');
    const bool with_value = equals != std::string_view::npos;
    const OptionName* option = OptionNamed(LowerCase(looked_at.substr(0, equals)), with_value);
    if (option == nullptr) return RefuseUnknown(argument, looked_at);
    if (!TakesValue(option->kind)) {
      if (with_value) return Refuse({Message("%s takes no value", {option->name})});
      return TakeFlag(option->kind);
    }
    std::optional<std::string_view> value;
    if (with_value) {
      value = looked_at.substr(equals + 1);
    } else if (next_ < arguments_.size()) {
      // The next argument is taken whatever it looks like: "--top --quiet" reads "--quiet" as the
      // number and refuses it, and the flag is not set.
      value = WithoutLeadingBlanks(arguments_[next_++]);
    }
    // A missing value becomes an empty one, so "--top" as the last argument and "--top=" get the
    // same message.
    TakeValue(*option, value.value_or(""));
  }

  void TakeFlag(Kind kind) {
    switch (kind) {
      case Kind::kHelp:
        options_.decision = Decision::kHelp;
        break;
      case Kind::kVersion:
        options_.decision = Decision::kVersion;
        break;
      case Kind::kDryRun:
        options_.dry_run = true;
        break;
      case Kind::kQuiet:
        options_.quiet = true;
        break;
      default:
        break;
    }
  }

  void TakeValue(const OptionName& option, std::string_view value) {
    switch (option.kind) {
      case Kind::kExport:
        return TakeFormat(option, value, &ExportFormatNamed, kExportFormats,
                          options_.export_format);
      case Kind::kHistory:
        return TakeFormat(option, value, &HistoryFormatNamed, kHistoryFormats,
                          options_.history_format);
      case Kind::kTop:
        if (value.empty()) return Refuse({Message("%s needs a number of pilots", {option.name})});
        return TakeNumber(option, value, 1, options_.top);
      case Kind::kWait:
        if (value.empty()) return Refuse({Message("%s needs a number of seconds", {option.name})});
        return TakeNumber(option, value, 0, options_.wait_seconds);
      default:
        return;
    }
  }

  // A mode's format, from the names of the formats it writes; the mode counts once more.
  template <typename Format>
  void TakeFormat(const OptionName& option, std::string_view value,
                  std::optional<Format> (*named)(std::string_view), const char* formats,
                  std::optional<Format>& format) {
    if (value.empty()) return Refuse({Message("%s needs a format: %s", {option.name, formats})});
    format = named(LowerCase(value));
    if (!format) {
      return Refuse(
          {Message("invalid format '%s' for %s: %s", {ShownAsTyped(value), option.name, formats})});
    }
    // Repeats are recorded too, because OptionsMisfit finds clashes by the length of this list;
    // "--export=csv --export=json" leaves "--export" in it twice.
    options_.modes.emplace_back(option.name);
  }

  void TakeNumber(const OptionName& option, std::string_view value, int least,
                  std::optional<int>& number) {
    number = WholeNumber(value, least);
    if (!number) {
      Refuse({Message("invalid number '%s' for %s", {ShownAsTyped(value), option.name})});
    }
  }

  // Held by reference, so the arguments must outlive the Parser; the views handed to TakeOption
  // and TakeValue point into them as well.
  const std::vector<std::string>& arguments_;
  // The index of the argument to look at next; TakeOption also moves it on when it takes a
  // separate value.
  std::size_t next_ = 0;
  Options options_;
};

}  // namespace

Options ParseOptions(const std::vector<std::string>& arguments) {
  return Parser(arguments).Parse();
}

std::string OptionsMisfit(const Options& options, std::string_view command_text) {
  // Checked first, so that below this point there is at most one mode and modes[0] names it.
  // "--export=csv --history=csv" gives "--history does not go with --export".
  if (options.modes.size() > 1) {
    const std::string& first = options.modes[0];
    const std::string& second = options.modes[1];
    return first == second ? Message("%s can be given only once", {first})
                           : Message("%s does not go with %s", {second, first});
  }
  const bool mode = !options.modes.empty();
  if (mode && options.dry_run)
    return Message("%s does not go with %s", {"--dry-run", options.modes[0]});
  if (mode && options.quiet)
    return Message("%s does not go with %s", {"--quiet", options.modes[0]});
  if (!mode && options.top) return Message("--top needs --export or --history");
  // The command text comes trimmed, so a blank in it stands between two words.
  if (options.export_format && command_text.find(' ') != std::string_view::npos) {
    return Message("--export takes one list file name at most");
  }
  if (options.dry_run && command_text.find(".DAT") != std::string_view::npos) {
    return Message("--dry-run does not go with AK data files (.DAT)");
  }
  return "";
}

std::string NearestOption(std::string_view typed) {
  const std::string name = LowerCase(typed.substr(0, typed.find('=')));
  const OptionName* nearest = nullptr;
  std::size_t nearest_distance = 3;  // within two
  for (const OptionName& option : kOptionNames) {
    const std::size_t distance = EditDistance(name, option.name);
    // The strict comparison keeps the earlier option on a tie, and the start value of 3 lets a
    // distance of 2 through but nothing larger.
    if (distance < nearest_distance) {
      nearest = &option;
      nearest_distance = distance;
    }
  }
  return nearest == nullptr ? "" : std::string(nearest->name);
}

}  // namespace torvik
