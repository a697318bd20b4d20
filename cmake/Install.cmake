# Installs like a desktop game: the program in bin, its data in share/marble-race (where
# the program looks for it, relative to its own location), a .desktop entry, the icon, an
# AppStream file, the manual page and the package's documents in the XDG and FHS places;
# and CPack makes a .deb of the same, with the program in /usr/games as Debian keeps games.
include(GNUInstallDirs)

# Who answers for the package: the Debian control file, the changelog, the copyright file
# and the AppStream file all take it from here.
set(MR_MAINTAINER "The Marble Race developers <developers@marble-race.example.org>"
    CACHE STRING "Maintainer of the package, as Name <address>")
set(MR_HOMEPAGE "https://marble-race.example.org" CACHE STRING "The game's home page")
set(MR_APPSTREAM_ID "org.example.marble_race" CACHE STRING "The game's AppStream id")

set(mr_pkg ${CMAKE_BINARY_DIR}/packaging)
configure_file(${CMAKE_SOURCE_DIR}/packaging/changelog.in ${mr_pkg}/changelog @ONLY)
configure_file(${CMAKE_SOURCE_DIR}/packaging/copyright.in ${mr_pkg}/copyright @ONLY)
configure_file(${CMAKE_SOURCE_DIR}/packaging/marble-race.metainfo.xml.in
               ${mr_pkg}/${MR_APPSTREAM_ID}.metainfo.xml @ONLY)
# Debian keeps manual pages and changelogs compressed at the highest level, without the
# time stamp gzip would write, so that two builds give the same bytes.
add_custom_command(OUTPUT ${mr_pkg}/changelog.gz
                   COMMAND gzip -9nc ${mr_pkg}/changelog > ${mr_pkg}/changelog.gz
                   DEPENDS ${mr_pkg}/changelog VERBATIM)
add_custom_command(OUTPUT ${mr_pkg}/marble-race.6.gz
                   COMMAND gzip -9nc ${CMAKE_SOURCE_DIR}/packaging/marble-race.6 > ${mr_pkg}/marble-race.6.gz
                   DEPENDS ${CMAKE_SOURCE_DIR}/packaging/marble-race.6 VERBATIM)
add_custom_target(package_documents ALL DEPENDS ${mr_pkg}/changelog.gz ${mr_pkg}/marble-race.6.gz)

install(TARGETS marble-race RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(DIRECTORY ${CMAKE_SOURCE_DIR}/assets/ DESTINATION ${CMAKE_INSTALL_DATADIR}/marble-race)
install(FILES ${CMAKE_SOURCE_DIR}/packaging/marble-race.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES ${CMAKE_BINARY_DIR}/marble-race.png DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/256x256/apps)
install(FILES ${mr_pkg}/${MR_APPSTREAM_ID}.metainfo.xml DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
install(FILES ${mr_pkg}/marble-race.6.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man6)
install(FILES ${mr_pkg}/changelog.gz ${mr_pkg}/copyright DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/marble-race)

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME marble-race)
set(CPACK_PACKAGE_VENDOR "The Marble Race developers")
set(CPACK_PACKAGE_CONTACT "${MR_MAINTAINER}")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "2D marble-racing game with a physics course")
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION
    "Keep a collection of named marbles, each with a colour and, optionally,
a photo cut to a disc; pick the marbles that race and a favourite, and
watch them roll down a course of pegs, fans, gravity pads, boost ramps
and moving obstacles. The camera follows the leader and the first marble
over the finish line wins.
.
Every race is kept: a results board, the race history, each marble's
career, exact replays and a slow photo finish. Everything is stored on
the computer.")
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE "${MR_HOMEPAGE}")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION games)
# The shared libraries the program links are found by dpkg-shlibdeps; the font is opened
# at run time, so it is named here.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "fonts-dejavu-core")
# Debian keeps games in /usr/games; the program finds its data from there just as well
# (../share/marble-race), while `cmake --install` keeps the usual bin folder.
set(CPACK_PRE_BUILD_SCRIPTS ${CMAKE_SOURCE_DIR}/cmake/DebGamesFolder.cmake)
include(CPack)
