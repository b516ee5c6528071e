# The packages that cpack makes: on Linux a .deb of what the package preset
# installs (the library, the command, the on-screen module, the manual page,
# the completion, the pkg-config and CMake files, the licence), its
# dependencies found by dpkg-shlibdeps; in the Windows build a .zip for a
# host's integrator: the DLL, its import library and a .def, the headers, a
# sample C host and README-windows.txt.
set(CPACK_PACKAGE_NAME tlumacz)
set(CPACK_PACKAGE_VENDOR "the tlumacz authors")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Translation of an accounting application's printouts into foreign languages")
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_RESOURCE_FILE_LICENSE ${PROJECT_SOURCE_DIR}/LICENSE)
set(CPACK_PACKAGE_DIRECTORY ${PROJECT_BINARY_DIR}/packages)
include(GNUInstallDirs)

if(WIN32)
  set(CPACK_GENERATOR ZIP)
  set(CPACK_PACKAGE_FILE_NAME "tlumacz-${PROJECT_VERSION}-win32")
  install(FILES ${PROJECT_SOURCE_DIR}/examples/host.c DESTINATION sample)
  install(FILES ${PROJECT_SOURCE_DIR}/packaging/README-windows.txt DESTINATION .)
  install(FILES ${PROJECT_SOURCE_DIR}/LICENSE DESTINATION . RENAME LICENSE.txt)
  # cpack installs the DLL and what goes with it, without building the tests.
  set(CMAKE_SKIP_INSTALL_ALL_DEPENDENCY ON)
else()
  install(FILES ${PROJECT_SOURCE_DIR}/LICENSE DESTINATION ${CMAKE_INSTALL_DOCDIR})
  set(CPACK_GENERATOR DEB)
  # The package installs under /usr, and the files that name their prefix
  # (tlumacz.pc) are written for it, not for the staging folder.
  set(CPACK_SET_DESTDIR ON)
  set(CPACK_INSTALL_PREFIX /usr)
  set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
  set(CPACK_DEBIAN_PACKAGE_MAINTAINER "the tlumacz authors")
  set(CPACK_DEBIAN_PACKAGE_SECTION libs)
  set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
  # Loaded by the command only for PO files (dlopen), so dpkg-shlibdeps does
  # not see it.
  set(CPACK_DEBIAN_PACKAGE_DEPENDS "libgettextpo0")
  set(CPACK_DEBIAN_PACKAGE_DESCRIPTION "The library looks each text of a printout up in a translation store of INI
files, tells at the end which phrases had no translation, and offers an
editor window; the tlumacz command prints, reports coverage and exchanges
translations with GNU gettext PO files. License: MIT.")
endif()
include(CPack)
