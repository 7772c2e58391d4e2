# The DOS PC: INTRO.COM, a flat .COM image of the intro's own parts built by
# the host's g++ in 16-bit mode, and our real-mode CT-VOICE.DRV assembled by
# nasm, with the data files and a README.TXT beside them in run-dos/: what a
# user copies to a PC. The checks' own programs, CAPTURE.COM and PROFILE.COM,
# go to dos-checks/. Built only when asked for: --target dos, or
# INTRO_DOS=ON, which builds it with everything else and adds its DOSBox
# checks to the tests.
option(INTRO_DOS "Build the DOS PC with the rest and check it in DOSBox" OFF)
set(DOS_RUN_DIR ${CMAKE_BINARY_DIR}/run-dos)
set(DOS_CHECKS_DIR ${CMAKE_BINARY_DIR}/dos-checks)
set(DOS_OBJECT_DIR ${CMAKE_BINARY_DIR}/dos-objects)
set(DOS_DIR ${CMAKE_SOURCE_DIR}/platform/dos)
file(MAKE_DIRECTORY ${DOS_OBJECT_DIR} ${DOS_RUN_DIR} ${DOS_CHECKS_DIR})
# The checks' programs that earlier builds left among the user's files.
file(REMOVE ${DOS_RUN_DIR}/CAPTURE.COM ${DOS_RUN_DIR}/PROFILE.COM)

set(DOS_CXX_FLAGS -std=c++20 -m16 -march=i386 -mno-80387 -ffreestanding -fno-exceptions -fno-rtti
    -nostdlib -fno-pie -fno-pic -fno-asynchronous-unwind-tables -fno-stack-protector
    -fno-threadsafe-statics -fno-delete-null-pointer-checks -O2 -funroll-loops -Wall -Wextra
    -ffunction-sections -fdata-sections -include ${DOS_DIR}/inline_pc.h)
if(INTRO_WERROR)
    list(APPEND DOS_CXX_FLAGS -Werror)
endif()

find_program(NASM_PROGRAM nasm)
find_program(OBJDUMP_PROGRAM objdump)
find_program(OBJCOPY_PROGRAM objcopy)
# A compiler that cannot make 16-bit code, or lacks the 32-bit headers that
# -m16 uses, fails on the one part that includes a standard header beyond
# <cstdint>.
execute_process(
    COMMAND ${CMAKE_CXX_COMPILER} ${DOS_CXX_FLAGS} -I${CMAKE_SOURCE_DIR} -c
            ${CMAKE_SOURCE_DIR}/sound/music.cpp -o ${CMAKE_BINARY_DIR}/dos-probe.o
    RESULT_VARIABLE DOS_COMPILER_PROBE
    OUTPUT_QUIET ERROR_QUIET)

set(DOS_MISSING "")
if(NOT NASM_PROGRAM)
    string(APPEND DOS_MISSING " nasm")
endif()
if(NOT OBJDUMP_PROGRAM OR NOT OBJCOPY_PROGRAM)
    string(APPEND DOS_MISSING " objdump and objcopy (binutils)")
endif()
if(NOT DOS_COMPILER_PROBE EQUAL 0)
    string(APPEND DOS_MISSING " a g++ that builds -m16 code (Debian: g++-multilib)")
endif()

if(DOS_MISSING)
    set(DOS_SKIPPED "The DOS build is skipped: it needs${DOS_MISSING}.")
    message(STATUS "${DOS_SKIPPED}")
    if(INTRO_DOS)
        add_custom_target(dos ALL COMMAND ${CMAKE_COMMAND} -E echo "${DOS_SKIPPED}")
    else()
        add_custom_target(dos COMMAND ${CMAKE_COMMAND} -E echo "${DOS_SKIPPED}")
    endif()
    return()
endif()

# One object per source, compiled with the flags above only, never with the
# host build's (sanitizers, warnings-as-errors options and all).
function(dos_objects output)
    set(objects "")
    foreach(source ${ARGN})
        file(RELATIVE_PATH relative ${CMAKE_SOURCE_DIR} ${source})
        string(REPLACE "/" "_" name ${relative})
        set(object ${DOS_OBJECT_DIR}/${name}.o)
        add_custom_command(
            OUTPUT ${object}
            COMMAND ${CMAKE_CXX_COMPILER} ${DOS_CXX_FLAGS} -I${CMAKE_SOURCE_DIR} -MD -MF
                    ${object}.d -c ${source} -o ${object}
            DEPENDS ${source} ${DOS_DIR}/inline_pc.h ${DOS_DIR}/dos.cmake
            DEPFILE ${object}.d
            COMMENT "Compiling ${relative} for DOS"
            VERBATIM)
        list(APPEND objects ${object})
    endforeach()
    set(${output} ${objects} PARENT_SCOPE)
endfunction()

# The image is linked beside the objects and goes to run-dos/ only once it
# holds no coprocessor instruction, so that a build that adds one fails and
# keeps failing. Each function and table has a section of its own, and the
# linker keeps only what the start-up code reaches: of the software floats,
# which stand ready for every float operation g++ may call, the intro calls
# few.
# The ELF is never loaded, so the linker's warning about a segment that is
# both written and run says nothing here; older linkers lack the switch.
execute_process(COMMAND ld --help OUTPUT_VARIABLE DOS_LD_HELP ERROR_QUIET)
set(DOS_LD_QUIET "")
if(DOS_LD_HELP MATCHES "--no-warn-rwx-segments")
    set(DOS_LD_QUIET --no-warn-rwx-segments)
endif()

