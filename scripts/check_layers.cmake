# Every include points at its own layer or below, folder by folder:
#   vocabulary/          the standard's freestanding headers, itself
#   the parts            also one another and platform/pc.h
#   platform/ (its root) what every PC shares, DOS included: the freestanding
#                        headers and one another
#   platform/machine/    the emulated PC that the headless, real and web PCs
#                        share: itself, the root headers, any system header
#                        but SDL's and libpng's
#   platform/pictures/   the pictures the emulated PCs make of it: itself,
#                        the root headers, platform/machine/, any system
#                        header but SDL's; only its png/ includes libpng
#   platform/desktop/    what the two desktop PCs share: itself, the root
#                        headers, platform/machine/, platform/pictures/, any
#                        system header but SDL's and a window system's
#   each PC's folder     itself and the root headers; the emulated PCs also
#                        platform/machine/ and platform/pictures/, the DOS
#                        PC never; the desktop PCs (real, windows) also
#                        platform/desktop/; never another PC's folder; only
#                        platform/real/ includes SDL, and none libpng
#   inside platform/real/ its folders, lowest first: terminal/, keys/,
#                        audio/, display/, the machine at its root, main/;
#                        a file includes only its own folder and those below
# Run at every build, before the parts and the machine compile:
#   cmake -DSOURCE_DIR=<tree> -P check_layers.cmake
cmake_minimum_required(VERSION 3.20)
if(NOT SOURCE_DIR)
    message(FATAL_ERROR "check_layers: give -DSOURCE_DIR=<tree>")
endif()

set(parts driver palette screen sound textscreens)
set(pcs headless real web dos windows)
set(desktop_pcs real windows)
# libpng's headers, by any of the names they are installed under.
set(png_header "^(png|pngconf|pnglibconf)\\.h$|^libpng[0-9]*/")
# platform/real/'s folders, lowest first; . is the folder itself.
set(real_order terminal keys audio display . main)
set(real_order_words "terminal/, keys/, audio/, display/, the machine at its root, main/")
set(freestanding cstddef cstdint climits cfloat limits type_traits atomic bit concepts compare
    initializer_list version)

# Where a path inside platform/real/ stands in its order: -1 for a folder
# that has no place in it.
function(real_rank path result)
    string(REGEX REPLACE "^platform/real/?" "" inside "${path}")
    if(inside STREQUAL "" OR NOT inside MATCHES "/")
        set(name ".")
    else()
        string(REGEX MATCH "^[^/]+" name "${inside}")
    endif()
    list(FIND real_order "${name}" rank)
    set(${result} ${rank} PARENT_SCOPE)
endfunction()

