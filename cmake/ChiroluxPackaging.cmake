# Debian package of the viewer and the tracking simulator, made from the
# install rules:  cd build && cpack -G DEB
set(CPACK_PACKAGE_NAME chirolux)
set(CPACK_PACKAGE_VENDOR "Velmar")
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Viewer and demonstrator for optical finger tracking")
set(CPACK_PACKAGE_DESCRIPTION
  "Chirolux receives the measurement datagrams of an optical tracking server, \
reconstructs each tracked hand and draws it in a navigable 3D view. Three \
demos run in the view: a mirror, a virtual object grasped by the hand with \
per-finger tactile feedback to the finger-tracking controller, and a real \
object that follows a tracked body. The package also holds chirolux-sim, a \
tracking simulator that sends, records and replays measurement datagrams.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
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
libqwt-qt5-6, libgl1, libglu1-mesa | libglu1")
endif()

include(CPack)
