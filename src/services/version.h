// The tool's version string: the banner shows it, --version prints it and the list writer writes
// it on the list's last line.
#ifndef TORVIK_SERVICES_VERSION_H_
#define TORVIK_SERVICES_VERSION_H_

#include <string_view>

namespace torvik {

inline constexpr std::string_view kVersionString = "TORVIK.EXE Ver.2.20";

}  // namespace torvik

#endif  // TORVIK_SERVICES_VERSION_H_
