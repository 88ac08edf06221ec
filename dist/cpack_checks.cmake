# Read by cpack before it packages: a Debian package must carry the SDL runtime dependencies,
# which only dpkg-shlibdeps (package dpkg-dev, helped by `file`) can derive, its changelog and
# manual page (compressed by gzip), and release notes for the version it packages.
if(CPACK_GENERATOR STREQUAL "DEB")
  # Looked up on the PATH only, as the packaging steps run them.
  find_program(TARVICK_DPKG_SHLIBDEPS dpkg-shlibdeps NO_CACHE NO_CMAKE_SYSTEM_PATH)
  find_program(TARVICK_FILE file NO_CACHE NO_CMAKE_SYSTEM_PATH)
  if(NOT TARVICK_DPKG_SHLIBDEPS OR NOT TARVICK_FILE)
    message(FATAL_ERROR
      "Cannot build the .deb: dpkg-shlibdeps and file are needed to derive its dependencies "
      "(install the packages dpkg-dev and file).")
  endif()
  if(NOT CPACK_TARVICK_GZIP)
    message(FATAL_ERROR
      "Cannot build the .deb: its changelog and manual page need gzip, which the build did not "
      "find (install gzip and configure again).")
  endif()
  if(NOT CPACK_TARVICK_NEWS_VERSION STREQUAL CPACK_PACKAGE_VERSION)
    message(FATAL_ERROR
      "Cannot build the .deb of ${CPACK_PACKAGE_VERSION}: the newest release in NEWS.md is "
      "${CPACK_TARVICK_NEWS_VERSION} (write what ${CPACK_PACKAGE_VERSION} changes first).")
  endif()
endif()
