# INTRO_VERSION, for the package and the manual pages: the version that
# intro --version prints, read from the header that holds it, wherever that
# lies.
file(GLOB_RECURSE INTRO_HEADERS ${CMAKE_SOURCE_DIR}/platform/*.h)
foreach(header IN LISTS INTRO_HEADERS)
    file(STRINGS ${header} INTRO_VERSION_LINE REGEX "kIntroVersion = \"[^\"]+\"")
    if(INTRO_VERSION_LINE)
        break()
    endif()
endforeach()
string(REGEX REPLACE ".*\"([^\"]+)\".*" "\\1" INTRO_VERSION "${INTRO_VERSION_LINE}")
if(NOT INTRO_VERSION MATCHES "^[0-9][0-9.]*$")
    message(FATAL_ERROR "No kIntroVersion under platform/ for the package's version")
endif()

