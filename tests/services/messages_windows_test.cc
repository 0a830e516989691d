// SPDX-License-Identifier: MIT
// The language of the tool's own texts on Windows, chosen as gettext chooses it (LANGUAGE, LC_ALL,
// LC_MESSAGES, LANG) and otherwise by the user's interface language, from the catalogue built
// into the binary; UTF-8 for a console, Shift-JIS otherwise.
#include <gtest/gtest.h>

#include <string>

#include "services/messages.h"
#include "support/temp_dir.h"

namespace torvik::testing {
namespace {

constexpr char kEnglish[] = "Try 'torvik --help' for more information.";
constexpr char kJapanese[] = "詳しくは 'torvik --help' を実行してください。";
constexpr char kJapaneseInShiftJis[] =
    "\x8f\xda\x82\xb5\x82\xad\x82\xcd 'torvik --help' \x82\xf0\x8e\xc0\x8d"
    "s\x82\xb5\x82\xc4\x82\xad\x82\xbe\x82\xb3\x82\xa2\x81"
    "B";

struct LanguageCase {
  const char* label;
  const char* language;  // LANGUAGE; nullptr for unset
  const char* lc_all;
  const char* lc_messages;
  const char* lang;
  bool japanese;
};

class MessagesWindowsTest : public ::testing::Test {
 protected:
  ~MessagesWindowsTest() override { StartMessages(false); }
};

TEST_F(MessagesWindowsTest, TheLanguageIsChosenAsGettextChoosesIt) {
  const LanguageCase cases[] = {
      {"LANG", nullptr, nullptr, nullptr, "ja_JP.UTF-8", true},
      {"LANG in English", nullptr, nullptr, nullptr, "en_US.UTF-8", false},
      {"LC_MESSAGES over LANG", nullptr, nullptr, "ja_JP", "en_US.UTF-8", true},
      {"LC_ALL over both", nullptr, "en_US.UTF-8", "ja_JP", "ja_JP.UTF-8", false},
      {"LANGUAGE over the locale", "en", nullptr, nullptr, "ja_JP.UTF-8", false},
      {"LANGUAGE's next language", "en:ja", nullptr, nullptr, "en_US.UTF-8", true},
      {"LANGUAGE is ignored in the C locale", "ja", nullptr, nullptr, "C", false},
      {"LANGUAGE over the interface language", "ja_JP", nullptr, nullptr, nullptr, true},
      // The tests' Wine has an English interface (LC_MESSAGES=C when it starts).
      {"no variable: the interface language", nullptr, nullptr, nullptr, nullptr, false},
  };
  for (const LanguageCase& c : cases) {
    SCOPED_TRACE(c.label);
    ScopedEnv language("LANGUAGE", c.language);
    ScopedEnv lc_all("LC_ALL", c.lc_all);
    ScopedEnv lc_messages("LC_MESSAGES", c.lc_messages);
    ScopedEnv lang("LANG", c.lang);
    StartMessages(true);
    EXPECT_EQ(Translated(kEnglish), c.japanese ? kJapanese : kEnglish);
  }
}

TEST_F(MessagesWindowsTest, OutsideAConsoleTheTextsAreShiftJis) {
  ScopedEnv language("LANGUAGE", nullptr);
  ScopedEnv lc_all("LC_ALL", nullptr);
  ScopedEnv lc_messages("LC_MESSAGES", nullptr);
  ScopedEnv lang("LANG", "ja_JP.UTF-8");
  StartMessages(false);
  EXPECT_EQ(Translated(kEnglish), kJapaneseInShiftJis);
  EXPECT_EQ(Translated("a text the catalogue lacks"), "a text the catalogue lacks");
  // A name is shown as the console shows it: Shift-JIS unchanged here, UTF-8 for a console.
  EXPECT_EQ(ShownOnConsole("\x83\x41\t"), "\x83\x41?");
  StartMessages(true);
  EXPECT_EQ(ShownOnConsole("\x83\x41\t"), "ア?");
}

}  // namespace
}  // namespace torvik::testing
