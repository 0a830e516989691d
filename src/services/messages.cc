// SPDX-License-Identifier: MIT
// The message catalogue through GNU gettext, and the filling in of a message's placeholders.
#include "services/messages.h"

#include <libintl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <clocale>
#include <string>
#include <vector>

#include "services/sjis_to_utf8.h"

namespace torvik {

namespace {

constexpr char kDomain[] = "torvik";

bool shown_in_utf8 = false;

bool IsDirectory(const std::string& path) {
  struct stat status {};
  return stat(path.c_str(), &status) == 0 && S_ISDIR(status.st_mode);
}

// The directory of the running binary, "" when it cannot be told.
std::string BinaryDirectory() {
  std::vector<char> path(4096);
  const ssize_t size = readlink("/proc/self/exe", path.data(), path.size() - 1);
  if (size <= 0) return "";
  std::string binary(path.data(), static_cast<std::size_t>(size));
  return binary.substr(0, binary.rfind('/'));
}

// Where the catalogues are: the build tree's locale/ beside the binary, the installed tree's
// share/locale as seen from the binary's bin/, or the configured install directory.
std::string CatalogueDirectory() {
  const std::string binary_directory = BinaryDirectory();
  if (!binary_directory.empty()) {
    if (IsDirectory(binary_directory + "/locale")) return binary_directory + "/locale";
    const std::string installed = binary_directory + "/" TORVIK_LOCALE_DIR_FROM_BINARY;
    if (IsDirectory(installed)) return installed;
  }
  return TORVIK_LOCALE_DIR;
}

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
  std::setlocale(LC_MESSAGES, "");
  bindtextdomain(kDomain, CatalogueDirectory().c_str());
}

std::string Translated(const char* english) {
  if (english[0] == '\0') return "";
  return dgettext(kDomain, english);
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
