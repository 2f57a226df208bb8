# Debian ships pugixml's headers and a Linux library; for Windows the library is compiled
# from Debian's source package (fetched by scripts/windows.sh into VELMORA_PUGIXML_SOURCE).
include(${CMAKE_CURRENT_LIST_DIR}/debian_headers.cmake)
if(NOT TARGET pugixml::static)
  if(NOT EXISTS "${VELMORA_PUGIXML_SOURCE}/src/pugixml.cpp")
    message(FATAL_ERROR "set VELMORA_PUGIXML_SOURCE to an unpacked pugixml source (scripts/windows.sh does)")
  endif()
  add_library(velmora_pugixml STATIC ${VELMORA_PUGIXML_SOURCE}/src/pugixml.cpp)
  target_compile_options(velmora_pugixml PRIVATE -w)  # not our code to tidy
  target_include_directories(velmora_pugixml SYSTEM PUBLIC ${VELMORA_PUGIXML_SOURCE}/src)
  add_library(pugixml::static ALIAS velmora_pugixml)
endif()
