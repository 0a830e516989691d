// SPDX-License-Identifier: MIT
// The message catalogue on Windows, which has no GNU gettext: the Japanese catalogue compiled by
// msgfmt at build time is built into the binary and read here, and the language is chosen as
// gettext chooses it, with the user's interface language where no variable says. The texts are
// UTF-8 for a console (whose wide-character functions show them right), else Shift-JIS, as they
// are on POSIX in a Shift-JIS locale.
#include <windows.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

#include "services/messages.h"
#include "services/process.h"
#include "services/wide_text_windows.h"

namespace torvik {

// The compiled catalogue (a .mo file) of Japanese; empty when msgfmt was missing at build time.
extern const unsigned char kJapaneseCatalogue[];
extern const std::size_t kJapaneseCatalogueSize;

namespace {

bool g_japanese = false;
bool g_utf8 = false;  // the translations in UTF-8 (else Shift-JIS)

constexpr uint32_t kMoMagic = 0x950412de;

uint32_t Word(std::size_t at) {
  if (at + 4 > kJapaneseCatalogueSize) return 0;
  uint32_t value;
  std::memcpy(&value, kJapaneseCatalogue + at, 4);
  return value;
}

// The string of entry `index` of the table at `table` (originals or translations); empty when the
// catalogue does not hold it whole.
std::string_view Entry(uint32_t table, uint32_t index) {
  const uint32_t length = Word(table + 8 * index);
  const uint32_t offset = Word(table + 8 * index + 4);
  if (static_cast<std::size_t>(offset) + length > kJapaneseCatalogueSize) return {};
  return std::string_view(reinterpret_cast<const char*>(kJapaneseCatalogue) + offset, length);
}

// The translation of the text, by a binary search of the originals (msgfmt sorts them); "" when
// the catalogue lacks it.
std::string_view Lookup(std::string_view english) {
  if (Word(0) != kMoMagic) return {};
  const uint32_t count = Word(8);
  const uint32_t originals = Word(12);
  const uint32_t translations = Word(16);
  uint32_t low = 0;
  uint32_t high = count;
  while (low < high) {
    const uint32_t middle = low + (high - low) / 2;
    const int order = Entry(originals, middle).compare(english);
    if (order == 0) return Entry(translations, middle);
    if (order < 0) {
      low = middle + 1;
    } else {
      high = middle;
    }
  }
  return {};
}

// The language of a locale name or a LANGUAGE entry: "ja" of "ja_JP.UTF-8".
std::string_view LanguageOf(std::string_view name) {
  return name.substr(0, name.find_first_of("_.@"));
}

// Japanese as gettext chooses it: the locale is the first of LC_ALL, LC_MESSAGES and LANG that is
// set, else the user's interface language; in the C locale, English; otherwise LANGUAGE, when
// set, lists the languages to try in order (English has no catalogue: the next one is tried),
// else the locale's own language counts.
bool JapaneseIsChosen() {
  std::string locale = GetEnv("LC_ALL");
  if (locale.empty()) locale = GetEnv("LC_MESSAGES");
  if (locale.empty()) locale = GetEnv("LANG");
  if (locale.empty()) {
    locale = PRIMARYLANGID(GetUserDefaultUILanguage()) == LANG_JAPANESE ? "ja" : "en";
  }
  if (locale == "C" || locale == "POSIX") return false;
  const std::string languages = GetEnv("LANGUAGE");
  if (languages.empty()) return LanguageOf(locale) == "ja";
  std::string_view list = languages;
  while (!list.empty()) {
    const std::size_t colon = list.find(':');
    if (LanguageOf(list.substr(0, colon)) == "ja") return true;
    list.remove_prefix(colon == std::string_view::npos ? list.size() : colon + 1);
  }
  return false;
}

}  // namespace

void OpenCatalogue(bool utf8) {
  g_japanese = kJapaneseCatalogueSize > 0 && JapaneseIsChosen();
  g_utf8 = utf8;
}

std::string Translated(const char* english) {
  if (english[0] == '\0') return "";
  if (g_japanese) {
    const std::string_view translation = Lookup(english);
    if (!translation.empty() && g_utf8) return std::string(translation);
    if (!translation.empty()) return ShiftJisOrQuestionMarks(WideFromUtf8(translation));
  }
  return english;
}

}  // namespace torvik
