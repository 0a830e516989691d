// SPDX-License-Identifier: MIT
// The tool's own texts outside the console (the help, the option errors, the notes on standard
// error) in the user's language: English in the source, Japanese from the message catalogue of
// the "torvik" domain (GNU gettext). The console's texts never pass through here.
#ifndef TORVIK_SERVICES_MESSAGES_H_
#define TORVIK_SERVICES_MESSAGES_H_

#include <initializer_list>
#include <string>
#include <string_view>

namespace torvik {

// Marks an English text for the catalogue where it is kept for a later Translated (a table of
// texts); it is the text itself.
#define TORVIK_NOOP_TEXT(english) english

// Reads the message language of the locale (setlocale(LC_MESSAGES, ""): LANGUAGE, LC_ALL,
// LC_MESSAGES and LANG, as gettext chooses) and finds the catalogue: beside the binary in the
// build tree (locale/ next to it), else in the installed share/locale found from the binary's own
// place, else in the share/locale of the install prefix it was built for. Translations come in the
// character set of the locale (LC_CTYPE). `names_in_utf8`: whether the console converts Shift-JIS
// to UTF-8, so that ShownOnConsole shows names as the console does.
void StartMessages(bool names_in_utf8);
// The platform's part of StartMessages: the language chosen and the catalogue found. POSIX: the
// translations come in the locale's character set (UTF-8 exactly when `utf8` is true). Windows:
// the Japanese catalogue is built into the binary, the user's interface language chooses when
// none of LC_ALL, LC_MESSAGES and LANG is set (GetUserDefaultUILanguage), and the translations
// come in UTF-8 when `utf8` is true (output to a console), else in Shift-JIS.
void OpenCatalogue(bool utf8);

// The English text in the user's message language; the English text itself where the catalogue
// has no translation for it (never an empty text for a text that is not empty).
std::string Translated(const char* english);

// Translated(english) with its placeholders filled in: each "%s" takes the next of `values`, and
// "%1$s", "%2$s", ... the one of that number (so a translation may put them in another order);
// "%%" is a "%". A placeholder without a value is left out. The values are put in as they are:
// give names through ShownOnConsole and arguments through ShownAsTyped.
std::string Message(const char* english, std::initializer_list<std::string_view> values = {});

// The bytes as the console shows them (a file name, a pattern, a console line: Shift-JIS):
// converted to UTF-8 when the console converts, every control byte as "?".
std::string ShownOnConsole(std::string_view bytes);

// The bytes of a program argument as typed, every control byte as "?" (the command line is bytes
// and is not converted).
std::string ShownAsTyped(std::string_view bytes);

}  // namespace torvik

#endif  // TORVIK_SERVICES_MESSAGES_H_
