# DEDUZIZO_BUILD: which build of the source tree this is, for `--version` and the crash
# report. Read once, when the build is configured: `git describe` of the checkout, or
# "unknown" when the tree is not one (an unpacked source archive, say).
find_package(Git QUIET)
set(DEDUZIZO_BUILD "unknown")
if(GIT_FOUND)
  execute_process(
    COMMAND ${GIT_EXECUTABLE} -C ${CMAKE_SOURCE_DIR} describe --always --dirty --tags
    OUTPUT_VARIABLE described OUTPUT_STRIP_TRAILING_WHITESPACE
    RESULT_VARIABLE failed ERROR_QUIET)
  if(NOT failed AND described)
    set(DEDUZIZO_BUILD "${described}")
  endif()
endif()
