# Debian package of the viewer and the tracking simulator, made from the
# install rules:  cd build && cpack -G DEB
# scripts/package.sh makes it and runs Debian's and freedesktop's checkers on
# it. The viewer's own files are installed by app/CMakeLists.txt; this file
# adds the simulator, the manual pages and the documents Debian asks for.
set(CHIROLUX_PACKAGING_SOURCE_DIR ${PROJECT_SOURCE_DIR}/app/packaging)

# The changelog and the AppStream metadata each describe the release: a
# package whose version they do not know would contradict itself.
file(STRINGS ${CHIROLUX_PACKAGING_SOURCE_DIR}/changelog chirolux_changelog_head LIMIT_COUNT 1)
file(STRINGS ${CHIROLUX_PACKAGING_SOURCE_DIR}/example.velmar.chirolux.metainfo.xml chirolux_metainfo_release
     REGEX "<release version=\"${PROJECT_VERSION}\"")
if(NOT chirolux_changelog_head MATCHES "^chirolux \\(${PROJECT_VERSION}\\) " OR NOT chirolux_metainfo_release)
  message(FATAL_ERROR "app/packaging/changelog and app/packaging/example.velmar.chirolux.metainfo.xml "
                      "must both begin with an entry for version ${PROJECT_VERSION}.")
endif()

# The simulator needs nothing beside it, unlike the viewer.
if(TARGET chirolux-sim)
  install(TARGETS chirolux-sim RUNTIME DESTINATION bin)
endif()

# What the build makes for the package goes to build/packaging; Debian wants
# the documents compressed, without a time stamp in the header.
set(CHIROLUX_PACKAGING_BINARY_DIR ${CMAKE_BINARY_DIR}/packaging)
file(MAKE_DIRECTORY ${CHIROLUX_PACKAGING_BINARY_DIR})
find_program(CHIROLUX_GZIP gzip REQUIRED)

# The copyright file and the changelog of the package.
set(chirolux_changelog ${CHIROLUX_PACKAGING_BINARY_DIR}/changelog)
add_custom_command(OUTPUT ${chirolux_changelog}.gz
  COMMAND ${CMAKE_COMMAND} -E copy ${CHIROLUX_PACKAGING_SOURCE_DIR}/changelog ${chirolux_changelog}
  COMMAND ${CHIROLUX_GZIP} -9nf ${chirolux_changelog}
  DEPENDS ${CHIROLUX_PACKAGING_SOURCE_DIR}/changelog
  VERBATIM)
set(CHIROLUX_PACKAGE_FILES ${chirolux_changelog}.gz)
install(FILES ${CHIROLUX_PACKAGING_SOURCE_DIR}/copyright ${chirolux_changelog}.gz DESTINATION share/doc/chirolux)

# A manual page per program, made by help2man from what the program says to
# `help_option` and --version, with the sections of <program>.h2m added. The
# programs run during the build: without a display (the offscreen platform,
# should one ever be asked for) and, in a sanitizer build, without the leak
# check, as the disclosure document's generator does.
find_program(CHIROLUX_HELP2MAN help2man)
function(chirolux_add_manual program help_option summary)
  set(page ${CHIROLUX_PACKAGING_BINARY_DIR}/${program}.1)
  set(include ${CHIROLUX_PACKAGING_SOURCE_DIR}/${program}.h2m)
  add_custom_command(OUTPUT ${page}.gz
    COMMAND ${CMAKE_COMMAND} -E env ASAN_OPTIONS=detect_leaks=0 QT_QPA_PLATFORM=offscreen
            ${CHIROLUX_HELP2MAN} --no-info --section=1 --help-option=${help_option}
            --name=${summary} --include=${include} --output=${page} $<TARGET_FILE:${program}>
    COMMAND ${CHIROLUX_GZIP} -9nf ${page}
    DEPENDS ${program} ${include}
    COMMENT "Writing the manual page ${program}(1)"
    VERBATIM)
  install(FILES ${page}.gz DESTINATION share/man/man1)
  set(CHIROLUX_PACKAGE_FILES ${CHIROLUX_PACKAGE_FILES} ${page}.gz PARENT_SCOPE)
endfunction()
if(CHIROLUX_HELP2MAN)
  chirolux_add_manual(chirolux --help "viewer and demonstrator for optical finger tracking")
  if(TARGET chirolux-sim)
    chirolux_add_manual(chirolux-sim --help-all "stand-in for an optical finger tracking installation")
  endif()
else()
  message(WARNING "help2man (Debian package help2man) is missing: the programs get no manual pages.")
endif()
add_custom_target(chirolux-package-files ALL DEPENDS ${CHIROLUX_PACKAGE_FILES})

set(CPACK_PACKAGE_NAME chirolux)
set(CPACK_PACKAGE_VENDOR "Velmar")
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Viewer and demonstrator for optical finger tracking")
# Lines of at most 80 characters; an empty line separates paragraphs.
set(CPACK_PACKAGE_DESCRIPTION [[
Chirolux receives the measurement datagrams of an optical tracking server,
reconstructs each tracked hand and draws it in a navigable 3D view. Three
demos run in the view: a mirror, a virtual object grasped by the hand with
per-finger tactile feedback to the finger-tracking controller, and a real
object that follows a tracked body.

The package also holds chirolux-sim, a tracking simulator that sends, records
and replays measurement datagrams, so that the viewer can be tried without a
tracking installation.]])
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
# The package's programs lose their symbols; those of the build tree keep
# them for the debugger.
set(CPACK_STRIP_FILES ON)

set(CPACK_DEBIAN_PACKAGE_MAINTAINER "Velmar Chirolux team <chirolux@velmar.example>")
set(CPACK_DEBIAN_PACKAGE_SECTION science)
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE "https://www.velmar.example/")
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
# The runtime libraries come from what the programs link against; without
# dpkg-shlibdeps the list is given by hand.
find_program(CHIROLUX_DPKG_SHLIBDEPS dpkg-shlibdeps)
if(CHIROLUX_DPKG_SHLIBDEPS)
  set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
else()
  set(CPACK_DEBIAN_PACKAGE_DEPENDS
    "libc6, libstdc++6, libgcc-s1, libqt5core5a (>= 5.15), libqt5gui5 (>= 5.15), \
libqt5widgets5 (>= 5.15), libqt5xml5 (>= 5.15), \
libqwt-qt5-6, liblo7, libgl1, libglu1-mesa | libglu1")
endif()

include(CPack)
