# Installation: the binary, its man page, the changelog and the sample data, laid out by
# GNUInstallDirs (bin/torvik, share/man/man1/torvik.1.gz, share/doc/torvik/changelog.gz,
# share/doc/torvik/examples/).
include(GNUInstallDirs)

# The man page and the changelog are installed compressed, as man and the Debian tools expect;
# gzip -n keeps the bytes independent of the time they were made.
find_program(TORVIK_GZIP gzip REQUIRED)
set(torvik_compressed_docs)
foreach(doc torvik.1 changelog)
  set(compressed ${CMAKE_BINARY_DIR}/doc/${doc}.gz)
  add_custom_command(
    OUTPUT ${compressed}
    COMMAND ${CMAKE_COMMAND} -DGZIP=${TORVIK_GZIP} -DINPUT=${CMAKE_SOURCE_DIR}/doc/${doc}
            -DOUTPUT=${compressed} -P ${CMAKE_SOURCE_DIR}/cmake/gzip_file.cmake
    DEPENDS ${CMAKE_SOURCE_DIR}/doc/${doc} ${CMAKE_SOURCE_DIR}/cmake/gzip_file.cmake
    COMMENT "Compressing doc/${doc}"
    VERBATIM)
  list(APPEND torvik_compressed_docs ${compressed})
endforeach()
add_custom_target(torvik_docs ALL DEPENDS ${torvik_compressed_docs})

install(TARGETS torvik RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(FILES ${CMAKE_BINARY_DIR}/doc/torvik.1.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
install(FILES ${CMAKE_BINARY_DIR}/doc/changelog.gz DESTINATION ${CMAKE_INSTALL_DOCDIR})
# The sample files are Shift-JIS with DOS line ends; they are copied byte for byte.
install(DIRECTORY ${CMAKE_SOURCE_DIR}/examples/
        DESTINATION ${CMAKE_INSTALL_DOCDIR}/examples
        FILE_PERMISSIONS OWNER_READ OWNER_WRITE GROUP_READ WORLD_READ)

# The man page must render without a single warning; the check skips (77) where groff is missing.
if(TORVIK_BUILD_TESTS)
  add_test(NAME doc_man_page
           COMMAND sh ${CMAKE_SOURCE_DIR}/tests/doc/check_man_page.sh
                   ${CMAKE_SOURCE_DIR}/doc/torvik.1)
  set_tests_properties(doc_man_page PROPERTIES SKIP_RETURN_CODE 77 TIMEOUT 60)
endif()
