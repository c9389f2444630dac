# The compiler and linker flags with which Debian builds its packages, all
# hardening features on: fortified C library calls, stack protector, full
# RELRO with immediate binding (the compiler already makes position
# independent executables). The package is built in build/ with the tests,
# so every build takes them, except sanitizer builds, whose own run-time
# checks replace them, and debug builds, which fortifying would optimise.
# Assertions stay on: the flags carry no -DNDEBUG.
set(CHIROLUX_HARDENING_DEFAULT ON)
if(CMAKE_CXX_FLAGS MATCHES "-fsanitize" OR CMAKE_BUILD_TYPE STREQUAL "Debug")
  set(CHIROLUX_HARDENING_DEFAULT OFF)
endif()
option(CHIROLUX_HARDENING "Build with Debian's hardening flags (dpkg-buildflags)" ${CHIROLUX_HARDENING_DEFAULT})

find_program(CHIROLUX_DPKG_BUILDFLAGS dpkg-buildflags)
if(CHIROLUX_HARDENING AND NOT CHIROLUX_DPKG_BUILDFLAGS)
  message(WARNING "dpkg-buildflags (Debian package dpkg-dev) is missing: the build is not hardened.")
elseif(CHIROLUX_HARDENING)
  # Run from the source tree, so that the file names the flags map to
  # relative ones are those of this tree.
  foreach(kind CPPFLAGS CFLAGS CXXFLAGS LDFLAGS)
    execute_process(
      COMMAND ${CMAKE_COMMAND} -E env DEB_BUILD_MAINT_OPTIONS=hardening=+all
              ${CHIROLUX_DPKG_BUILDFLAGS} --get ${kind}
      WORKING_DIRECTORY ${PROJECT_SOURCE_DIR}
      OUTPUT_VARIABLE chirolux_${kind}
      OUTPUT_STRIP_TRAILING_WHITESPACE
      RESULT_VARIABLE status)
    if(NOT status EQUAL 0)
      message(FATAL_ERROR "dpkg-buildflags --get ${kind} failed: ${status}")
    endif()
  endforeach()
  string(APPEND CMAKE_C_FLAGS " ${chirolux_CPPFLAGS} ${chirolux_CFLAGS}")
  string(APPEND CMAKE_CXX_FLAGS " ${chirolux_CPPFLAGS} ${chirolux_CXXFLAGS}")
  string(APPEND CMAKE_EXE_LINKER_FLAGS " ${chirolux_LDFLAGS}")
  string(APPEND CMAKE_SHARED_LINKER_FLAGS " ${chirolux_LDFLAGS}")
  string(APPEND CMAKE_MODULE_LINKER_FLAGS " ${chirolux_LDFLAGS}")
endif()
