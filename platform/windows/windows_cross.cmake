# The Windows PC from the host build: a sub-build of the whole tree with the
# project's toolchain file, in windows/ of this build, whose run/ the
# Windows checks run under Wine. Built only when asked for: --target
# windows, or INTRO_WINDOWS=ON, which builds it with everything else and
# adds its Wine checks to the tests.
option(INTRO_WINDOWS "Build the Windows PC with the rest and check it under Wine" OFF)
set(WINDOWS_BUILD_DIR ${CMAKE_BINARY_DIR}/windows)
set(WINDOWS_RUN_DIR ${WINDOWS_BUILD_DIR}/run)

find_program(WINDOWS_CXX NAMES x86_64-w64-mingw32-g++-posix)
if(NOT WINDOWS_CXX)
    set(WINDOWS_SKIPPED
        "The Windows build is skipped: it needs the mingw-w64 cross-compiler (deps/install.sh windows).")
    message(STATUS "${WINDOWS_SKIPPED}")
    add_custom_target(windows COMMAND ${CMAKE_COMMAND} -E echo "${WINDOWS_SKIPPED}")
    return()
endif()

if(INTRO_WINDOWS)
    set(WINDOWS_IN_ALL ALL)
endif()
# The sub-build's make cannot share this one's jobs, so it takes as many as
# the machine has cores.
cmake_host_system_information(RESULT WINDOWS_BUILD_JOBS QUERY NUMBER_OF_LOGICAL_CORES)
add_custom_target(windows ${WINDOWS_IN_ALL}
    COMMAND ${CMAKE_COMMAND} -S ${CMAKE_SOURCE_DIR} -B ${WINDOWS_BUILD_DIR}
        -DCMAKE_TOOLCHAIN_FILE=${CMAKE_SOURCE_DIR}/cmake/windows-x64.cmake
        -DCMAKE_BUILD_TYPE=${CMAKE_BUILD_TYPE} -DINTRO_WERROR=${INTRO_WERROR}
        -DINTRO_ICON_PNG=${INTRO_RUN_DIR}/vorkelund-intro.png
    COMMAND ${CMAKE_COMMAND} --build ${WINDOWS_BUILD_DIR} --parallel ${WINDOWS_BUILD_JOBS}
            --target all package
    COMMENT "Building the Windows PC in ${WINDOWS_BUILD_DIR}"
    USES_TERMINAL
    VERBATIM)
# The icon is the host build's logo.
add_dependencies(windows icon_data)
