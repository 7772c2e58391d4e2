# The data files of a cross build (the page, Windows) come from the same
# tools as in the host build. The tools run on the host, so the host's
# compiler builds them, each from its own sources:
#   intro_host_data_tool(NAME FOLDER OUTPUT) builds FOLDER/OUTPUT with
#   tools/NAME/, in a target NAME_data that the build runs by default.
find_program(INTRO_HOST_CXX NAMES c++ g++ clang++ REQUIRED NO_CMAKE_FIND_ROOT_PATH)
set(INTRO_HOST_TOOLS_DIR ${CMAKE_BINARY_DIR}/host-tools)
file(MAKE_DIRECTORY ${INTRO_HOST_TOOLS_DIR})

function(intro_host_data_tool name folder output)
    file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/tools/${name}/*.cpp)
    # Its own headers and those of the layers a tool may take from (the
    # music's score uses the parts' tables and the PC's refresh timing).
    file(GLOB headers CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/tools/${name}/*.h
         ${CMAKE_SOURCE_DIR}/sound/*.h ${CMAKE_SOURCE_DIR}/platform/*.h
         ${CMAKE_SOURCE_DIR}/vocabulary/*.h)
    set(tool ${INTRO_HOST_TOOLS_DIR}/make_${name})
    add_custom_command(
        OUTPUT ${tool}
        COMMAND ${INTRO_HOST_CXX} -std=c++20 -O2 -I${CMAKE_SOURCE_DIR} ${sources} -o ${tool}
        DEPENDS ${sources} ${headers}
        COMMENT "Building the host tool make_${name}")
    add_custom_command(
        OUTPUT ${folder}/${output}
        COMMAND ${tool} ${folder}/${output}
        DEPENDS ${tool}
        COMMENT "Building ${output}")
    add_custom_target(${name}_data ALL DEPENDS ${folder}/${output})
endfunction()
