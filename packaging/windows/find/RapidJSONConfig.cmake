include(${CMAKE_CURRENT_LIST_DIR}/debian_headers.cmake)
velmora_debian_headers(RAPIDJSON_INCLUDE_DIRS rapidjson)
