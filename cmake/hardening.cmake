# SPDX-License-Identifier: MIT
# Hardening: the flags a distribution package is built with, for every build type. The binary is
# a position-independent executable with read-only relocations bound at start-up, functions with
# arrays get stack canaries, large stack frames are probed page by page, and in the optimised build
# types the C library checks the sizes of the buffers it copies into (_FORTIFY_SOURCE, which needs
# optimisation: level 3 where compiler and C library support it, else level 2).
#
# Sanitizer builds (the sanitize preset, the fuzz targets) keep everything but _FORTIFY_SOURCE: the
# checked copies of the C library would run in place of the sanitizers' own, finer checks.
#
# Release builds also map the source and build directories to fixed names, so the binary's bytes
# do not depend on where it was built (the Debian package is reproducible).
option(TORVIK_HARDENING "Build with stack protection, PIE, full RELRO and _FORTIFY_SOURCE" ON)
if(NOT TORVIK_HARDENING)
  return()
endif()

include(CheckCXXCompilerFlag)
include(CheckCXXSourceCompiles)
include(CheckPIESupported)

# Windows (MinGW-w64): an executable with address space layout randomisation (a relocatable,
# high-entropy image), data execution prevention and stack protection; the PE format has no RELRO
# and MinGW's C library no _FORTIFY_SOURCE of glibc's kind.
if(WIN32)
  add_compile_options(-fstack-protector-strong)
  add_link_options(-fstack-protector-strong LINKER:--dynamicbase LINKER:--nxcompat
                   LINKER:--high-entropy-va)
  message(STATUS "Hardening: dynamic base, high-entropy addresses, NX compatibility, "
                 "stack protector")
  add_compile_options(
    "$<$<CONFIG:Release>:-ffile-prefix-map=${CMAKE_SOURCE_DIR}=.;-ffile-prefix-map=${CMAKE_BINARY_DIR}=build>")
  return()
endif()

check_pie_supported(OUTPUT_VARIABLE torvik_pie_output LANGUAGES CXX)
if(CMAKE_CXX_LINK_PIE_SUPPORTED)
  set(CMAKE_POSITION_INDEPENDENT_CODE ON)
else()
  message(WARNING "The linker cannot make a position-independent executable: ${torvik_pie_output}")
endif()

foreach(flag -fstack-protector-strong -fstack-clash-protection)
  string(MAKE_C_IDENTIFIER "torvik_has${flag}" variable)
  check_cxx_compiler_flag(${flag} ${variable})
  if(${variable})
    add_compile_options(${flag})
  else()
    message(WARNING "${CMAKE_CXX_COMPILER_ID} ${CMAKE_CXX_COMPILER_VERSION} lacks ${flag}")
  endif()
endforeach()

add_link_options(LINKER:-z,relro LINKER:-z,now)

# The level of _FORTIFY_SOURCE the C library really applies (glibc quietly falls back to level 2
# with a compiler that cannot size buffers at run time, and has no level on its own).
set(TORVIK_FORTIFY_LEVEL 0)
if(NOT TORVIK_BUILD_FUZZERS AND NOT CMAKE_CXX_FLAGS MATCHES "-fsanitize=")
  foreach(level 3 2)
    set(CMAKE_REQUIRED_FLAGS "-O2 -U_FORTIFY_SOURCE -D_FORTIFY_SOURCE=${level}")
    set(CMAKE_REQUIRED_QUIET ON)
    check_cxx_source_compiles("
      #include <cstring>
      #if !defined(__USE_FORTIFY_LEVEL) || __USE_FORTIFY_LEVEL < ${level}
      #error the C library does not apply this level
      #endif
      int main() { return 0; }" torvik_fortify_${level})
    unset(CMAKE_REQUIRED_FLAGS)
    unset(CMAKE_REQUIRED_QUIET)
    if(torvik_fortify_${level})
      set(TORVIK_FORTIFY_LEVEL ${level})
      break()
    endif()
  endforeach()
  if(TORVIK_FORTIFY_LEVEL EQUAL 0)
    message(WARNING "The C library applies no _FORTIFY_SOURCE level: built without it")
  else()
    add_compile_options(
      "$<$<CONFIG:Release,RelWithDebInfo,MinSizeRel>:-U_FORTIFY_SOURCE;-D_FORTIFY_SOURCE=${TORVIK_FORTIFY_LEVEL}>")
  endif()
endif()
message(STATUS "Hardening: PIE, stack protector, stack clash protection, -z relro -z now, "
               "_FORTIFY_SOURCE=${TORVIK_FORTIFY_LEVEL} in the optimised build types")

# The later map wins where both match (a build directory inside the source directory).
add_compile_options(
  "$<$<CONFIG:Release>:-ffile-prefix-map=${CMAKE_SOURCE_DIR}=.;-ffile-prefix-map=${CMAKE_BINARY_DIR}=build>")
