# GoogleTest built from the sources Debian ships in /usr/src/googletest; its own build
# names the targets GTest::gtest_main and GTest::gmock.
if(NOT TARGET gtest_main)
  set(INSTALL_GTEST OFF CACHE BOOL "" FORCE)
  add_subdirectory(/usr/src/googletest ${CMAKE_BINARY_DIR}/googletest EXCLUDE_FROM_ALL)
endif()
set(GTest_FOUND TRUE)
