# SPDX-License-Identifier: MIT
# The message catalogues of the help, the option errors and the notes: po/LANGUAGE.po compiled
# with msgfmt into locale/LANGUAGE/LC_MESSAGES/torvik.mo of the build directory, beside the
# binary, where a run from the build tree finds it, and installed under share/locale, which the
# installed binary finds from its own bin/. Without msgfmt the tool is built with its English
# texts only.
include(GNUInstallDirs)
set(TORVIK_LANGUAGES ja)
file(RELATIVE_PATH TORVIK_LOCALE_DIR_FROM_BINARY ${CMAKE_INSTALL_FULL_BINDIR}
     ${CMAKE_INSTALL_FULL_LOCALEDIR})

find_program(TORVIK_MSGFMT msgfmt)
set(torvik_catalogues)
if(TORVIK_MSGFMT)
  foreach(language ${TORVIK_LANGUAGES})
    set(directory ${CMAKE_BINARY_DIR}/locale/${language}/LC_MESSAGES)
    set(catalogue ${directory}/torvik.mo)
    add_custom_command(
      OUTPUT ${catalogue}
      COMMAND ${CMAKE_COMMAND} -E make_directory ${directory}
      COMMAND ${TORVIK_MSGFMT} --check --output-file=${catalogue}
              ${CMAKE_SOURCE_DIR}/po/${language}.po
      DEPENDS ${CMAKE_SOURCE_DIR}/po/${language}.po
      COMMENT "Compiling po/${language}.po"
      VERBATIM)
    list(APPEND torvik_catalogues ${catalogue})
    install(FILES ${catalogue} DESTINATION ${CMAKE_INSTALL_LOCALEDIR}/${language}/LC_MESSAGES)
  endforeach()
  add_custom_target(torvik_messages ALL DEPENDS ${torvik_catalogues})
else()
  message(STATUS "msgfmt not found (Debian package gettext): torvik is built with its English "
                 "messages only")
endif()
