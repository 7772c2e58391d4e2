# Run at build time: the recorder's manual page, vorkelund-intro-capture(6),
# written from intro-capture --help, so that the page and the program's own
# option table never part. The help's first paragraph becomes the
# description, each option a tagged paragraph.
#
# Given CAPTURE (the program), VERSION and OUTPUT (the page, uncompressed).
execute_process(COMMAND ${CAPTURE} --help OUTPUT_VARIABLE help RESULT_VARIABLE result)
if(NOT result EQUAL 0)
    message(FATAL_ERROR "intro-capture --help failed: ${result}")
endif()

# Text as roff reads it: a backslash is \e, a minus sign \-, and a line
# never begins with a control character.
function(roff_text text out)
    string(REPLACE "@semicolon@" ";" text "${text}")
    string(REPLACE "\\" "\\e" text "${text}")
    string(REPLACE "-" "\\-" text "${text}")
    string(REGEX REPLACE "^([.'])" "\\\\&\\1" text "${text}")
    set(${out} "${text}" PARENT_SCOPE)
endfunction()

# One list item a line: the help's own semicolons wait aside.
string(REPLACE ";" "@semicolon@" help "${help}")
string(REPLACE "\n" ";" lines "${help}")
set(page ".TH VORKELUND\\-INTRO\\-CAPTURE 6 \"\" \"VORKELUND intro ${VERSION}\" \"Games\"\n")
string(APPEND page ".SH NAME\nvorkelund\\-intro\\-capture \\- record the VORKELUND intro without a window\n")
string(APPEND page ".SH SYNOPSIS\n.B vorkelund\\-intro\\-capture\n.RI [ options ]\n")
string(APPEND page ".SH DESCRIPTION\n")
string(APPEND page "The recorder of\n.BR vorkelund\\-intro (6):\nit runs the intro over the installed data files and writes its outputs\n")
string(APPEND page "in the current folder. In the build folder's\n.I run/\nit is\n.BR intro\\-capture .\n.PP\n")
set(part description)
foreach(line IN LISTS lines)
    if(part STREQUAL description)
        if(line MATCHES "^usage:")
            continue()
        elseif(line STREQUAL "")
            set(part options)
            string(APPEND page ".SH OPTIONS\n")
            continue()
        endif()
        roff_text("${line}" text)
        string(APPEND page "${text}\n")
    elseif(line MATCHES "^  (--[a-z-]+)( (.+))?$")
        roff_text("${CMAKE_MATCH_1}" name)
        set(tag ".TP\n.B ${name}")
        if(NOT "${CMAKE_MATCH_3}" STREQUAL "")
            roff_text("${CMAKE_MATCH_3}" argument)
            set(tag ".TP\n.BI ${name} \" ${argument}\"")
        endif()
        string(APPEND page "${tag}\n")
    elseif(line MATCHES "^      (.+)$")
        roff_text("${CMAKE_MATCH_1}" text)
        string(APPEND page "${text}\n")
    endif()
endforeach()
string(APPEND page ".SH SEE ALSO\n.BR vorkelund\\-intro (6)\n")
file(WRITE ${OUTPUT} "${page}")
