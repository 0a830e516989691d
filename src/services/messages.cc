// SPDX-License-Identifier: MIT
// The filling in of a message's placeholders and the names as the console shows them; the
// catalogue itself is the platform's (messages_posix.cc, messages_windows.cc).
#include "services/messages.h"

#include <string>
#include <vector>

#include "services/sjis_to_utf8.h"

namespace torvik {

namespace {

bool shown_in_utf8 = false;

bool IsControlByte(char byte) {
  const auto value = static_cast<unsigned char>(byte);
  return value < 0x20 || value == 0x7F;
}

std::string WithoutControlBytes(std::string_view bytes) {
  std::string shown(bytes);
  for (char& byte : shown) {
    if (IsControlByte(byte)) byte = '?';
  }
  return shown;
}

// The number of a positional placeholder "%N$s" at `at` (which holds "%"), with its length; 0
// when there is none there.
int PlaceholderNumber(std::string_view text, std::size_t at, std::size_t& length) {
  std::size_t i = at + 1;
  int number = 0;
  while (i < text.size() && text[i] >= '0' && text[i] <= '9' && number < 100) {
    number = number * 10 + (text[i] - '0');
    ++i;
  }
  if (number == 0 || text.substr(i, 2) != "$s") return 0;
  length = i + 2 - at;
  return number;
}

}  // namespace

void StartMessages(bool names_in_utf8) {
  shown_in_utf8 = names_in_utf8;
  OpenCatalogue(names_in_utf8);
}

std::string Message(const char* english, std::initializer_list<std::string_view> values) {
  const std::string text = Translated(english);
  const std::vector<std::string_view> given(values);
  std::string message;
  std::size_t next = 0;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] != '%' || i + 1 == text.size()) {
      message += text[i];
      continue;
    }
    std::size_t length = 0;
    if (text[i + 1] == '%') {
      message += '%';
      ++i;
    } else if (text[i + 1] == 's') {
      if (next < given.size()) message += given[next];
      ++next;
      ++i;
    } else if (const int number = PlaceholderNumber(text, i, length); number > 0) {
      if (static_cast<std::size_t>(number) <= given.size()) message += given[number - 1];
      i += length - 1;
    } else {
      message += '%';
    }
  }
  return message;
}

std::string ShownOnConsole(std::string_view bytes) {
  const std::string shown = WithoutControlBytes(bytes);
  return shown_in_utf8 ? SjisToUtf8().Convert(shown) : shown;
}

std::string ShownAsTyped(std::string_view bytes) { return WithoutControlBytes(bytes); }

}  // namespace torvik
