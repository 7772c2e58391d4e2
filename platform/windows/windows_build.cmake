# The intro on Windows: the parts, the emulated machine, the desktop PCs'
# shared pieces and the Windows PC in one statically linked intro.exe, with
# the data files beside it in run/. Cross-built with the project's toolchain
# file:
#   cmake -S . -B build-win -DCMAKE_TOOLCHAIN_FILE=cmake/windows-x64.cmake
#   cmake --build build-win
# The tests are the host build's: they run this build under Wine.

set(INTRO_RUN_DIR ${CMAKE_BINARY_DIR}/run)
file(MAKE_DIRECTORY ${INTRO_RUN_DIR})

file(GLOB INTRO_PARTS_SOURCES CONFIGURE_DEPENDS
    vocabulary/*.cpp driver/*.cpp palette/*.cpp screen/*.cpp sound/*.cpp textscreens/*.cpp)
add_library(intro_parts STATIC ${INTRO_PARTS_SOURCES})
target_include_directories(intro_parts PUBLIC ${CMAKE_SOURCE_DIR})

file(GLOB_RECURSE PLATFORM_MACHINE_SOURCES CONFIGURE_DEPENDS platform/machine/*.cpp)
list(FILTER PLATFORM_MACHINE_SOURCES EXCLUDE REGEX "/platform/machine/host/posix/")
add_library(platform_machine STATIC ${PLATFORM_MACHINE_SOURCES})
target_include_directories(platform_machine PUBLIC ${CMAKE_SOURCE_DIR})

# The pictures without their PNG files, which Windows writes itself.
file(GLOB PLATFORM_PICTURES_SOURCES CONFIGURE_DEPENDS platform/pictures/*.cpp)
add_library(platform_pictures STATIC ${PLATFORM_PICTURES_SOURCES})
target_include_directories(platform_pictures PUBLIC ${CMAKE_SOURCE_DIR})

file(GLOB_RECURSE PLATFORM_DESKTOP_SOURCES CONFIGURE_DEPENDS platform/desktop/*.cpp)
add_library(platform_desktop STATIC ${PLATFORM_DESKTOP_SOURCES})
target_include_directories(platform_desktop PUBLIC ${CMAKE_SOURCE_DIR})

file(GLOB PLATFORM_WINDOWS_SOURCES CONFIGURE_DEPENDS platform/windows/*.cpp)
add_library(platform_windows STATIC ${PLATFORM_WINDOWS_SOURCES})
target_include_directories(platform_windows PUBLIC ${CMAKE_SOURCE_DIR})

enable_language(RC)
add_executable(intro platform/windows/main/intro_main.cpp platform/windows/intro.rc)

# The logo as its icon, when the host build that draws it (tools/icon/,
# which runs the show headless) gives its picture: the host build's
# windows target does.
set(INTRO_ICON_PNG "" CACHE FILEPATH
    "The logo as the host build draws it (run/vorkelund-intro.png), for the program's icon")
include(${CMAKE_SOURCE_DIR}/cmake/host_data_tools.cmake)
if(INTRO_ICON_PNG)
    set(icon_tool ${INTRO_HOST_TOOLS_DIR}/windows_icon)
    set(icon_file ${CMAKE_BINARY_DIR}/intro.ico)
    add_custom_command(
        OUTPUT ${icon_tool}
        COMMAND ${INTRO_HOST_CXX} -std=c++20 -O2 ${CMAKE_SOURCE_DIR}/tools/windows_icon/windows_icon.cpp
                -o ${icon_tool}
        DEPENDS ${CMAKE_SOURCE_DIR}/tools/windows_icon/windows_icon.cpp
        COMMENT "Building the host tool windows_icon")
    add_custom_command(
        OUTPUT ${icon_file}
        COMMAND ${icon_tool} ${INTRO_ICON_PNG} ${icon_file}
        DEPENDS ${icon_tool} ${INTRO_ICON_PNG}
        COMMENT "Building intro.ico")
    file(WRITE ${CMAKE_BINARY_DIR}/intro_icon.rc "1 ICON \"${icon_file}\"\n")
    set_source_files_properties(${CMAKE_BINARY_DIR}/intro_icon.rc PROPERTIES OBJECT_DEPENDS ${icon_file})
    target_sources(intro PRIVATE ${CMAKE_BINARY_DIR}/intro_icon.rc)
else()
    message(STATUS "intro.exe without its icon: give -DINTRO_ICON_PNG=HOST_BUILD/run/vorkelund-intro.png")
endif()
set_source_files_properties(platform/windows/intro.rc PROPERTIES OBJECT_DEPENDS
    ${CMAKE_SOURCE_DIR}/platform/windows/intro.exe.manifest)
set_target_properties(intro PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${INTRO_RUN_DIR})
# The parts and the PC call each other, so the linker reads them as a group.
target_link_libraries(intro PRIVATE
    "$<LINK_GROUP:RESCAN,intro_parts,platform_windows,platform_desktop,platform_pictures,platform_machine>"
    gdi32 winmm dwmapi windowscodecs ole32 shell32 uuid)
# No DLL beyond Windows' own: the C and C++ runtimes and the threads are
# linked in.
target_link_options(intro PRIVATE -static -static-libgcc -static-libstdc++)

intro_host_data_tool(picture ${INTRO_RUN_DIR} intro6.dat)
intro_host_data_tool(music ${INTRO_RUN_DIR} music)
intro_host_data_tool(voice_driver_file ${INTRO_RUN_DIR} CT-VOICE.DRV)
add_dependencies(intro picture_data music_data voice_driver_file_data)

# How to start it, with Windows' line ends.
add_custom_command(
    OUTPUT ${INTRO_RUN_DIR}/README.TXT
    COMMAND ${CMAKE_COMMAND} -DTEXT=${CMAKE_SOURCE_DIR}/platform/windows/run_folder_readme.txt
            -DOUT=${INTRO_RUN_DIR}/README.TXT -P ${CMAKE_SOURCE_DIR}/platform/dos/dos_text.cmake
    DEPENDS ${CMAKE_SOURCE_DIR}/platform/windows/run_folder_readme.txt
    COMMENT "Writing README.TXT for Windows"
    VERBATIM)
add_custom_target(windows_readme ALL DEPENDS ${INTRO_RUN_DIR}/README.TXT)

# The zip a user downloads: one folder with the program, the three data
# files and README.TXT, the program stripped of its debugging sections.
find_program(ZIP_PROGRAM zip)
find_program(INTRO_STRIP NAMES ${INTRO_MINGW_PREFIX}-strip x86_64-w64-mingw32-strip)
set(INTRO_PACKAGE_NAME vorkelund-intro-windows)
set(INTRO_PACKAGE_DIR ${CMAKE_BINARY_DIR}/package/${INTRO_PACKAGE_NAME})
if(ZIP_PROGRAM AND INTRO_STRIP)
    add_custom_target(package
        COMMAND ${CMAKE_COMMAND} -E rm -rf ${CMAKE_BINARY_DIR}/package ${CMAKE_BINARY_DIR}/${INTRO_PACKAGE_NAME}.zip
        COMMAND ${CMAKE_COMMAND} -E make_directory ${INTRO_PACKAGE_DIR}
        COMMAND ${INTRO_STRIP} -o ${INTRO_PACKAGE_DIR}/intro.exe $<TARGET_FILE:intro>
        COMMAND ${CMAKE_COMMAND} -E copy ${INTRO_RUN_DIR}/intro6.dat ${INTRO_RUN_DIR}/music
                ${INTRO_RUN_DIR}/CT-VOICE.DRV ${INTRO_RUN_DIR}/README.TXT ${INTRO_PACKAGE_DIR}
        COMMAND ${CMAKE_COMMAND} -E chdir ${CMAKE_BINARY_DIR}/package
                ${ZIP_PROGRAM} -q -X -r ${CMAKE_BINARY_DIR}/${INTRO_PACKAGE_NAME}.zip ${INTRO_PACKAGE_NAME}
        DEPENDS intro windows_readme picture_data music_data voice_driver_file_data
        COMMENT "Writing ${INTRO_PACKAGE_NAME}.zip"
        VERBATIM)
else()
    add_custom_target(package COMMAND ${CMAKE_COMMAND} -E echo
        "The package needs zip and the cross binutils' strip (deps/install.sh windows).")
endif()
