// SPDX-License-Identifier: MIT
// The tool's own texts in the user's language: the help, the option errors and the notes in
// English or Japanese as gettext chooses from LANGUAGE, LC_ALL, LC_MESSAGES and LANG, while the
// console's texts stay as they are; a text without a translation falls back to English.
#include <gtest/gtest.h>

#include <locale.h>
#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "support/read_all.h"
#include "support/run_binary.h"
#include "support/temp_dir.h"

namespace torvik::testing {
namespace {

namespace fs = std::filesystem;

// The Japanese can be seen: the locale is installed and the build compiled the catalogue (it
// needs msgfmt).
bool JapaneseAvailable() {
  const locale_t japanese = newlocale(LC_ALL_MASK, "ja_JP.UTF-8", static_cast<locale_t>(0));
  if (japanese == static_cast<locale_t>(0)) return false;
  freelocale(japanese);
  return fs::exists(fs::path(TORVIK_BINARY).parent_path() / "locale/ja/LC_MESSAGES/torvik.mo");
}

#define TORVIK_SKIP_WITHOUT_JAPANESE()                                                       \
  do {                                                                                       \
    if (!JapaneseAvailable()) {                                                        \
      GTEST_SKIP() << "the locale ja_JP.UTF-8 (localedef -i ja_JP -f UTF-8 ja_JP.UTF-8) or " \
                      "the catalogue (msgfmt, package gettext) is missing";                  \
    }                                                                                        \
  } while (false)

// The columns a UTF-8 line takes on a terminal: two for the wide characters of East Asia.
int Columns(const std::string& line) {
  int columns = 0;
  for (std::size_t i = 0; i < line.size();) {
    const auto lead = static_cast<unsigned char>(line[i]);
    const int length = lead < 0x80 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
    char32_t code = length == 1 ? lead : lead & (0x3F >> (length - 1));
    for (int k = 1; k < length; ++k) code = (code << 6) | (line[i + k] & 0x3F);
    const bool wide = (code >= 0x1100 && code <= 0x115F) || (code >= 0x2E80 && code <= 0xA4CF) ||
                      (code >= 0xAC00 && code <= 0xD7A3) || (code >= 0xF900 && code <= 0xFAFF) ||
                      (code >= 0xFE30 && code <= 0xFE4F) || (code >= 0xFF00 && code <= 0xFF60) ||
                      (code >= 0xFFE0 && code <= 0xFFE6);
    columns += wide ? 2 : 1;
    i += static_cast<std::size_t>(length);
  }
  return columns;
}

BinaryResult RunWith(const TempDir& dir, std::vector<std::string> arguments,
                     const std::map<std::string, std::string>& environment) {
  BinaryRun run = BinaryRunIn(dir, std::move(arguments));
  for (const auto& [name, value] : environment) run.environment[name] = value;
  return RunTorvikBinary(run);
}

TEST(HelpTest, InEnglishAndInJapaneseEveryLineWithinEightyColumns) {
  struct HelpCase {
    std::string locale;
    std::string expected;  // a file under tests/e2e/help
  };
  for (const HelpCase& c : std::vector<HelpCase>{
           {"C", "en.txt"}, {"C.UTF-8", "en.txt"}, {"ja_JP.UTF-8", "ja.txt"}}) {
    SCOPED_TRACE(c.locale);
    if (c.locale.starts_with("ja")) TORVIK_SKIP_WITHOUT_JAPANESE();
    TempDir dir;
    for (const char* help : {"-h", "--help"}) {
      const BinaryResult result = RunWith(dir, {help}, {{"LC_ALL", c.locale}});
      EXPECT_EQ(result.exit_status, 0);
      EXPECT_EQ(result.standard_error, "");
      EXPECT_EQ(result.standard_output, SourceFile("tests/e2e/help/" + c.expected));
    }
    std::size_t from = 0;
    const std::string help = SourceFile("tests/e2e/help/" + c.expected);
    for (std::size_t end; (end = help.find('\n', from)) != std::string::npos; from = end + 1) {
      const std::string line = help.substr(from, end - from);
      EXPECT_LE(Columns(line), 80) << line;
    }
    EXPECT_NE(help.find("https://"), std::string::npos) << "where to report a bug";
  }
}

// What is typed, in both languages: the option errors and the notes change their language, the
// console's own texts and the names in the lines do not.
TEST(MessagesTest, OptionErrorsAndNotesInTheUsersLanguage) {
  struct LanguageCase {
    std::vector<std::string> arguments;
    std::string english;   // standard error under C.UTF-8
    std::string japanese;  // under ja_JP.UTF-8
    int status;
  };
  // ア.LST in Shift-JIS: the notes show a name as the console does, here in UTF-8.
  const std::string sjis_list = "\x83\x41.LST";
  // clang-format off
  const std::vector<LanguageCase> cases = {
      {{"--exprot=csv"},
       "torvik: unknown option '--exprot=csv'\ntorvik: did you mean '--export'?\n"
       "Try 'torvik --help' for more information.\n",
       "torvik: '--exprot=csv' は不明なオプションです\ntorvik: '--export' のことですか?\n"
       "詳しくは 'torvik --help' を実行してください。\n", 2},
      {{"--export=xml"},
       "torvik: invalid format 'xml' for --export: csv, json, markdown, html\n"
       "Try 'torvik --help' for more information.\n",
       "torvik: --export の形式 'xml' は使えません: csv, json, markdown, html\n"
       "詳しくは 'torvik --help' を実行してください。\n", 2},
      {{"--top=3", "/A"},
       "torvik: --top needs --export or --history\nTry 'torvik --help' for more information.\n",
       "torvik: --top は --export か --history と一緒に指定してください\n"
       "詳しくは 'torvik --help' を実行してください。\n", 2},
      {{"/A"},
       "torvik: no log file matches '9*.LOG'\n",
       "torvik: '9*.LOG' に合うログファイルがありません\n", 1},
      {{"NOPE.DAT"},
       "torvik: File not found: NOPE.DAT\n",
       "torvik: File not found: NOPE.DAT\n", 255},
      {{"--export=csv", sjis_list},
       "torvik: ア.LST: File not found\n",
       "torvik: ア.LST: File not found\n", 1},
      {{"--dry-run", "/A", "LIST.LST"},
       "",
       "", 0},
  };
  // clang-format on
  for (const LanguageCase& c : cases) {
    for (const char* locale : {"C.UTF-8", "ja_JP.UTF-8"}) {
      SCOPED_TRACE(::testing::PrintToString(c.arguments) + " " + locale);
      const bool japanese = locale[0] == 'j';
      if (japanese && !JapaneseAvailable()) continue;
      TempDir dir;
      if (c.status == 0) {
        dir.Write("930816.LOG", Example("930816.LOG"));
        dir.Write("LIST.LST", Example("TORVIK.LST"));
      }
      const BinaryResult result = RunWith(dir, c.arguments, {{"LC_ALL", locale}});
      EXPECT_EQ(result.exit_status, c.status);
      std::string expected = japanese ? c.japanese : c.english;
      if (c.status == 0) {
        expected = japanese ? "torvik: ドライラン: LIST.LST は書き込んでいません\n"
                            : "torvik: dry run: LIST.LST not written\n";
      }
      EXPECT_EQ(result.standard_error, expected);
      if (c.arguments == std::vector<std::string>{"/A"}) {
        // The console's message stays the same in every language: 該当するログファイルがありません
        EXPECT_TRUE(result.standard_output.ends_with("\a該当するログファイルがありません\n"))
            << result.standard_output;
      }
    }
  }
}

// gettext's order: LANGUAGE (unless the locale is C), then LC_ALL, LC_MESSAGES, LANG.
TEST(MessagesTest, TheLanguageIsChosenAsGettextChoosesIt) {
  TORVIK_SKIP_WITHOUT_JAPANESE();
  const std::string english = "torvik: unknown option '--bogus'\n";
  const std::string japanese = "torvik: '--bogus' は不明なオプションです\n";
  struct ChoiceCase {
    std::map<std::string, std::string> environment;
    const std::string* expected;  // the first line of standard error
  };
  const std::vector<ChoiceCase> cases = {
      {{{"LC_ALL", ""}, {"LANG", "ja_JP.UTF-8"}}, &japanese},
      {{{"LC_ALL", ""}, {"LANG", "C.UTF-8"}, {"LC_MESSAGES", "ja_JP.UTF-8"}}, &japanese},
      {{{"LC_ALL", "ja_JP.UTF-8"}, {"LC_MESSAGES", "C.UTF-8"}}, &japanese},
      {{{"LC_ALL", "C.UTF-8"}, {"LANG", "ja_JP.UTF-8"}}, &english},
      {{{"LC_ALL", "ja_JP.UTF-8"}, {"LANGUAGE", "en"}}, &english},
      {{{"LC_ALL", "C.UTF-8"}, {"LC_MESSAGES", "ja_JP.UTF-8"}}, &english},
      {{{"LC_ALL", "C"}, {"LANGUAGE", "ja"}}, &english},
  };
  for (const ChoiceCase& c : cases) {
    SCOPED_TRACE(::testing::PrintToString(c.environment));
    TempDir dir;
    const BinaryResult result = RunWith(dir, {"--bogus"}, c.environment);
    EXPECT_EQ(result.exit_status, 2);
    EXPECT_EQ(result.standard_error.substr(0, result.standard_error.find('\n') + 1), *c.expected);
  }
}

// A binary whose catalogue lacks a text, or holds it empty, shows it in English. The catalogue is
// found beside the binary, as in the build tree.
TEST(MessagesTest, ATextWithoutATranslationIsShownInEnglish) {
  TORVIK_SKIP_WITHOUT_JAPANESE();
  if (std::system("command -v msgfmt >/dev/null 2>&1") != 0) GTEST_SKIP() << "no msgfmt";
  TempDir place;
  const fs::path binary = place.path() / "torvik";
  fs::copy_file(TORVIK_BINARY, binary);
  const fs::path messages = place.path() / "locale/ja/LC_MESSAGES";
  fs::create_directories(messages);
  place.Write("ja.po",
              "msgid \"\"\nmsgstr \"Content-Type: text/plain; charset=UTF-8\\n\"\n\n"
              "msgid \"unknown option '%s'\"\nmsgstr \"\"\n\n"
              "msgid \"did you mean '%s'?\"\nmsgstr \"'%s' のことですか?\"\n");
  const std::string compile = "msgfmt -o '" + (messages / "torvik.mo").string() + "' '" +
                              (place.path() / "ja.po").string() + "'";
  ASSERT_EQ(std::system(compile.c_str()), 0);

  TempDir dir;
  BinaryRun run = BinaryRunIn(dir, {"--exprt"});
  run.environment["LC_ALL"] = "ja_JP.UTF-8";
  run.binary = binary.string();
  const BinaryResult result = RunTorvikBinary(run);
  EXPECT_EQ(result.exit_status, 2);
  EXPECT_EQ(result.standard_error,
            "torvik: unknown option '--exprt'\ntorvik: '--export' のことですか?\n"
            "Try 'torvik --help' for more information.\n");
}

}  // namespace
}  // namespace torvik::testing
