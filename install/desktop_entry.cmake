# Run by cmake --install, when the prefix is known (--prefix may choose
# another than the build's): writes the desktop entry with the launcher's
# full path in Exec, quoted by the desktop entry rules, so that any prefix
# starts it. Inside the double quotes a backslash goes before ", `, $ and
# \; then the value's own escapes double every backslash and write a line
# end, tab or carriage return as \n, \t, \r; and % is written %%, as it
# would otherwise begin a field code.
#
# Given ENTRY_SOURCE, ENTRY_FOLDER and LAUNCHER_FROM_PREFIX.
set(launcher "${CMAKE_INSTALL_PREFIX}/${LAUNCHER_FROM_PREFIX}")
string(REPLACE "\\" "\\\\" quoted "${launcher}")
string(REGEX REPLACE "([\"`$])" "\\\\\\1" quoted "${quoted}")
string(REPLACE "\\" "\\\\" quoted "${quoted}")
string(REPLACE "\n" "\\n" quoted "${quoted}")
string(REPLACE "\t" "\\t" quoted "${quoted}")
string(REPLACE "\r" "\\r" quoted "${quoted}")
string(REPLACE "%" "%%" quoted "${quoted}")
# A launcher that reads Exec with GLib looks for the program as written,
# before it turns %% back into %, and so finds none in a prefix with a %:
# env is found, and is handed the launcher's path with its % restored.
if(launcher MATCHES "%")
    set(LAUNCHER_EXEC "env \"${quoted}\"")
else()
    set(LAUNCHER_EXEC "\"${quoted}\"")
endif()
set(entry "$ENV{DESTDIR}${CMAKE_INSTALL_PREFIX}/${ENTRY_FOLDER}/vorkelund-intro.desktop")
message(STATUS "Installing: ${entry}")
configure_file("${ENTRY_SOURCE}" "${entry}" @ONLY)
list(APPEND CMAKE_INSTALL_MANIFEST_FILES "${entry}")