# What a file in this folder may include: "" when the include is fine,
# otherwise the rule it breaks.
function(include_fault folder target angled result)
    string(REGEX MATCH "^[^/]+" top "${folder}")
    string(REGEX MATCH "^[^/]+" targetTop "${target}")
    set(fault "")
    if(top IN_LIST parts OR top STREQUAL "vocabulary")
        if(angled)
            if(NOT target IN_LIST freestanding)
                set(fault "a part or the vocabulary takes only freestanding standard headers")
            endif()
        elseif(target MATCHES "/")
            if(top STREQUAL "vocabulary")
                if(NOT targetTop STREQUAL "vocabulary")
                    set(fault "the vocabulary includes only itself")
                endif()
            elseif(NOT (targetTop IN_LIST parts OR targetTop STREQUAL "vocabulary"
                        OR target STREQUAL "platform/pc.h"))
                set(fault "a part includes only the parts, vocabulary/ and platform/pc.h")
            endif()
        endif()
    elseif(folder STREQUAL "platform")
        if(angled)
            if(NOT target IN_LIST freestanding)
                set(fault "what every PC shares takes only freestanding standard headers")
            endif()
        elseif(target MATCHES "/" AND NOT target MATCHES "^platform/[^/]+$")
            set(fault "what every PC shares includes only itself")
        endif()
    elseif(folder MATCHES "^platform/machine(/|$)")
        if(angled)
            if(target MATCHES "^SDL")
                set(fault "the machine never includes SDL")
            elseif(target MATCHES "${png_header}")
                set(fault "the machine never includes a PNG header")
            endif()
        elseif(target MATCHES "/" AND NOT (target MATCHES "^platform/[^/]+$"
                                           OR target MATCHES "^platform/machine/"))
            set(fault "the machine includes only itself and platform/")
        endif()
    elseif(folder MATCHES "^platform/pictures(/|$)")
        if(angled)
            if(target MATCHES "^SDL")
                set(fault "the pictures never include SDL")
            elseif(target MATCHES "${png_header}" AND NOT folder MATCHES "^platform/pictures/png(/|$)")
                set(fault "only the pictures' png/ includes a PNG header")
            endif()
        elseif(target MATCHES "/" AND NOT (target MATCHES "^platform/[^/]+$"
                                           OR target MATCHES "^platform/(machine|pictures)/"))
            set(fault "the pictures include only themselves, the machine and platform/")
        endif()
    elseif(folder MATCHES "^platform/desktop(/|$)")
        if(angled)
            if(target MATCHES "^SDL" OR target MATCHES "^X11/" OR target MATCHES "^(windows|winuser)\\.h$")
                set(fault "the desktop PCs' shared pieces never include a window system")
            elseif(target MATCHES "${png_header}")
                set(fault "a PC reads and writes PNG files through platform/pictures/png/")
            endif()
        elseif(target MATCHES "/" AND NOT (target MATCHES "^platform/[^/]+$"
                                           OR target MATCHES "^platform/(machine|pictures|desktop)/"))
            set(fault "the desktop PCs' shared pieces include only themselves, the machine, the pictures and platform/")
        endif()
    elseif(folder MATCHES "^platform/([^/]+)")
        set(pc "${CMAKE_MATCH_1}")
        if(angled AND target MATCHES "^SDL" AND NOT pc STREQUAL "real")
            set(fault "only the real PC includes SDL")
        elseif(angled AND target MATCHES "${png_header}")
            set(fault "a PC reads and writes PNG files through platform/pictures/png/")
        elseif(NOT angled AND target MATCHES "^platform/(machine|pictures)/" AND pc STREQUAL "dos")
            set(fault "the DOS PC never includes the emulated machine or its pictures")
        elseif(NOT angled AND target MATCHES "^platform/desktop/" AND NOT pc IN_LIST desktop_pcs)
            set(fault "only the desktop PCs include platform/desktop/")
        elseif(NOT angled AND target MATCHES "^platform/([^/]+)/")
            set(other "${CMAKE_MATCH_1}")
            if(other IN_LIST pcs AND NOT other STREQUAL pc)
                set(fault "a PC never includes another PC's folder")
            elseif(pc STREQUAL "real" AND other STREQUAL "real")
                real_rank("${folder}/" from)
                real_rank("${target}" to)
                if(from LESS 0 OR to LESS 0)
                    set(fault "each folder of platform/real/ has its place: ${real_order_words}")
                elseif(to GREATER from)
                    set(fault "a folder of platform/real/ includes only itself and those below it: ${real_order_words}")
                endif()
            endif()
        endif()
    endif()
    set(${result} "${fault}" PARENT_SCOPE)
endfunction()

set(globs platform/*.h platform/machine/*.cpp platform/machine/*.h platform/pictures/*.cpp
    platform/pictures/*.h platform/desktop/*.cpp platform/desktop/*.h vocabulary/*.cpp
    vocabulary/*.h)
foreach(folder ${parts})
    list(APPEND globs ${folder}/*.cpp ${folder}/*.h)
endforeach()
foreach(pc ${pcs})
    list(APPEND globs platform/${pc}/*.cpp platform/${pc}/*.h)
endforeach()
set(files "")
foreach(glob ${globs})
    file(GLOB_RECURSE found RELATIVE "${SOURCE_DIR}" "${SOURCE_DIR}/${glob}")
    list(APPEND files ${found})
endforeach()
list(REMOVE_DUPLICATES files)
list(SORT files)

set(faults 0)
foreach(file ${files})
    get_filename_component(folder "${file}" DIRECTORY)
    file(STRINGS "${SOURCE_DIR}/${file}" lines REGEX "^[ \t]*#[ \t]*include")
    foreach(line ${lines})
        if(line MATCHES "include[ \t]*<([^>]+)>")
            set(angled TRUE)
        elseif(line MATCHES "include[ \t]*\"([^\"]+)\"")
            set(angled FALSE)
        else()
            continue()
        endif()
        set(target "${CMAKE_MATCH_1}")
        include_fault("${folder}" "${target}" ${angled} fault)
        if(fault)
            message(SEND_ERROR "layers: ${file} includes ${target}: ${fault}")
            math(EXPR faults "${faults} + 1")
        endif()
    endforeach()
endforeach()
list(LENGTH files checked)
if(faults GREATER 0)
    message(FATAL_ERROR "layers: ${faults} include(s) reach above their layer")
endif()
message(STATUS "layers: the includes of ${checked} files point at their own layer or below")
