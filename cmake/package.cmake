# SPDX-License-Identifier: MIT
# Packaging: `cpack -G DEB` in the build directory builds torvik_<version>_<arch>.deb from the
# install rules of cmake/install.cmake, installed under /usr. The package is reproducible: its
# file times are those of the last commit (cmake/package_time.cmake), its directories are
# rwxr-xr-x whatever the umask (cmake/package_staging.cmake), its entries are sorted, its
# compressed files carry no time, and a Release binary does not depend on the build directory.
# packaging/check-deb builds it and holds it to lintian.
set(CPACK_PACKAGE_NAME torvik)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR "TORVIK developers")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY
    "bounty ranking list keeper for the pilots of a mech-combat game")
set(CPACK_PACKAGE_DESCRIPTION
    "TORVIK keeps the bounty ranking list of the pilots of a 1990s mech-combat
game. Each run reads the list file, scans the game's battle logs (Shift-JIS
text files named by date), merges every ranking row into the list pilot by
pilot, works out each pilot's bounty with the postfix formula of the game's
data files, sorts the pilots by bounty and writes the list again, showing it
on the console. A second mode summarises armour knight data files (.DAT) into
PILOT.TXT. The files it reads and writes stay Shift-JIS, byte for byte.")
set(CPACK_STRIP_FILES ON)

set(CPACK_GENERATOR DEB)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
# The Maintainer field, "Name <address>": a placeholder at example.org until whoever packages
# TORVIK names themselves (-DTORVIK_MAINTAINER="Jane Doe <jane@example.net>").
set(TORVIK_MAINTAINER "The TORVIK authors <torvik@example.org>" CACHE STRING
    "The Debian package's maintainer, as Name <address> (a placeholder by default)")
if(NOT TORVIK_MAINTAINER MATCHES "^[^<>@]*[^<>@ ] <[^<>@ ]+@[^<>@ ]+\\.[^<>@ ]+>$")
  message(FATAL_ERROR "TORVIK_MAINTAINER must be Name <address>: '${TORVIK_MAINTAINER}'")
endif()
set(CPACK_PACKAGE_CONTACT "${TORVIK_MAINTAINER}")
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "${TORVIK_MAINTAINER}")
set(CPACK_DEBIAN_PACKAGE_SECTION utils)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)

# The dependencies are computed from the binary where the Debian tools for it are there (CPack
# needs `file` to find the binaries); otherwise the two libraries every C++ build links are named.
find_program(TORVIK_DPKG_SHLIBDEPS dpkg-shlibdeps)
find_program(TORVIK_FILE_COMMAND file)
if(TORVIK_DPKG_SHLIBDEPS AND TORVIK_FILE_COMMAND)
  set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
else()
  set(CPACK_DEBIAN_PACKAGE_DEPENDS "libc6, libstdc++6")
endif()

find_package(Git QUIET)
set(CPACK_TORVIK_GIT ${GIT_EXECUTABLE})
set(CPACK_TORVIK_SOURCE_DIR ${CMAKE_SOURCE_DIR})
set(CPACK_PROJECT_CONFIG_FILE ${CMAKE_SOURCE_DIR}/cmake/package_time.cmake)
set(CPACK_TORVIK_OBJCOPY ${CMAKE_OBJCOPY})
set(CPACK_PRE_BUILD_SCRIPTS ${CMAKE_SOURCE_DIR}/cmake/package_staging.cmake)

include(CPack)
