# SPDX-License-Identifier: MIT
# Installation: the binary, its man page, the changelog, the copyright file, the sample data and
# the shell completions, laid out by GNUInstallDirs (bin/torvik, share/man/man1/torvik.1.gz,
# share/doc/torvik/changelog.gz, share/doc/torvik/copyright, share/doc/torvik/examples/,
# share/bash-completion/completions/torvik, share/zsh/vendor-completions/_torvik); the message
# catalogues are installed by cmake/messages.cmake.
include(GNUInstallDirs)

# The man page names where to report a bug: doc/torvik.1 with TORVIK_BUGS_URL in place of
# @TORVIK_BUGS_URL@ goes to the build directory, each hyphen of the address written \- so that
# it stays a hyphen.
function(torvik_configure_man_page)
  string(REPLACE "-" "\\-" TORVIK_BUGS_URL "${TORVIK_BUGS_URL}")
  configure_file(${CMAKE_SOURCE_DIR}/doc/torvik.1 ${CMAKE_BINARY_DIR}/doc/torvik.1 @ONLY)
endfunction()
torvik_configure_man_page()

# The copyright file in Debian's machine-readable format, made from LICENSE so that the licence
# is written down once: its copyright line, then its text (from "Permission") as the Expat
# licence, each line indented by a blank and an empty line written " .".
file(READ ${CMAKE_SOURCE_DIR}/LICENSE torvik_license)
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/LICENSE)
if(NOT torvik_license MATCHES "Copyright \\(c\\) ([^\n]+)\n+(Permission.*[^\n])\n*$")
  message(FATAL_ERROR "LICENSE holds no copyright line followed by the licence text")
endif()
set(torvik_copyright_holders "${CMAKE_MATCH_1}")
string(REPLACE "\n\n" "\n.\n" torvik_license_text "${CMAKE_MATCH_2}")
string(REPLACE "\n" "\n " torvik_license_text "${torvik_license_text}")
file(CONFIGURE OUTPUT ${CMAKE_BINARY_DIR}/doc/copyright @ONLY CONTENT [=[
Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/
Upstream-Name: torvik
Upstream-Contact: @TORVIK_BUGS_URL@

Files: *
Copyright: @torvik_copyright_holders@
License: Expat
 @torvik_license_text@
]=])

# The man page and the changelog are installed compressed, as man and the Debian tools expect;
# gzip -n keeps the bytes independent of the time they were made.
find_program(TORVIK_GZIP gzip REQUIRED)
set(torvik_compressed_docs)
foreach(doc ${CMAKE_BINARY_DIR}/doc/torvik.1 ${CMAKE_SOURCE_DIR}/doc/changelog)
  get_filename_component(name ${doc} NAME)
  set(compressed ${CMAKE_BINARY_DIR}/doc/${name}.gz)
  add_custom_command(
    OUTPUT ${compressed}
    COMMAND ${CMAKE_COMMAND} -DGZIP=${TORVIK_GZIP} -DINPUT=${doc}
            -DOUTPUT=${compressed} -P ${CMAKE_SOURCE_DIR}/cmake/gzip_file.cmake
    DEPENDS ${doc} ${CMAKE_SOURCE_DIR}/cmake/gzip_file.cmake
    COMMENT "Compressing doc/${name}"
    VERBATIM)
  list(APPEND torvik_compressed_docs ${compressed})
endforeach()
add_custom_target(torvik_docs ALL DEPENDS ${torvik_compressed_docs})

install(TARGETS torvik RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(FILES ${CMAKE_BINARY_DIR}/doc/torvik.1.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
install(FILES ${CMAKE_BINARY_DIR}/doc/changelog.gz ${CMAKE_BINARY_DIR}/doc/copyright
        DESTINATION ${CMAKE_INSTALL_DOCDIR})
install(FILES ${CMAKE_SOURCE_DIR}/completion/torvik.bash
        DESTINATION ${CMAKE_INSTALL_DATADIR}/bash-completion/completions RENAME torvik)
install(FILES ${CMAKE_SOURCE_DIR}/completion/_torvik
        DESTINATION ${CMAKE_INSTALL_DATADIR}/zsh/vendor-completions)
# The sample files are Shift-JIS with DOS line ends; they are copied byte for byte.
install(DIRECTORY ${CMAKE_SOURCE_DIR}/examples/
        DESTINATION ${CMAKE_INSTALL_DOCDIR}/examples
        FILE_PERMISSIONS OWNER_READ OWNER_WRITE GROUP_READ WORLD_READ)

# The man page as installed must render without a single warning and name the bug address; the
# check skips (77) where groff is missing.
if(TORVIK_BUILD_TESTS)
  add_test(NAME doc_man_page
           COMMAND sh ${CMAKE_SOURCE_DIR}/tests/doc/check_man_page.sh
                   ${CMAKE_BINARY_DIR}/doc/torvik.1 ${TORVIK_BUGS_URL})
  set_tests_properties(doc_man_page PROPERTIES SKIP_RETURN_CODE 77 TIMEOUT 60)
  # The bash completion offers the options, the formats and the files it should.
  add_test(NAME completion_bash
           COMMAND bash ${CMAKE_SOURCE_DIR}/tests/completion/check_bash_completion.sh
                   ${CMAKE_SOURCE_DIR}/completion/torvik.bash)
  set_tests_properties(completion_bash PROPERTIES TIMEOUT 60)
endif()
