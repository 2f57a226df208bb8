# Debian's hardening flags for the package build: fortified string and memory functions,
# the stack protector, and read-only relocations resolved at start (relro, bind-now).
# They come from dpkg-buildflags, as in any Debian package build, so a newer dpkg's
# choice is taken as it is.

find_program(DPKG_BUILDFLAGS dpkg-buildflags REQUIRED)

# Prints one kind of flags (CPPFLAGS, CXXFLAGS, LDFLAGS) as a CMake list.
function(velmora_debian_flags kind out)
  # bind-now is not in dpkg's default set; "+all" adds it.
  set(ENV{DEB_BUILD_MAINT_OPTIONS} "hardening=+all")
  execute_process(COMMAND ${DPKG_BUILDFLAGS} --get ${kind}
    WORKING_DIRECTORY ${PROJECT_SOURCE_DIR}
    OUTPUT_VARIABLE flags OUTPUT_STRIP_TRAILING_WHITESPACE
    COMMAND_ERROR_IS_FATAL ANY)
  separate_arguments(flags UNIX_COMMAND "${flags}")
  set(${out} ${flags} PARENT_SCOPE)
endfunction()

velmora_debian_flags(CPPFLAGS velmora_cppflags)
velmora_debian_flags(CXXFLAGS velmora_cxxflags)
velmora_debian_flags(LDFLAGS velmora_ldflags)
# Added before the project's own options, so -ffp-contract=off still comes last.
add_compile_options(${velmora_cppflags} ${velmora_cxxflags})
add_link_options(${velmora_ldflags})
message(STATUS "Debian hardening: ${velmora_cppflags} ${velmora_cxxflags} / ${velmora_ldflags}")
