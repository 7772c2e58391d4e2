# Writes a text for DOS: the source's lines with CR LF ends. The source is
# printable ASCII, the half of code page 437 that every DOS shows the same;
# any other byte fails the build, as it would show as something else there.
#
# cmake -DTEXT=SOURCE -DOUT=FILE -P dos_text.cmake
foreach(input TEXT OUT)
    if(NOT DEFINED ${input})
        message(FATAL_ERROR "dos_text: ${input} is not given")
    endif()
endforeach()

file(READ ${TEXT} hex HEX)
string(REGEX MATCH "^(0a|[2-6][0-9a-f]|7[0-9a-e])*" plain "${hex}")
string(LENGTH "${hex}" all)
string(LENGTH "${plain}" good)
if(NOT good EQUAL all)
    math(EXPR offset "${good} / 2")
    message(FATAL_ERROR "dos_text: ${TEXT} holds a byte that is not printable ASCII at offset ${offset}")
endif()
file(READ ${TEXT} text)
string(REPLACE "\n" "\r\n" text "${text}")
file(WRITE ${OUT} "${text}")
