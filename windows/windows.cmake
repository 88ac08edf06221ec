# The Windows program, cross-built with MinGW-w64 (windows/toolchain.cmake) against the SDL family
# built for Windows (windows/build_sdl.sh): a program of the GUI subsystem with its icon, version
# information and manifest; the content copied beside it from a build on the build machine (the
# content generator runs there); and the two things a player downloads, a zip and an installer.
# The content is copied beside the program (tools/content/cross_content.cmake).

# No console window when started from Explorer; SDL2main's WinMain passes the arguments on as
# UTF-8.
set_target_properties(tarvick PROPERTIES WIN32_EXECUTABLE TRUE OUTPUT_NAME tarvick)

# The copyright line of LICENSE, for the version information.
file(READ ${PROJECT_SOURCE_DIR}/LICENSE windows_license)
if(NOT windows_license MATCHES "\nCopyright \\(c\\) ([^\n]+)\n")
  message(FATAL_ERROR "LICENSE has no line \"Copyright (c) ...\"")
endif()
set(TARVICK_COPYRIGHT "${CMAKE_MATCH_1}")

set(TARVICK_ICO ${PROJECT_BINARY_DIR}/windows/tarvick.ico)
set(TARVICK_MANIFEST ${PROJECT_BINARY_DIR}/windows/tarvick.manifest)
configure_file(${CMAKE_CURRENT_LIST_DIR}/tarvick.manifest.in ${TARVICK_MANIFEST} @ONLY)
configure_file(${CMAKE_CURRENT_LIST_DIR}/tarvick.rc.in ${PROJECT_BINARY_DIR}/windows/tarvick.rc
               @ONLY)
add_custom_command(
  OUTPUT ${TARVICK_ICO}
  COMMAND bash ${CMAKE_CURRENT_LIST_DIR}/make_ico.sh ${TARVICK_ICO}
          ${TARVICK_CONTENT}/icon-256.png ${TARVICK_CONTENT}/icon-64.png
  DEPENDS ${CMAKE_CURRENT_LIST_DIR}/make_ico.sh ${TARVICK_CONTENT}/icon-256.png
          ${TARVICK_CONTENT}/icon-64.png
  COMMENT "Making the program's icon"
  VERBATIM)
target_sources(tarvick PRIVATE ${PROJECT_BINARY_DIR}/windows/tarvick.rc)
set_source_files_properties(${PROJECT_BINARY_DIR}/windows/tarvick.rc PROPERTIES
                            OBJECT_DEPENDS "${TARVICK_ICO};${TARVICK_MANIFEST}")

# The zip and the installer, made from one folder staged by windows/stage.cmake.
set(windows_name tarvick-${PROJECT_VERSION}-windows-x64)
set(windows_stage ${PROJECT_BINARY_DIR}/windows/${windows_name})
set(windows_zip ${PROJECT_BINARY_DIR}/${windows_name}.zip)
set(windows_setup ${PROJECT_BINARY_DIR}/${windows_name}-setup.exe)
find_program(TARVICK_MAKENSIS makensis REQUIRED)
add_custom_target(windows_package ALL
  COMMAND ${CMAKE_COMMAND} -DPROGRAM=$<TARGET_FILE:tarvick> -DCONTENT=${TARVICK_CONTENT}
          -DSDL=${TARVICK_WINDOWS_SDL} -DSOURCE=${PROJECT_SOURCE_DIR} -DSTAGE=${windows_stage}
          -DVERSION=${PROJECT_VERSION} -DSTRIP=${CMAKE_STRIP}
          -P ${CMAKE_CURRENT_LIST_DIR}/stage.cmake
  COMMAND ${CMAKE_COMMAND} -E rm -f ${windows_zip}
  COMMAND ${CMAKE_COMMAND} -E chdir ${windows_stage}/..
          ${CMAKE_COMMAND} -E tar cf ${windows_zip} --format=zip ${windows_name}
  COMMAND ${TARVICK_MAKENSIS} -V2 -DVERSION=${PROJECT_VERSION} -DSTAGE=${windows_stage}
          -DOUTFILE=${windows_setup} ${CMAKE_CURRENT_LIST_DIR}/installer.nsi
  DEPENDS tarvick content
  BYPRODUCTS ${windows_zip} ${windows_setup}
  COMMENT "Writing ${windows_zip} and ${windows_setup}"
  VERBATIM)
