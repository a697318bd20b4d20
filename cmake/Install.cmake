# Installs like a desktop game: the program in bin, its data in share/marble-race (where
# the program looks for it, relative to its own location), a .desktop entry and the icon
# in the XDG places; and CPack makes a .deb of the same.
include(GNUInstallDirs)

install(TARGETS marble-race RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(DIRECTORY ${CMAKE_SOURCE_DIR}/assets/ DESTINATION ${CMAKE_INSTALL_DATADIR}/marble-race)
install(FILES ${CMAKE_SOURCE_DIR}/packaging/marble-race.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES ${CMAKE_BINARY_DIR}/marble-race.png DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/256x256/apps)

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME marble-race)
set(CPACK_PACKAGE_VENDOR "Marble Race")
set(CPACK_PACKAGE_CONTACT "Marble Race developers <marble-race@localhost>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "${PROJECT_DESCRIPTION}")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION games)
# The shared libraries the program links are found by dpkg-shlibdeps; the font is opened
# at run time, so it is named here.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "fonts-dejavu-core")
include(CPack)
