# SPDX-License-Identifier: MIT
# Read by cpack at packaging time (CPACK_PROJECT_CONFIG_FILE). The package's file times are
# SOURCE_DATE_EPOCH, which CPack honours; unless the caller has set it, it is the time of the
# source tree's last commit, so that packaging the same commit twice gives the same bytes.
if(NOT DEFINED ENV{SOURCE_DATE_EPOCH} AND CPACK_TORVIK_GIT)
  execute_process(
    COMMAND ${CPACK_TORVIK_GIT} -C ${CPACK_TORVIK_SOURCE_DIR} log -1 --format=%ct
    OUTPUT_VARIABLE torvik_commit_time OUTPUT_STRIP_TRAILING_WHITESPACE
    RESULT_VARIABLE torvik_git_status ERROR_QUIET)
  if(torvik_git_status EQUAL 0 AND torvik_commit_time MATCHES "^[0-9]+$")
    set(ENV{SOURCE_DATE_EPOCH} ${torvik_commit_time})
  endif()
endif()
