# Installation: the binary, its man page and the sample data, laid out by GNUInstallDirs
# (bin/torvik, share/man/man1/torvik.1, share/doc/torvik/examples/).
include(GNUInstallDirs)

install(TARGETS torvik RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(FILES ${CMAKE_SOURCE_DIR}/doc/torvik.1 DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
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
