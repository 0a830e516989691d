# SPDX-License-Identifier: MIT
# Run by cpack on the staged files before it builds the package (CPACK_PRE_BUILD_SCRIPTS): every
# directory of the package is rwxr-xr-x, whatever the umask of the one who packages (mkdir masks
# the directories the install makes with it, and under umask 077 the package would hold
# directories that only root can enter); and the binary, already stripped by cpack, loses its
# .comment section too (the compiler's name and version, which Debian's packages do not carry).
file(GLOB_RECURSE torvik_staged LIST_DIRECTORIES true "${CPACK_TEMPORARY_INSTALL_DIRECTORY}/*")
foreach(path IN LISTS torvik_staged)
  if(IS_DIRECTORY "${path}" AND NOT IS_SYMLINK "${path}")
    file(CHMOD "${path}" DIRECTORY_PERMISSIONS
         OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
  endif()
endforeach()

file(GLOB_RECURSE torvik_staged_binaries "${CPACK_TEMPORARY_INSTALL_DIRECTORY}/*/bin/torvik")
foreach(binary IN LISTS torvik_staged_binaries)
  execute_process(COMMAND ${CPACK_TORVIK_OBJCOPY} --remove-section=.comment ${binary}
                  RESULT_VARIABLE torvik_objcopy_status)
  if(NOT torvik_objcopy_status EQUAL 0)
    message(FATAL_ERROR "${CPACK_TORVIK_OBJCOPY} --remove-section=.comment ${binary} failed")
  endif()
endforeach()
