# Included from the top CMakeLists.txt once src/ is configured: adds the fuzz targets when
# DEDUZIZO_FUZZ is on, nothing otherwise.
option(DEDUZIZO_FUZZ "Build the libFuzzer targets of fuzz/ (clang only)" OFF)
if(DEDUZIZO_FUZZ)
  add_subdirectory(${CMAKE_CURRENT_LIST_DIR} ${CMAKE_BINARY_DIR}/fuzz)
endif()
