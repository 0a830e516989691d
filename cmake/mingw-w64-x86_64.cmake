# SPDX-License-Identifier: MIT
# Cross-building torvik.exe for 64-bit Windows with Debian's MinGW-w64 (the packages
# g++-mingw-w64-x86-64-posix and binutils-mingw-w64-x86-64), and running what is built under
# Wine (packages wine and wine64), which the tests and try_run use.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)
set(torvik_mingw x86_64-w64-mingw32)

set(CMAKE_C_COMPILER ${torvik_mingw}-gcc-posix)
set(CMAKE_CXX_COMPILER ${torvik_mingw}-g++-posix)
set(CMAKE_RC_COMPILER ${torvik_mingw}-windres)
set(CMAKE_FIND_ROOT_PATH /usr/${torvik_mingw})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

find_program(TORVIK_WINE wine)
if(TORVIK_WINE)
  set(CMAKE_CROSSCOMPILING_EMULATOR ${TORVIK_WINE})
endif()
