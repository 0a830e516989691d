# SPDX-License-Identifier: MIT
# The settings of a build that name its maker, with placeholders that a packager or a fork sets:
#   TORVIK_BUGS_URL  where users report bugs. The man page's BUGS section names it, and the C++
#                    code has it as torvik::kBugsUrl from the generated header "build_settings.h".
# (The Debian package's maintainer, TORVIK_MAINTAINER, is set in cmake/package.cmake.)
set(TORVIK_BUGS_URL "https://example.org/torvik/issues" CACHE STRING
    "Where users report bugs, named by the man page and the help (a placeholder by default)")
# The address goes into a C++ string and a man page line as it is.
if(NOT TORVIK_BUGS_URL MATCHES "^[^ \t\r\n\"\\\\]+$")
  message(FATAL_ERROR "TORVIK_BUGS_URL must be one word without quotes or backslashes: "
                      "'${TORVIK_BUGS_URL}'")
endif()
configure_file(${CMAKE_CURRENT_LIST_DIR}/build_settings.h.in
               ${CMAKE_BINARY_DIR}/generated/build_settings.h @ONLY)
include_directories(${CMAKE_BINARY_DIR}/generated)
