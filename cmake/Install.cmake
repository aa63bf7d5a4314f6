# What a player's machine gets from `cmake --install` (and the Debian package, cmake/Package.cmake):
#   bin/fortlink                                   the game
#   share/fortlink/                                its resources: shipped data, generated art and sound
#   (games/fortlink and share/games/fortlink/ in the Debian package)
#   share/applications/fortlink.desktop            the application menu's entry
#   share/icons/hicolor/NxN/apps/fortlink.png      the icon, drawn by artgen at 48, 64, 128, 256
#   share/metainfo/<id>.metainfo.xml               what software centres show
#   share/man/man6/fortlink.6.gz                   the manual page, made from `fortlink --help`
#   bin/fortlink-server, share/man/man6/fortlink-server.6.gz, lib/systemd/system/fortlink-server.service
#                                                  the match server of online matches
# Tests, benchmarks and the build-time tools are not installed.

# The web build is served from a site folder (cmake/Web.cmake); it installs nothing here.
if(EMSCRIPTEN)
  return()
endif()

include(GNUInstallDirs)

# The program finds its resources from its own folder, so the installed tree may move as a
# whole. The Debian package uses Debian's games layout (scripts/package.sh sets
# CMAKE_INSTALL_BINDIR=games and CMAKE_INSTALL_DATADIR=share/games); the program is told the
# layout it was built for.
file(RELATIVE_PATH FORTLINK_DATA_FROM_BIN ${CMAKE_INSTALL_FULL_BINDIR} ${CMAKE_INSTALL_FULL_DATADIR}/fortlink)
target_compile_definitions(fortlink_app PRIVATE FORTLINK_INSTALLED_RESOURCES_FROM_BIN="${FORTLINK_DATA_FROM_BIN}")

# The AppStream id: reverse domain of the game's pages, then its name.
set(FORTLINK_APP_ID invalid.fortlink.Fortlink)
# No licence has been chosen for the game yet; say so rather than claim one.
set(FORTLINK_LICENSE LicenseRef-proprietary)
if(NOT FORTLINK_RELEASE_DATE)
  string(TIMESTAMP FORTLINK_RELEASE_DATE "%Y-%m-%d" UTC)
endif()

install(TARGETS fortlink RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(DIRECTORY ${FORTLINK_RESOURCE_DIR}/ DESTINATION ${CMAKE_INSTALL_DATADIR}/fortlink)
install(FILES ${CMAKE_SOURCE_DIR}/desktop/fortlink.desktop DESTINATION ${CMAKE_INSTALL_DATAROOTDIR}/applications)
configure_file(${CMAKE_SOURCE_DIR}/desktop/fortlink.metainfo.xml.in
  ${CMAKE_BINARY_DIR}/desktop/${FORTLINK_APP_ID}.metainfo.xml @ONLY)
install(FILES ${CMAKE_BINARY_DIR}/desktop/${FORTLINK_APP_ID}.metainfo.xml DESTINATION ${CMAKE_INSTALL_DATAROOTDIR}/metainfo)
if(FORTLINK_ICON_DIR)
  install(DIRECTORY ${FORTLINK_ICON_DIR}/ DESTINATION ${CMAKE_INSTALL_DATAROOTDIR}/icons)
endif()

# The manual page is the help text turned into roff; gzip -n keeps it byte-for-byte repeatable.
set(FORTLINK_MAN_PAGE ${CMAKE_BINARY_DIR}/man/fortlink.6)
find_program(GZIP_PROGRAM gzip)
set(man_commands COMMAND ${CMAKE_COMMAND} -DFORTLINK=$<TARGET_FILE:fortlink> -DOUT=${FORTLINK_MAN_PAGE}
  -P ${CMAKE_SOURCE_DIR}/cmake/ManPage.cmake)
set(man_installed ${FORTLINK_MAN_PAGE})
if(GZIP_PROGRAM)
  list(APPEND man_commands COMMAND ${GZIP_PROGRAM} -9nf ${FORTLINK_MAN_PAGE})
  set(man_installed ${FORTLINK_MAN_PAGE}.gz)
endif()
add_custom_command(OUTPUT ${man_installed} ${man_commands}
  DEPENDS fortlink ${CMAKE_SOURCE_DIR}/cmake/ManPage.cmake
  COMMENT "Writing the manual page from fortlink --help" VERBATIM)
add_custom_target(manpage ALL DEPENDS ${man_installed})
install(FILES ${man_installed} DESTINATION ${CMAKE_INSTALL_MANDIR}/man6)

# The match server of online matches: its program beside the game's (it finds the same resources
# from its own folder), its manual page from its --help, and a systemd unit that runs it on this
# machine only, with its matches in /var/lib/fortlink-server.
if(TARGET fortlink-server)
  install(TARGETS fortlink-server RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
  set(FORTLINK_SERVER_PATH ${CMAKE_INSTALL_FULL_BINDIR}/fortlink-server)
  configure_file(${CMAKE_SOURCE_DIR}/desktop/fortlink-server.service.in
    ${CMAKE_BINARY_DIR}/desktop/fortlink-server.service @ONLY)
  install(FILES ${CMAKE_BINARY_DIR}/desktop/fortlink-server.service DESTINATION lib/systemd/system)
  set(FORTLINK_SERVER_MAN_PAGE ${CMAKE_BINARY_DIR}/man/fortlink-server.6)
  set(server_man_commands COMMAND ${CMAKE_COMMAND} -DFORTLINK=$<TARGET_FILE:fortlink-server>
    -DOUT=${FORTLINK_SERVER_MAN_PAGE} -P ${CMAKE_SOURCE_DIR}/cmake/ManPage.cmake)
  set(server_man_installed ${FORTLINK_SERVER_MAN_PAGE})
  if(GZIP_PROGRAM)
    list(APPEND server_man_commands COMMAND ${GZIP_PROGRAM} -9nf ${FORTLINK_SERVER_MAN_PAGE})
    set(server_man_installed ${FORTLINK_SERVER_MAN_PAGE}.gz)
  endif()
  add_custom_command(OUTPUT ${server_man_installed} ${server_man_commands}
    DEPENDS fortlink-server ${CMAKE_SOURCE_DIR}/cmake/ManPage.cmake
    COMMENT "Writing the manual page from fortlink-server --help" VERBATIM)
  add_custom_target(server_manpage ALL DEPENDS ${server_man_installed})
  install(FILES ${server_man_installed} DESTINATION ${CMAKE_INSTALL_MANDIR}/man6)
endif()

# The install checks (tests/install) run cmake --install and cpack on this build.
if(TARGET fortlink_tests_install)
  target_compile_definitions(fortlink_tests_install PRIVATE FORTLINK_BUILD_DIR="${CMAKE_BINARY_DIR}"
    FORTLINK_CMAKE="${CMAKE_COMMAND}" FORTLINK_CPACK="${CMAKE_CPACK_COMMAND}"
    FORTLINK_APP_ID="${FORTLINK_APP_ID}")
  add_dependencies(fortlink_tests_install manpage)
  if(TARGET server_manpage)
    add_dependencies(fortlink_tests_install server_manpage)
  endif()
endif()
