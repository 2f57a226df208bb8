# Where `cmake --install` puts the desktop integration and the manual, and how CPack
# makes a .deb of it. The programs install themselves (cli/, ui/).

find_package(Python3 COMPONENTS Interpreter)
set(velmora_icon_xpm ${PROJECT_SOURCE_DIR}/resources/velmora_icon.xpm)
if(Python3_Interpreter_FOUND AND EXISTS ${velmora_icon_xpm})
  # The theme wants a PNG; the program compiles in the XPM, so both come from one picture.
  set(velmora_icon_png ${PROJECT_BINARY_DIR}/velmora.png)
  add_custom_command(OUTPUT ${velmora_icon_png}
    COMMAND Python3::Interpreter ${PROJECT_SOURCE_DIR}/packaging/xpm_to_png.py ${velmora_icon_xpm} ${velmora_icon_png}
    DEPENDS ${velmora_icon_xpm} ${PROJECT_SOURCE_DIR}/packaging/xpm_to_png.py
    COMMENT "Drawing the 48x48 desktop icon")
  add_custom_target(velmora_icon ALL DEPENDS ${velmora_icon_png})
  install(FILES ${velmora_icon_png} DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/48x48/apps)
else()
  message(WARNING "python3 or the icon is missing: the desktop icon will not be installed")
endif()

install(FILES ${PROJECT_SOURCE_DIR}/packaging/velmora.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES ${PROJECT_SOURCE_DIR}/docs/velmora-cli.1 DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME velmora)
set(CPACK_PACKAGE_VENDOR "Velmora developers")
set(CPACK_PACKAGE_CONTACT "Velmora developers <velmora@localhost>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "moves a two-line element set in time when a launch slips")
set(CPACK_PACKAGE_DESCRIPTION "Velmora shifts the epoch of a satellite's two-line element set by a launch delay \
and turns its RAAN at the sidereal rate, leaving every other character as it was. It has a desktop \
program and velmora-cli for scripts and whole catalogs.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION science)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
# Runtime dependencies come from the libraries the programs link, as dpkg-shlibdeps finds them.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
include(CPack)
