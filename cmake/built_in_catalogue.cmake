# SPDX-License-Identifier: MIT
# Writes a C++ source that holds the compiled catalogue CATALOGUE (a .mo file; none for an empty
# one) as the bytes of kJapaneseCatalogue, for the Windows build (services/messages_windows.cc).
# Usage: cmake -DCATALOGUE=FILE.mo -DOUTPUT=FILE.cc -P built_in_catalogue.cmake
set(bytes "")
set(size 0)
if(CATALOGUE AND EXISTS "${CATALOGUE}")
  file(READ "${CATALOGUE}" hex HEX)
  string(LENGTH "${hex}" digits)
  math(EXPR size "${digits} / 2")
  string(REGEX REPLACE "([0-9a-f][0-9a-f])" "0x\\1," bytes "${hex}")
  string(REGEX REPLACE "((0x[0-9a-f][0-9a-f],){16})" "\\1\n    " bytes "${bytes}")
endif()
file(WRITE "${OUTPUT}.new"
"// The Japanese message catalogue, compiled by msgfmt; generated at build time.
#include <cstddef>

namespace torvik {

extern const unsigned char kJapaneseCatalogue[];
extern const std::size_t kJapaneseCatalogueSize;
const unsigned char kJapaneseCatalogue[] = {
    ${bytes}0};
const std::size_t kJapaneseCatalogueSize = ${size};

}  // namespace torvik
")
file(COPY_FILE "${OUTPUT}.new" "${OUTPUT}" ONLY_IF_DIFFERENT)
file(REMOVE "${OUTPUT}.new")
