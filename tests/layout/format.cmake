# Fails when a C++ file of the program, its resources, the tests, the
# benchmarks or the tools is not laid out as .clang-format says.  Run as:
# cmake -DSOURCE_DIR=<top> -DCLANG_FORMAT=<clang-format> -P format.cmake
file(GLOB_RECURSE sources
  ${SOURCE_DIR}/src/*.h ${SOURCE_DIR}/src/*.cpp
  ${SOURCE_DIR}/resources/*.h ${SOURCE_DIR}/resources/*.cpp
  ${SOURCE_DIR}/tests/*.h ${SOURCE_DIR}/tests/*.cpp
  ${SOURCE_DIR}/bench/*.h ${SOURCE_DIR}/bench/*.cpp
  ${SOURCE_DIR}/tools/*.h ${SOURCE_DIR}/tools/*.cpp)
execute_process(COMMAND ${CLANG_FORMAT} --dry-run -Werror ${sources}
  WORKING_DIRECTORY ${SOURCE_DIR} RESULT_VARIABLE result ERROR_VARIABLE report)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "Not laid out as .clang-format says (fix with ${CLANG_FORMAT} -i FILE):\n${report}")
endif()
