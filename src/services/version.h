// SPDX-License-Identifier: MIT
// The tool's version string, which the banner shows and the list writer writes on the list's last
// line, and the version line of --version.
#ifndef TORVIK_SERVICES_VERSION_H_
#define TORVIK_SERVICES_VERSION_H_

#include <string_view>

namespace torvik {

inline constexpr std::string_view kVersionString = "TORVIK.EXE Ver.2.20";

// What --version prints, the name and number as scripts read them.
inline constexpr std::string_view kVersionLine = "torvik 2.20";

}  // namespace torvik

#endif  // TORVIK_SERVICES_VERSION_H_
