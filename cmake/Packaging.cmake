# Installation and the Debian package.
#
# `cmake --install` places the program, its launcher, the desktop entry, the
# icon and the user guide under the usual folders of the prefix; CPack builds a
# Debian package of the same files (scripts/package).

include(GNUInstallDirs)

# The user guide is installed as share/doc/gridvale/guide; the program finds it
# from its own folder, so an installation can be moved to another prefix.
set(GV_GUIDE_INSTALL_DIR "${CMAKE_INSTALL_DATAROOTDIR}/doc/gridvale/guide")
file(RELATIVE_PATH gv_guide_from_bin "/prefix/${CMAKE_INSTALL_BINDIR}" "/prefix/${GV_GUIDE_INSTALL_DIR}")
if(TARGET gridvale_app)
  target_compile_definitions(gridvale_app PRIVATE
    GV_GUIDE_FROM_BIN="${gv_guide_from_bin}/index.html"
    # A program started from its build folder opens the guide of the source tree.
    GV_GUIDE_SOURCE="${PROJECT_SOURCE_DIR}/docs/guide/index.html")
endif()

# The launcher: the desktop entry starts the program in ~/Gridvale through it.
install(PROGRAMS ${PROJECT_SOURCE_DIR}/share/bin/gridvale-launcher DESTINATION ${CMAKE_INSTALL_BINDIR})
install(FILES ${PROJECT_SOURCE_DIR}/share/applications/gridvale.desktop
        DESTINATION ${CMAKE_INSTALL_DATAROOTDIR}/applications)
install(FILES ${PROJECT_SOURCE_DIR}/share/icons/gridvale.svg
        DESTINATION ${CMAKE_INSTALL_DATAROOTDIR}/icons/hicolor/scalable/apps)
if(EXISTS ${PROJECT_SOURCE_DIR}/docs/guide/index.html)
  install(DIRECTORY ${PROJECT_SOURCE_DIR}/docs/guide/ DESTINATION ${GV_GUIDE_INSTALL_DIR}
          FILES_MATCHING PATTERN "*.html" PATTERN "*.css" PATTERN "*.png" PATTERN "*.svg")
endif()

# The made-up league the guide's "Starting a season" imports.
install(DIRECTORY ${PROJECT_SOURCE_DIR}/share/samples/ DESTINATION ${CMAKE_INSTALL_DATAROOTDIR}/gridvale/samples
        FILES_MATCHING PATTERN "*.csv" PATTERN "*.ics")

# The Debian package.
set(GV_PACKAGE_CONTACT "Gridvale maintainers <maintainers@localhost>" CACHE STRING "Maintainer of the Debian package")

option(GV_PACKAGE_SERVER "Pack the pool service (gridvale-server) instead of the program" OFF)

set(CPACK_PACKAGE_NAME gridvale)
set(CPACK_PACKAGE_VENDOR "Gridvale")
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_CONTACT ${GV_PACKAGE_CONTACT})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Run a football picks pool through a season")
set(CPACK_PACKAGE_DESCRIPTION
    "Gridvale is a desktop program for the administrator of a football picks pool: \
schedules, pools and their scoring rules, players, and every week the pick sheet, \
picks, point spreads and final scores, with weekly recaps, rankings and team \
standings that can be printed, exported and e-mailed.")
set(CPACK_PACKAGE_INSTALL_DIRECTORY gridvale)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_GENERATOR DEB)

set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION misc)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
# dpkg-shlibdeps adds the shared libraries the program links (Qt 6 Core, Gui,
# Widgets, PrintSupport and Xml, SQLite, libcurl, QtKeychain) with the versions
# it needs. Named here is what it loads or runs without linking: the platform
# plugins that show the windows, the desktop hand-over (xdg-open, xdg-email)
# and the fonts the reports are laid out with.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "qt6-qpa-plugins (>= 6.4), xdg-utils, fonts-dejavu-core, fonts-dejavu-extra")

if(GV_PACKAGE_SERVER)
  # Its own package: the server, its configuration (a conffile), a systemd
  # unit, and a system user with an owner-only data folder made at install.
  set(CPACK_PACKAGE_NAME gridvale-server)
  set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Gridvale pool service")
  set(CPACK_PACKAGE_DESCRIPTION
      "The online pool service for Gridvale: pool administrators keep their pools, \
players and picks on it, and it publishes the season's schedules, scores and spreads.")
  set(CPACK_DEB_COMPONENT_INSTALL ON)
  set(CPACK_COMPONENTS_ALL server)
  set(CPACK_COMPONENTS_GROUPING ALL_COMPONENTS_IN_ONE)
  set(CPACK_DEBIAN_PACKAGE_NAME gridvale-server)
  set(CPACK_DEBIAN_PACKAGE_DEPENDS "libqt6sql6-sqlite (>= 6.4), adduser")
  set(CPACK_DEBIAN_PACKAGE_CONTROL_EXTRA ${PROJECT_SOURCE_DIR}/share/server/postinst
      ${PROJECT_SOURCE_DIR}/share/server/prerm ${PROJECT_SOURCE_DIR}/share/server/conffiles)
endif()

include(CPack)
