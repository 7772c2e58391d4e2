# Run by cmake --install, last: when the prefix's bin folder is not on the
# PATH, one line says how to put it there. A staged install (DESTDIR, as a
# package is built) goes elsewhere in the end and says nothing.
#
# Given BIN_FROM_PREFIX.
if(NOT "$ENV{DESTDIR}" STREQUAL "")
    return()
endif()
cmake_path(SET bin NORMALIZE "${CMAKE_INSTALL_PREFIX}/${BIN_FROM_PREFIX}/")
string(REPLACE ":" ";" folders "$ENV{PATH}")
foreach(folder IN LISTS folders)
    cmake_path(SET folder NORMALIZE "${folder}/")
    if(folder STREQUAL bin)
        return()
    endif()
endforeach()
string(REGEX REPLACE "/$" "" bin "${bin}")
# Single quotes take every character as it is, but their own.
string(REPLACE "'" "'\\''" quoted "${bin}")
message(STATUS "${bin} is not on the PATH; to start vorkelund-intro from anywhere, "
    "add it in your shell's start-up file: export PATH='${quoted}':\"$PATH\"")
