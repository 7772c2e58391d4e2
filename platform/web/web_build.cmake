# The intro in a web page: the parts, the emulated machine and the web PC
# compiled to WebAssembly, with our own page, its scripts and the three data
# files beside them in site/. Any static web server can serve that folder.

set(INTRO_SITE_DIR ${CMAKE_BINARY_DIR}/site)
add_compile_options(-include ${CMAKE_SOURCE_DIR}/platform/web/atomic_ref_fill.h)
file(MAKE_DIRECTORY ${INTRO_SITE_DIR})

file(GLOB INTRO_PARTS_SOURCES CONFIGURE_DEPENDS
    vocabulary/*.cpp driver/*.cpp palette/*.cpp screen/*.cpp sound/*.cpp textscreens/*.cpp)
add_library(intro_parts STATIC ${INTRO_PARTS_SOURCES})
target_include_directories(intro_parts PUBLIC ${CMAKE_SOURCE_DIR})

file(GLOB_RECURSE PLATFORM_MACHINE_SOURCES CONFIGURE_DEPENDS platform/machine/*.cpp)
list(FILTER PLATFORM_MACHINE_SOURCES EXCLUDE REGEX "/platform/machine/host/windows/")
add_library(platform_machine STATIC ${PLATFORM_MACHINE_SOURCES})
target_include_directories(platform_machine PUBLIC ${CMAKE_SOURCE_DIR})

# The page draws its pictures but saves none, so it takes the pictures
# without their PNG files (platform/pictures/png/).
file(GLOB PLATFORM_PICTURES_SOURCES CONFIGURE_DEPENDS platform/pictures/*.cpp)
add_library(platform_pictures STATIC ${PLATFORM_PICTURES_SOURCES})
target_include_directories(platform_pictures PUBLIC ${CMAKE_SOURCE_DIR})

file(GLOB PLATFORM_WEB_SOURCES CONFIGURE_DEPENDS platform/web/*.cpp)
add_executable(intro ${PLATFORM_WEB_SOURCES})
target_include_directories(intro PRIVATE ${CMAKE_SOURCE_DIR})
# The parts and the PC call each other; the second mention of the parts lets
# the linker come back for what the machine needs of them.
target_link_libraries(intro PRIVATE intro_parts platform_pictures platform_machine intro_parts)
target_compile_options(intro_parts PRIVATE -Os)
target_compile_options(platform_machine PRIVATE -Os)
target_compile_options(platform_pictures PRIVATE -Os)
target_compile_options(intro PRIVATE -Os)
# ASYNCIFY lets the program's waits (the retrace, a key) yield to the page
# and carry on where they stood. The offset converter gives the runtime-error
# line its code location (the failing call's return address). The page is
# our own, so no shell page.
target_link_options(intro PRIVATE
    -Os
    -g0
    -sASYNCIFY
    -sASYNCIFY_STACK_SIZE=65536
    -sENVIRONMENT=web
    -sINITIAL_MEMORY=16777216
    -sEXPORTED_RUNTIME_METHODS=FS,addRunDependency,removeRunDependency
    -sUSE_OFFSET_CONVERTER
    -sMINIFY_HTML=0)
set_target_properties(intro PROPERTIES SUFFIX ".js" RUNTIME_OUTPUT_DIRECTORY ${INTRO_SITE_DIR})

# The page and its scripts, copied as they are.
file(GLOB INTRO_PAGE_FILES CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/platform/web/site/*)
set(INTRO_PAGE_OUTPUTS)
foreach(page_file IN LISTS INTRO_PAGE_FILES)
    get_filename_component(page_name ${page_file} NAME)
    add_custom_command(
        OUTPUT ${INTRO_SITE_DIR}/${page_name}
        COMMAND ${CMAKE_COMMAND} -E copy ${page_file} ${INTRO_SITE_DIR}/${page_name}
        DEPENDS ${page_file})
    list(APPEND INTRO_PAGE_OUTPUTS ${INTRO_SITE_DIR}/${page_name})
endforeach()
add_custom_target(site_page ALL DEPENDS ${INTRO_PAGE_OUTPUTS})

include(${CMAKE_SOURCE_DIR}/cmake/host_data_tools.cmake)
intro_host_data_tool(picture ${INTRO_SITE_DIR} intro6.dat)
intro_host_data_tool(music ${INTRO_SITE_DIR} music)
intro_host_data_tool(voice_driver_file ${INTRO_SITE_DIR} CT-VOICE.DRV)
