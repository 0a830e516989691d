# Run by cpack on the staged files before it builds the package (CPACK_PRE_BUILD_SCRIPTS): every
# directory of the package is rwxr-xr-x, whatever the umask of the one who packages (mkdir masks
# the directories the install makes with it, and under umask 077 the package would hold
# directories that only root can enter).
file(GLOB_RECURSE torvik_staged LIST_DIRECTORIES true "${CPACK_TEMPORARY_INSTALL_DIRECTORY}/*")
foreach(path IN LISTS torvik_staged)
  if(IS_DIRECTORY "${path}" AND NOT IS_SYMLINK "${path}")
    file(CHMOD "${path}" DIRECTORY_PERMISSIONS
         OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
  endif()
endforeach()
