# Fails when the code the companion command is built from reaches Qt or the
# window: what both programs share (src/core/), the file layer
# (src/platform/kernel.cpp, file_names.cpp), the card formats
# (src/command/formats/) and the command line (src/command/cli/), with every
# project header they include, directly or through another.  None of them
# may include a Qt header (<Q...>) or the layer's adapter
# (src/platform/qt/), nor the window (src/window/); and what both share
# (src/core/, with the base in src/core/files/) includes nothing of the
# file layer.  The printing program, src/command/print/, may use Qt: it is
# not followed.
# Run as: cmake -DSOURCE_DIR=<top> -P plain_includes.cmake
cmake_minimum_required(VERSION 3.25)
set(src ${SOURCE_DIR}/src)
# Where "NAME.h" is looked for, as the build's include paths give it.
set(bases ${src} ${src}/platform/include)

file(GLOB_RECURSE pending LIST_DIRECTORIES false
  ${src}/core/*.h ${src}/core/*.cpp
  ${src}/command/formats/*.h ${src}/command/formats/*.cpp
  ${src}/command/cli/*.h ${src}/command/cli/*.cpp)
list(APPEND pending ${src}/platform/kernel.cpp ${src}/platform/file_lock.cpp ${src}/platform/file_names.cpp)

set(seen "")
set(offenders "")
while(pending)
  list(POP_FRONT pending file)
  if(file IN_LIST seen)
    continue()
  endif()
  list(APPEND seen ${file})
  file(RELATIVE_PATH name ${SOURCE_DIR} ${file})
  get_filename_component(folder ${file} DIRECTORY)
  file(STRINGS ${file} lines REGEX "^[ \t]*#[ \t]*include[ \t]*[<\"]")
  foreach(line ${lines})
    if(line MATCHES "<Q" OR line MATCHES "\"(platform/)?qt/")
      string(APPEND offenders "  ${name}: ${line} (Qt)\n")
      continue()
    endif()
    if(NOT line MATCHES "\"([^\"]+)\"")
      continue()
    endif()
    set(included ${CMAKE_MATCH_1})
    if(included MATCHES "^window/")
      string(APPEND offenders "  ${name}: ${line} (the window)\n")
      continue()
    endif()
    # What both programs share stands below the file layer: it reaches none
    # of the layer's headers, and so none of the window system's types.
    if(name MATCHES "^src/core/" AND included MATCHES "^platform/")
      string(APPEND offenders "  ${name}: ${line} (the file layer, above the core)\n")
      continue()
    endif()
    foreach(base ${bases} ${folder})
      if(EXISTS ${base}/${included})
        get_filename_component(target ${base}/${included} ABSOLUTE)
        if(NOT target MATCHES "^${src}/command/print/")
          list(APPEND pending ${target})
        endif()
        break()
      endif()
    endforeach()
  endforeach()
endwhile()

if(offenders)
  message(FATAL_ERROR "The command's code reaches Qt or the window:\n${offenders}")
endif()
list(LENGTH seen checked)
message(STATUS "${checked} files of the core, the file layer, the formats and the command checked")
