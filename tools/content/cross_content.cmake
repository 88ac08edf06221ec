# A cross build (Windows, arm64) cannot run the content generator: it copies the content/ folder
# that a build on the build machine generated (TARVICK_CONTENT) beside its program, where the
# tests, which run in the build folder, find it too, and where the installation takes it from.
set(TARVICK_CONTENT "" CACHE PATH "The content/ folder a build on the build machine generated")
if(NOT EXISTS "${TARVICK_CONTENT}/text.png")
  message(FATAL_ERROR "Set TARVICK_CONTENT to the content/ folder a native build generated")
endif()

file(GLOB cross_content CONFIGURE_DEPENDS ${TARVICK_CONTENT}/*)
set(cross_content_stamp ${PROJECT_BINARY_DIR}/content.stamp)
add_custom_command(
  OUTPUT ${cross_content_stamp}
  COMMAND ${CMAKE_COMMAND} -E rm -rf ${PROJECT_BINARY_DIR}/content
  COMMAND ${CMAKE_COMMAND} -E copy_directory ${TARVICK_CONTENT} ${PROJECT_BINARY_DIR}/content
  COMMAND ${CMAKE_COMMAND} -E touch ${cross_content_stamp}
  DEPENDS ${cross_content}
  COMMENT "Copying the content beside the program"
  VERBATIM)
add_custom_target(content ALL DEPENDS ${cross_content_stamp})
add_dependencies(tarvick content)
