# The Debian package, made by `cpack -G DEB` in the build folder (scripts/package.sh does the
# whole job): everything cmake/Install.cmake installs, under /usr, plus the files Debian asks
# of every package in /usr/share/doc/fortlink. Debian's policy puts a game's program in
# /usr/games and its data in /usr/share/games, so package.sh configures its build with
# CMAKE_INSTALL_BINDIR=games and CMAKE_INSTALL_DATADIR=share/games. Dependencies are read from the program's shared
# libraries by dpkg-shlibdeps, so they follow whatever the build linked.

# The web build is served from a site folder (cmake/Web.cmake); it packages nothing here.
if(EMSCRIPTEN)
  return()
endif()

set(FORTLINK_MAINTAINER "The Fortlink team <team@fortlink.invalid>")

# Debian's changelog, compressed without a timestamp so the package is repeatable.
string(TIMESTAMP FORTLINK_CHANGELOG_DATE "%a, %d %b %Y 00:00:00 +0000" UTC)
configure_file(${CMAKE_SOURCE_DIR}/desktop/changelog.in ${CMAKE_BINARY_DIR}/desktop/changelog @ONLY)
set(FORTLINK_DOC_DIR ${CMAKE_INSTALL_DATAROOTDIR}/doc/fortlink)
install(FILES ${CMAKE_SOURCE_DIR}/desktop/copyright DESTINATION ${FORTLINK_DOC_DIR})
if(GZIP_PROGRAM)
  add_custom_command(OUTPUT ${CMAKE_BINARY_DIR}/desktop/changelog.gz
    COMMAND ${GZIP_PROGRAM} -9nc ${CMAKE_BINARY_DIR}/desktop/changelog > ${CMAKE_BINARY_DIR}/desktop/changelog.gz
    DEPENDS ${CMAKE_BINARY_DIR}/desktop/changelog)
  add_custom_target(debian_changelog ALL DEPENDS ${CMAKE_BINARY_DIR}/desktop/changelog.gz)
  install(FILES ${CMAKE_BINARY_DIR}/desktop/changelog.gz DESTINATION ${FORTLINK_DOC_DIR})
endif()

# The copyright file names the font artgen ships; it must be the one it says.
if(NOT EXISTS /usr/share/fonts/opentype/cabin/Cabin-Bold.otf)
  message(WARNING "fonts-cabin is not installed: artgen ships its fallback font, which "
    "desktop/copyright does not describe; run scripts/install-deps.sh before packaging")
endif()

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME fortlink)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR "The Fortlink team")
set(CPACK_PACKAGE_CONTACT ${FORTLINK_MAINTAINER})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "turn-based territory war game of forts, dice and links")
set(CPACK_PACKAGE_DESCRIPTION
"Fortlink is played on hand-made boards whose forts are joined by roads. Up to
six sides take turns to attack linked forts: both forts roll one die per troop
and the higher total wins, ties going to the defender. At the end of a turn a
side is reinforced by the yield of its largest connected group of forts. Hold
every fort to win.

Play against up to five computer opponents on three difficulties, or share the
screen with friends; climb a ranking of fifteen levels; learn the game in a
tutorial match. An unfinished match is saved every turn and can be resumed.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION games)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE https://fortlink.invalid/)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_COMPRESSION_TYPE xz)
include(CPack)
