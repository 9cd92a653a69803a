# Fails when a file of the program, its resources or the layer's public
# headers includes a Qt header (<Q...>): only the layer's adapter,
# src/platform/qt/, and the printing program, src/command/print/, may.  Run as: cmake -DSOURCE_DIR=<top> -P qt_includes.cmake
file(GLOB_RECURSE sources RELATIVE ${SOURCE_DIR}
  ${SOURCE_DIR}/src/*.h ${SOURCE_DIR}/src/*.cpp
  ${SOURCE_DIR}/resources/*.h ${SOURCE_DIR}/resources/*.cpp)
set(offenders "")
foreach(source ${sources})
  if(source MATCHES "^src/platform/qt/" OR source MATCHES "^src/command/print/")
    continue()
  endif()
  file(STRINGS ${SOURCE_DIR}/${source} lines REGEX "^[ \t]*#[ \t]*include[ \t]*<Q")
  foreach(line ${lines})
    string(APPEND offenders "  ${source}: ${line}\n")
  endforeach()
endforeach()
if(offenders)
  message(FATAL_ERROR "Qt headers included outside src/platform/qt/ and src/command/print/:\n${offenders}")
endif()
