# Installation and the Debian package.
#
# The program goes into games/ (where Debian keeps games; in every user's PATH) and its content/
# (the same on every architecture) into share/tarvick/, where the program looks when there is no
# content/ beside it. Beside them: the desktop entry, the icons and the metainfo under the
# reverse-DNS id that software centres know the game by, a manual page, and the changelog and
# copyright file a Debian package carries.
include(GNUInstallDirs)
include(${CMAKE_CURRENT_LIST_DIR}/news.cmake)

# The reverse-DNS id, written only here: the desktop entry, the metainfo and the icons are named
# and filled in from it, and the package check reads it back from the package.
set(TARVICK_ID io.github.tarvick.tarvick)
set(TARVICK_MAINTAINER "Tarvick developers <tarvick@users.noreply.github.com>")
set(dist_out ${PROJECT_BINARY_DIR}/dist)

# The release notes and the licence are read here, so a change to them configures again.
set_property(DIRECTORY ${PROJECT_SOURCE_DIR} APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS
             ${PROJECT_SOURCE_DIR}/NEWS.md ${PROJECT_SOURCE_DIR}/LICENSE)
tarvick_read_news(${PROJECT_SOURCE_DIR}/NEWS.md "${TARVICK_MAINTAINER}")
set(TARVICK_RELEASE_DATE ${TARVICK_NEWS_DATE})
configure_file(${CMAKE_CURRENT_LIST_DIR}/tarvick.metainfo.xml.in
               ${dist_out}/${TARVICK_ID}.metainfo.xml @ONLY)
configure_file(${CMAKE_CURRENT_LIST_DIR}/tarvick.desktop.in ${dist_out}/${TARVICK_ID}.desktop @ONLY)
configure_file(${CMAKE_CURRENT_LIST_DIR}/tarvick.6.in ${dist_out}/tarvick.6 @ONLY)
# Written through a variable: the text itself is never searched for @...@.
file(CONFIGURE OUTPUT ${dist_out}/changelog CONTENT "@TARVICK_DEBIAN_CHANGELOG@\n" @ONLY)

# The copyright file in Debian's machine-readable form, from LICENSE: its copyright line and
# the permission text after it (MIT's wording, which Debian calls Expat).
file(READ ${PROJECT_SOURCE_DIR}/LICENSE license)
if(NOT license MATCHES "\nCopyright \\(c\\) ([^\n]+)\n+(.*[^\n])\n*$")
  message(FATAL_ERROR "LICENSE has no line \"Copyright (c) ...\" followed by its terms")
endif()
set(TARVICK_COPYRIGHT "${CMAKE_MATCH_1}")
set(terms "${CMAKE_MATCH_2}")
string(REGEX REPLACE "\n\n+" "\n.\n" terms "${terms}")
string(REPLACE "\n" "\n " terms " ${terms}")
set(TARVICK_LICENSE_TERMS "${terms}")
file(CONFIGURE OUTPUT ${dist_out}/copyright CONTENT
"Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/
Upstream-Name: Tarvick
Upstream-Contact: @TARVICK_MAINTAINER@

Files: *
Copyright: @TARVICK_COPYRIGHT@
License: Expat
@TARVICK_LICENSE_TERMS@
" @ONLY)

# Debian wants its changelog and manual pages compressed at gzip's best, without the name and
# time stamp of the uncompressed file (which would make every build differ).
find_program(TARVICK_GZIP gzip)
if(TARVICK_GZIP)
  foreach(file changelog tarvick.6)
    execute_process(COMMAND ${TARVICK_GZIP} -9 -n -c ${dist_out}/${file}
                    OUTPUT_FILE ${dist_out}/${file}.gz RESULT_VARIABLE failed)
    if(failed)
      message(FATAL_ERROR "gzip could not compress ${dist_out}/${file}")
    endif()
  endforeach()
endif()

install(TARGETS tarvick RUNTIME DESTINATION games)
# A stripped program (cpack strips, as CPACK_STRIP_FILES below asks) also loses the compilers'
# notes, as Debian's own packaging strips them.
install(CODE "
  if(CMAKE_INSTALL_DO_STRIP)
    execute_process(COMMAND \"${CMAKE_STRIP}\" --remove-section=.comment --remove-section=.note
                            \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/games/tarvick\"
                    RESULT_VARIABLE failed)
    if(failed)
      message(FATAL_ERROR \"strip could not remove the notes of the program\")
    endif()
  endif()")
install(DIRECTORY ${PROJECT_BINARY_DIR}/content/ DESTINATION ${CMAKE_INSTALL_DATADIR}/tarvick/content)
install(FILES ${dist_out}/${TARVICK_ID}.desktop
        DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES ${dist_out}/${TARVICK_ID}.metainfo.xml DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
install(FILES ${dist_out}/copyright DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/tarvick)
if(TARVICK_GZIP)
  install(FILES ${dist_out}/changelog.gz DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/tarvick)
  install(FILES ${dist_out}/tarvick.6.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man6)
endif()
foreach(size 64 256)
  install(FILES ${PROJECT_BINARY_DIR}/content/icon-${size}.png
          DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps
          RENAME ${TARVICK_ID}.png)
endforeach()

set(CPACK_PACKAGE_NAME tarvick)
set(CPACK_PACKAGE_VENDOR "Tarvick developers")
set(CPACK_PACKAGE_CONTACT "${TARVICK_MAINTAINER}")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "organise the warehouse workers into a union")
# Debian shows the description as it is: lines under 80 characters.
set(CPACK_PACKAGE_DESCRIPTION
    "A small 2-D game for a desktop window or full screen, played with the
keyboard or a game controller. You are a delivery driver who walks into the
RERE warehouse to organise its workers into a union: recruit workers in a new
maze every time while the managers chase you, open the four-pad memory lock,
and win the negotiation with the chief executive by dodging his coins and
throwing bottles back.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_GENERATOR DEB)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION games)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# A cross build packages for its target, whose Debian name the toolchain file gives
# (arm64/toolchain.cmake); dpkg-shlibdeps then finds the target's libraries where multiarch put
# them.
if(TARVICK_DEBIAN_ARCHITECTURE)
  set(CPACK_DEBIAN_PACKAGE_ARCHITECTURE ${TARVICK_DEBIAN_ARCHITECTURE})
endif()
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
# The program without its symbols and debug information.
set(CPACK_STRIP_FILES ON)
# For the checks below (dist/cpack_checks.cmake).
set(CPACK_TARVICK_NEWS_VERSION ${TARVICK_NEWS_VERSION})
set(CPACK_TARVICK_GZIP "${TARVICK_GZIP}")
set(CPACK_PROJECT_CONFIG_FILE ${CMAKE_CURRENT_LIST_DIR}/cpack_checks.cmake)
include(CPack)
