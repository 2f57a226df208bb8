# Where `cmake --install` puts the desktop integration, the manuals and the Debian
# documents, and how CPack makes the two packages of them: velmora-cli (component cli)
# and velmora (component desktop). The programs install themselves (cli/, ui/).

set(velmora_doc_dir ${CMAKE_INSTALL_DATADIR}/doc)
set(velmora_debian_dir ${PROJECT_SOURCE_DIR}/packaging/debian)

# Installs FILE gzip-compressed (as Debian wants manuals and changelogs) under
# DESTINATION/NAME.gz in COMPONENT.
function(velmora_install_gzipped file name destination component)
  set(compressed ${PROJECT_BINARY_DIR}/gzipped/${component}/${name}.gz)
  add_custom_command(OUTPUT ${compressed}
    COMMAND ${CMAKE_COMMAND} -DINPUT=${file} -DOUTPUT=${compressed}
            -P ${PROJECT_SOURCE_DIR}/packaging/gzip_file.cmake
    DEPENDS ${file} ${PROJECT_SOURCE_DIR}/packaging/gzip_file.cmake
    COMMENT "Compressing ${name} for ${component}")
  string(MAKE_C_IDENTIFIER "gzipped_${component}_${name}" target)
  add_custom_target(${target} ALL DEPENDS ${compressed})
  install(FILES ${compressed} DESTINATION ${destination} COMPONENT ${component})
endfunction()

# The documents every package carries in /usr/share/doc/<package>.
function(velmora_install_debian_documents component package)
  install(FILES ${velmora_debian_dir}/${package}.copyright DESTINATION ${velmora_doc_dir}/${package}
          RENAME copyright COMPONENT ${component})
  # One changelog for both packages: they are built and released together.
  velmora_install_gzipped(${velmora_debian_dir}/changelog changelog ${velmora_doc_dir}/${package} ${component})
endfunction()

# A stripped package program also loses the compilers' version notes, as in any Debian
# package (dh_strip); CPack's strip keeps them.
function(velmora_drop_comment_section target component)
  set(installed "\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_BINDIR}/$<TARGET_FILE_NAME:${target}>")
  install(CODE "if(CMAKE_INSTALL_DO_STRIP)
    execute_process(COMMAND \"${CMAKE_OBJCOPY}\" --remove-section=.comment \"${installed}\"
                    COMMAND_ERROR_IS_FATAL ANY)
  endif()" COMPONENT ${component})
endfunction()

velmora_drop_comment_section(velmora-cli cli)
# Loaded by bash-completion the first time velmora-cli is completed.
install(FILES ${PROJECT_SOURCE_DIR}/packaging/bash-completion/velmora-cli
        DESTINATION ${CMAKE_INSTALL_DATADIR}/bash-completion/completions COMPONENT cli)
velmora_install_gzipped(${PROJECT_SOURCE_DIR}/docs/velmora-cli.1 velmora-cli.1 ${CMAKE_INSTALL_MANDIR}/man1 cli)
velmora_install_debian_documents(cli velmora-cli)

if(VELMORA_BUILD_GUI)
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
    install(FILES ${velmora_icon_png} DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/48x48/apps
            COMPONENT desktop)
  else()
    message(WARNING "python3 or the icon is missing: the desktop icon will not be installed")
  endif()

  install(FILES ${PROJECT_SOURCE_DIR}/packaging/velmora.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications
          COMPONENT desktop)
  # Software centres list the program from this; its file is named after the component id.
  install(FILES ${PROJECT_SOURCE_DIR}/packaging/velmora.metainfo.xml DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo
          RENAME invalid.velmora.velmora.metainfo.xml COMPONENT desktop)
  velmora_install_gzipped(${PROJECT_SOURCE_DIR}/docs/velmora.1 velmora.1 ${CMAKE_INSTALL_MANDIR}/man1 desktop)
  velmora_install_debian_documents(desktop velmora)
  if(TARGET velmora)
    velmora_drop_comment_section(velmora desktop)
  endif()
endif()

# The packages. Each lists only what its own programs link (dpkg-shlibdeps), so
# velmora-cli needs nothing but the C and C++ runtime.
set(CPACK_GENERATOR DEB)
set(CPACK_DEB_COMPONENT_INSTALL ON)
set(CPACK_COMPONENTS_ALL cli)
if(VELMORA_BUILD_GUI)
  list(APPEND CPACK_COMPONENTS_ALL desktop)
endif()
set(CPACK_PACKAGE_NAME velmora)
set(CPACK_PACKAGE_VENDOR "The Velmora developers")
# The project has no mail host of its own: the reserved .invalid domain says so plainly
# instead of borrowing someone else's. Set a real address here when there is one.
set(VELMORA_PACKAGE_MAINTAINER "Velmora developers <velmora@velmora.invalid>"
    CACHE STRING "The Maintainer field of the Debian packages")
set(CPACK_PACKAGE_CONTACT "${VELMORA_PACKAGE_MAINTAINER}")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS
    OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_COMPRESSION_TYPE xz)
set(CPACK_DEBIAN_PACKAGE_SECTION science)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SOURCE velmora)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)

# Descriptions: a synopsis, then lines under 80 columns.
set(CPACK_DEBIAN_CLI_PACKAGE_NAME velmora-cli)
set(CPACK_COMPONENT_CLI_DESCRIPTION "shift two-line element sets in time for a delayed launch
Velmora moves a satellite's two-line element set (TLE) prepared for the
expected launch time to the actual one: it shifts the epoch on line 1 by the
delay and turns the right ascension of the ascending node on line 2 with the
Earth at the sidereal rate, leaving every other character as it was.
.
velmora-cli does this for scripts: single sets or whole catalogs, from files
or pipes, with the time change given as hours, minutes and seconds, as two
UTC instants, or up to now; optional checksum repair and JSON output.")

set(CPACK_DEBIAN_DESKTOP_PACKAGE_NAME velmora)
# The form is laid out in units of its 8-point Arial; Liberation Sans has Arial's
# metrics, and with another sans font the fields overflow the window.
set(CPACK_DEBIAN_DESKTOP_PACKAGE_DEPENDS fonts-liberation)
# fonts-liberation also satisfies fontconfig's need for a font, and then nothing brings
# the sans font GTK draws menus and buttons in: they would come out in Liberation Mono.
set(CPACK_DEBIAN_DESKTOP_PACKAGE_RECOMMENDS fonts-dejavu-core)
# The window does not run velmora-cli; it only points to it for whole catalogs.
set(CPACK_DEBIAN_DESKTOP_PACKAGE_SUGGESTS velmora-cli)
set(CPACK_COMPONENT_DESKTOP_DESCRIPTION "shift a two-line element set in time for a delayed launch (desktop)
Velmora moves a satellite's two-line element set (TLE) prepared for the
expected launch time to the actual one: it shifts the epoch on line 1 by the
delay and turns the right ascension of the ascending node on line 2 with the
Earth at the sidereal rate, leaving every other character as it was.
.
This package holds the desktop program: load a set by opening or dropping a
file, enter the delay or take it from the running UTC clock, and save the
adjusted set. velmora-cli (a separate package) does the same for scripts.")
include(CPack)
