# DEDUZIZO_BUILD: which build of the source tree this is, for `--version` and the crash
# report: `git describe` of the checkout when the build is configured, or "unknown" when the
# tree is not one (an unpacked source archive, say). A commit or a checkout configures the
# build again, so that the id follows them.
find_package(Git QUIET)
set(DEDUZIZO_BUILD "unknown")
if(GIT_FOUND)
  execute_process(
    COMMAND ${GIT_EXECUTABLE} -C ${CMAKE_SOURCE_DIR} describe --always --dirty --tags
    OUTPUT_VARIABLE described OUTPUT_STRIP_TRAILING_WHITESPACE
    RESULT_VARIABLE failed ERROR_QUIET)
  if(NOT failed AND described)
    set(DEDUZIZO_BUILD "${described}")
    execute_process(
      COMMAND ${GIT_EXECUTABLE} -C ${CMAKE_SOURCE_DIR} rev-parse --absolute-git-dir --git-common-dir
      OUTPUT_VARIABLE gitDirs OUTPUT_STRIP_TRAILING_WHITESPACE ERROR_QUIET)
    execute_process(
      COMMAND ${GIT_EXECUTABLE} -C ${CMAKE_SOURCE_DIR} symbolic-ref -q HEAD
      OUTPUT_VARIABLE branchRef OUTPUT_STRIP_TRAILING_WHITESPACE ERROR_QUIET)
    string(REPLACE "\n" ";" gitDirs "${gitDirs}")
    foreach(dir ${gitDirs})
      get_filename_component(dir "${dir}" ABSOLUTE BASE_DIR ${CMAKE_SOURCE_DIR})
      foreach(file "${dir}/HEAD" "${dir}/${branchRef}" "${dir}/packed-refs")
        if(EXISTS "${file}" AND NOT IS_DIRECTORY "${file}")
          set_property(DIRECTORY ${CMAKE_SOURCE_DIR} APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS "${file}")
        endif()
      endforeach()
    endforeach()
  endif()
endif()
