# Cross-building Velmora for 64-bit Windows with Debian's MinGW-w64 (posix threads).
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)
set(CMAKE_C_COMPILER x86_64-w64-mingw32-gcc-posix)
set(CMAKE_CXX_COMPILER x86_64-w64-mingw32-g++-posix)
set(CMAKE_RC_COMPILER x86_64-w64-mingw32-windres)

set(CMAKE_FIND_ROOT_PATH /usr/x86_64-w64-mingw32)
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# wxWidgets for Windows is built into a prefix of its own (packaging/windows/build_wxmsw.sh):
# the searches may look there too, and its wx-config is the one to ask.
if(VELMORA_WXMSW_PREFIX)
  list(APPEND CMAKE_FIND_ROOT_PATH ${VELMORA_WXMSW_PREFIX})
  set(wxWidgets_CONFIG_EXECUTABLE ${VELMORA_WXMSW_PREFIX}/bin/wx-config CACHE FILEPATH "")
endif()

# expat for Windows is built into a prefix of its own too (packaging/windows/build_expat.sh),
# with byte positions in 64-bit numbers (XML_LARGE_SIZE), which its header must be told.
if(VELMORA_EXPAT_PREFIX)
  set(EXPAT_INCLUDE_DIR ${VELMORA_EXPAT_PREFIX}/include CACHE PATH "")
  set(EXPAT_LIBRARY ${VELMORA_EXPAT_PREFIX}/lib/libexpat.a CACHE FILEPATH "")
  add_compile_definitions(XML_LARGE_SIZE)
endif()

# Each program is one file: the C and C++ runtimes and threads are linked in, so no DLL
# travels with it.
set(CMAKE_EXE_LINKER_FLAGS_INIT "-static -static-libgcc -static-libstdc++")
# File sizes and offsets in 64 bits, as on Linux.
add_compile_definitions(_FILE_OFFSET_BITS=64)

# Debian's header-only libraries and GoogleTest's sources serve Windows as well; the
# config files beside this one hand them over without letting Linux headers in.
foreach(package nlohmann_json RapidJSON GTest)
  set(${package}_DIR ${CMAKE_CURRENT_LIST_DIR}/find CACHE PATH "")
endforeach()
