# velmora.exe's resources: the icon (made from the program's own picture), the version
# information Explorer shows, and wx's manifest for common controls 6 and per-monitor
# DPI awareness. Sets velmora_windows_resources.
enable_language(RC)
find_program(VELMORA_CONVERT convert REQUIRED)  # ImageMagick

set(velmora_icon ${CMAKE_CURRENT_BINARY_DIR}/velmora.ico)
add_custom_command(OUTPUT ${velmora_icon}
                   COMMAND ${VELMORA_CONVERT} ${PROJECT_SOURCE_DIR}/resources/velmora_icon.xpm
                           -define icon:auto-resize=48,32,16 ${velmora_icon}
                   DEPENDS ${PROJECT_SOURCE_DIR}/resources/velmora_icon.xpm
                   COMMENT "Making velmora.ico")
configure_file(${CMAKE_CURRENT_LIST_DIR}/velmora.rc.in ${CMAKE_CURRENT_BINARY_DIR}/velmora.rc @ONLY)
set_source_files_properties(${CMAKE_CURRENT_BINARY_DIR}/velmora.rc PROPERTIES OBJECT_DEPENDS ${velmora_icon})
set(velmora_windows_resources ${CMAKE_CURRENT_BINARY_DIR}/velmora.rc)
