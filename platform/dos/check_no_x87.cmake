# Fails when a coprocessor instruction appears in the code of a DOS program:
# the DOS PC computes its floats in software, so that a 386 or a 486SX
# without one runs the intro. The code is the image's .text, from the
# linker's map; the data after it would disassemble into chance opcodes.
#
# cmake -DIMAGE=INTRO.COM -DMAP=INTRO.map -DOBJDUMP=objdump -P check_no_x87.cmake
foreach(input IMAGE MAP OBJDUMP)
    if(NOT DEFINED ${input})
        message(FATAL_ERROR "check_no_x87: ${input} is not given")
    endif()
endforeach()

file(STRINGS ${MAP} text_line REGEX "^\\.text +0x[0-9a-fA-F]+ +0x[0-9a-fA-F]+")
if(NOT text_line MATCHES "^\\.text +(0x[0-9a-fA-F]+) +(0x[0-9a-fA-F]+)")
    message(FATAL_ERROR "check_no_x87: ${MAP} names no .text")
endif()
set(text_start ${CMAKE_MATCH_1})
math(EXPR text_end "${CMAKE_MATCH_1} + ${CMAKE_MATCH_2}" OUTPUT_FORMAT HEXADECIMAL)

execute_process(
    COMMAND ${OBJDUMP} -D -b binary -mi386 -Maddr16,data16 --adjust-vma=0x100
            --start-address=${text_start} --stop-address=${text_end} ${IMAGE}
    OUTPUT_VARIABLE listing
    RESULT_VARIABLE failed)
if(failed)
    message(FATAL_ERROR "check_no_x87: ${OBJDUMP} could not read ${IMAGE}")
endif()

# Each instruction line is "address:<tab>bytes<tab>mnemonic operands". The
# coprocessor's mnemonics all begin with f (fs is a segment prefix), and
# wait is its own.
string(REPLACE "\n" ";" lines "${listing}")
set(found "")
foreach(line ${lines})
    if(line MATCHES "^ *([0-9a-f]+):\t[^\t]*\t(fs +)?(f[a-z0-9]*|wait)( |$)"
       AND NOT CMAKE_MATCH_3 STREQUAL "fs")
        string(APPEND found "\n  ${line}")
    endif()
endforeach()
if(found)
    get_filename_component(name ${IMAGE} NAME)
    message(FATAL_ERROR "${name} contains coprocessor instructions:${found}")
endif()
