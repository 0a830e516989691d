// SPDX-License-Identifier: MIT
// The message catalogue through GNU gettext.
#include "services/messages.h"

#include <libintl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <clocale>
#include <string>
#include <vector>

namespace torvik {

namespace {

constexpr char kDomain[] = "torvik";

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

}  // namespace

// gettext converts to the character set of LC_CTYPE, which `utf8` only tells.
void OpenCatalogue(bool) {
  std::setlocale(LC_MESSAGES, "");
  bindtextdomain(kDomain, CatalogueDirectory().c_str());
}

std::string Translated(const char* english) {
  if (english[0] == '\0') return "";
  return dgettext(kDomain, english);
}

}  // namespace torvik