function(dos_program name folder)
    set(image ${folder}/${name})
    set(linked ${DOS_OBJECT_DIR}/${name})
    add_custom_command(
        OUTPUT ${image}
        COMMAND ${CMAKE_COMMAND} -E make_directory ${folder}
        COMMAND ld -m elf_i386 -T ${DOS_DIR}/intro.ld --gc-sections ${DOS_LD_QUIET}
                -Map=${linked}.map -o ${linked}.elf ${ARGN}
        COMMAND ${OBJCOPY_PROGRAM} -O binary ${linked}.elf ${linked}
        COMMAND ${CMAKE_COMMAND} -DIMAGE=${linked} -DMAP=${linked}.map -DOBJDUMP=${OBJDUMP_PROGRAM}
                -P ${DOS_DIR}/check_no_x87.cmake
        COMMAND ${CMAKE_COMMAND} -E copy ${linked} ${image}
        DEPENDS ${ARGN} ${DOS_DIR}/intro.ld ${DOS_DIR}/check_no_x87.cmake
        COMMENT "Linking ${name}"
        VERBATIM)
    set(DOS_OUTPUTS ${DOS_OUTPUTS} ${image} PARENT_SCOPE)
endfunction()

file(GLOB DOS_PLATFORM_SOURCES CONFIGURE_DEPENDS ${DOS_DIR}/*.cpp)
set(DOS_INTRO_SOURCES ${DOS_PLATFORM_SOURCES})
list(FILTER DOS_PLATFORM_SOURCES EXCLUDE REGEX "/intro_program\\.cpp$")
file(GLOB DOS_CAPTURE_SOURCES CONFIGURE_DEPENDS ${DOS_DIR}/capture/*.cpp)
file(GLOB DOS_PROFILE_SOURCES CONFIGURE_DEPENDS ${DOS_DIR}/profile/*.cpp)

dos_objects(DOS_PARTS_OBJECTS ${INTRO_PARTS_SOURCES})
dos_objects(DOS_PLATFORM_OBJECTS ${DOS_PLATFORM_SOURCES})
dos_objects(DOS_INTRO_OBJECTS ${DOS_DIR}/intro_program.cpp)
dos_objects(DOS_CAPTURE_OBJECTS ${DOS_CAPTURE_SOURCES})
dos_objects(DOS_PROFILE_OBJECTS ${DOS_PROFILE_SOURCES})

set(DOS_OUTPUTS "")
dos_program(INTRO.COM ${DOS_RUN_DIR} ${DOS_PARTS_OBJECTS} ${DOS_PLATFORM_OBJECTS}
            ${DOS_INTRO_OBJECTS})
if(DOS_CAPTURE_OBJECTS)
    dos_program(CAPTURE.COM ${DOS_CHECKS_DIR} ${DOS_PARTS_OBJECTS} ${DOS_PLATFORM_OBJECTS}
                ${DOS_CAPTURE_OBJECTS})
    # CAPTURE.COM with an instruction counter, for bench/dos_profile.sh.
    dos_program(PROFILE.COM ${DOS_CHECKS_DIR} ${DOS_PARTS_OBJECTS} ${DOS_PLATFORM_OBJECTS}
                ${DOS_CAPTURE_OBJECTS} ${DOS_PROFILE_OBJECTS})
endif()

# How to start it, in DOS's own text: CR LF line ends, code page 437.
add_custom_command(
    OUTPUT ${DOS_RUN_DIR}/README.TXT
    COMMAND ${CMAKE_COMMAND} -DTEXT=${DOS_DIR}/run_folder_readme.txt -DOUT=${DOS_RUN_DIR}/README.TXT
            -P ${DOS_DIR}/dos_text.cmake
    DEPENDS ${DOS_DIR}/run_folder_readme.txt ${DOS_DIR}/dos_text.cmake
    COMMENT "Writing README.TXT for DOS"
    VERBATIM)
list(APPEND DOS_OUTPUTS ${DOS_RUN_DIR}/README.TXT)

file(GLOB DOS_DRIVER_SOURCE CONFIGURE_DEPENDS ${DOS_DIR}/voice_driver/ct_voice.asm)
if(DOS_DRIVER_SOURCE)
    add_custom_command(
        OUTPUT ${DOS_RUN_DIR}/CT-VOICE.DRV
        COMMAND ${CMAKE_COMMAND} -E make_directory ${DOS_RUN_DIR}
        COMMAND ${NASM_PROGRAM} -f bin -w+all -o ${DOS_RUN_DIR}/CT-VOICE.DRV ${DOS_DRIVER_SOURCE}
        DEPENDS ${DOS_DRIVER_SOURCE}
        COMMENT "Assembling CT-VOICE.DRV"
        VERBATIM)
    list(APPEND DOS_OUTPUTS ${DOS_RUN_DIR}/CT-VOICE.DRV)
endif()

# The data files are the same as the other PCs'.
foreach(data intro6.dat music)
    add_custom_command(
        OUTPUT ${DOS_RUN_DIR}/${data}
        COMMAND ${CMAKE_COMMAND} -E make_directory ${DOS_RUN_DIR}
        COMMAND ${CMAKE_COMMAND} -E copy ${INTRO_RUN_DIR}/${data} ${DOS_RUN_DIR}/${data}
        DEPENDS ${INTRO_RUN_DIR}/${data}
        VERBATIM)
    list(APPEND DOS_OUTPUTS ${DOS_RUN_DIR}/${data})
endforeach()

if(INTRO_DOS)
    add_custom_target(dos ALL DEPENDS ${DOS_OUTPUTS})
    set(INTRO_DOS_CHECKS ON)
else()
    add_custom_target(dos DEPENDS ${DOS_OUTPUTS})
endif()
add_dependencies(dos picture_data music_data)
