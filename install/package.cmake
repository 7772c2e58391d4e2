# cmake --build build --target package: the install as a Debian package,
# vorkelund-intro_VERSION_amd64.deb, everything under /usr. Its library
# dependencies are found by dpkg-shlibdeps from the programs themselves.
include(${CMAKE_SOURCE_DIR}/install/package_version.cmake)
include(GNUInstallDirs)

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME vorkelund-intro)
set(CPACK_PACKAGE_VERSION ${INTRO_VERSION})
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "demo-scene intro for a VGA PC with a Sound Blaster")
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION
    "VORKELUND's second version of their first intro, in a window on your desktop.\n\
Blue stripes spread down the screen and cycle, raster bars move through them,\n\
the logo glints in cycling reds and a scroll text runs through its frame,\n\
to looping music from an emulated Sound Blaster. It starts in the terminal\n\
with the card's dialogue, or from the desktop's menu.\n\
.\n\
vorkelund-intro-capture records the show without a window, frame-exact, as\n\
a video for sites, a lossless video, an animated GIF or PNG pictures.")
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION games)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(INTRO_MAINTAINER "VORKELUND intro makers <vorkelund-intro@example.org>")
set(CPACK_DEBIAN_PACKAGE_MAINTAINER ${INTRO_MAINTAINER})
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)

# What Debian asks of every package beside its files: the copyright, and
# for a package that is its own source, the changelog, compressed. The
# date is the build's (SOURCE_DATE_EPOCH when set).
string(TIMESTAMP INTRO_CHANGELOG_DATE "%a, %d %b %Y %H:%M:%S +0000" UTC)
configure_file(${CMAKE_SOURCE_DIR}/install/changelog.in ${CMAKE_BINARY_DIR}/install/changelog @ONLY)
add_custom_command(
    OUTPUT ${CMAKE_BINARY_DIR}/install/changelog.gz
    COMMAND gzip -9 -n -c ${CMAKE_BINARY_DIR}/install/changelog > ${CMAKE_BINARY_DIR}/install/changelog.gz
    DEPENDS ${CMAKE_BINARY_DIR}/install/changelog)
add_custom_target(package_changelog ALL DEPENDS ${CMAKE_BINARY_DIR}/install/changelog.gz)
install(FILES ${CMAKE_SOURCE_DIR}/install/copyright ${CMAKE_BINARY_DIR}/install/changelog.gz
    DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/vorkelund-intro)

include(CPack)
