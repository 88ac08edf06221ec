# The browser build's program and its static site: our page and its scripts, the program's .js
# and .wasm, the content packed into a .data file, the icons, the app's manifest and service
# worker, and a zip of it all for a game host.
set(TARVICK_WEB_CONTENT "" CACHE PATH "The content/ folder a desktop build generated")
if(NOT EXISTS "${TARVICK_WEB_CONTENT}/text.png")
  message(FATAL_ERROR "Set TARVICK_WEB_CONTENT to a desktop build's generated content/ folder")
endif()

# The pictures the game loads; the icons go to the page instead, and the sounds are made by the
# program at start with the content generator's code (sound.cpp, built in).
file(GLOB web_content CONFIGURE_DEPENDS ${TARVICK_WEB_CONTENT}/*)
list(FILTER web_content EXCLUDE REGEX "/icon-[^/]*$")
list(FILTER web_content EXCLUDE REGEX "[.]wav$")
set(web_sound_sources ${PROJECT_SOURCE_DIR}/tools/content/sound.cpp
                      ${PROJECT_SOURCE_DIR}/tools/content/noise.cpp)
target_sources(tarvick PRIVATE ${web_sound_sources})
set(web_packed ${PROJECT_BINARY_DIR}/packed)
add_custom_command(
  OUTPUT ${web_packed}/stamp
  COMMAND ${CMAKE_COMMAND} -E rm -rf ${web_packed}
  COMMAND ${CMAKE_COMMAND} -E make_directory ${web_packed}/content
  COMMAND ${CMAKE_COMMAND} -E copy ${web_content} ${web_packed}/content
  COMMAND ${CMAKE_COMMAND} -E touch ${web_packed}/stamp
  DEPENDS ${web_content}
  COMMENT "Gathering the content to pack"
  VERBATIM)
add_custom_target(web_content DEPENDS ${web_packed}/stamp)
add_dependencies(tarvick web_content)

target_link_options(tarvick PRIVATE
  -sENVIRONMENT=web
  -sALLOW_MEMORY_GROWTH=1
  # SDL's audio resumes the browser's audio context on the first key press or click.
  "-sDEFAULT_LIBRARY_FUNCS_TO_INCLUDE=@${PROJECT_SOURCE_DIR}/web/library_funcs.txt"
  "SHELL:--preload-file ${web_packed}/content@content"
  # The in-memory files for the tests, which compare the sounds made at start with the desktop's.
  "-sEXPORTED_RUNTIME_METHODS=['FS']")
set_target_properties(tarvick PROPERTIES SUFFIX .js LINK_DEPENDS ${web_packed}/stamp)

set(TARVICK_WEB_SITE ${PROJECT_BINARY_DIR}/site CACHE PATH "Where the site is written")
set(web_site ${TARVICK_WEB_SITE})
get_filename_component(web_zip ${web_site}/../tarvick-${PROJECT_VERSION}-web.zip ABSOLUTE)
# The page shows the version: @PROJECT_VERSION@ in it becomes the project's version (and any
# other @NAME@ that of a CMake variable, so the page has no other such words).
configure_file(${PROJECT_SOURCE_DIR}/web/index.html ${PROJECT_BINARY_DIR}/index.html @ONLY)
# The page's script learns the picture's size from config.js, written here, read from the game's
# configuration (game/config.h), whose change configures anew.
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS
             ${PROJECT_SOURCE_DIR}/game/config.h)
file(STRINGS ${PROJECT_SOURCE_DIR}/game/config.h picture_size
     REGEX "^constexpr int kPicture(Width|Height) = [0-9]+;$")
foreach(line IN LISTS picture_size)
  string(REGEX REPLACE "^constexpr int kPicture(Width|Height) = ([0-9]+);$" "\\1;\\2" pair
                       "${line}")
  list(GET pair 0 side)
  list(GET pair 1 pixels)
  string(TOUPPER ${side} side)
  set(TARVICK_PICTURE_${side} ${pixels})
endforeach()
if(NOT TARVICK_PICTURE_WIDTH OR NOT TARVICK_PICTURE_HEIGHT)
  message(FATAL_ERROR "game/config.h does not give kPictureWidth and kPictureHeight")
endif()
configure_file(${PROJECT_SOURCE_DIR}/web/config.js.in ${PROJECT_BINARY_DIR}/config.js @ONLY)
set(web_scripts ${PROJECT_SOURCE_DIR}/web/page.js ${PROJECT_SOURCE_DIR}/web/app.js)
# The page as an app on a phone's home screen: its manifest and icons (web/icons.txt, one name a
# line, which the Windows build reads too: it leaves them out); a service worker keeps every file
# of the site (listed here, the worker itself apart) for play without a network.
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/web/icons.txt)
file(STRINGS ${PROJECT_SOURCE_DIR}/web/icons.txt web_icons)
set(web_cached index.html config.js page.js app.js tarvick.js tarvick.wasm tarvick.data icon.png
               manifest.json ${web_icons})
set(web_files ${web_cached} worker.js)
list(TRANSFORM web_icons PREPEND ${TARVICK_WEB_CONTENT}/ OUTPUT_VARIABLE web_icon_files)
add_custom_target(site ALL
  COMMAND ${CMAKE_COMMAND} -E rm -rf ${web_site}
  COMMAND ${CMAKE_COMMAND} -E make_directory ${web_site}
  COMMAND ${CMAKE_COMMAND} -E copy ${PROJECT_BINARY_DIR}/index.html
          ${PROJECT_BINARY_DIR}/config.js ${web_scripts} ${PROJECT_SOURCE_DIR}/web/manifest.json
          ${PROJECT_BINARY_DIR}/tarvick.js ${PROJECT_BINARY_DIR}/tarvick.wasm
          ${PROJECT_BINARY_DIR}/tarvick.data ${web_icon_files} ${web_site}
  COMMAND ${CMAKE_COMMAND} -E copy ${TARVICK_WEB_CONTENT}/icon-64.png ${web_site}/icon.png
  COMMAND ${CMAKE_COMMAND} -DSITE=${web_site} -DVERSION=${PROJECT_VERSION}
          -DTEMPLATE=${PROJECT_SOURCE_DIR}/web/worker.js.in "-DFILES=${web_cached}"
          -P ${PROJECT_SOURCE_DIR}/web/worker.cmake
  COMMAND ${CMAKE_COMMAND} -E rm -f ${web_zip}
  COMMAND ${CMAKE_COMMAND} -E chdir ${web_site}
          ${CMAKE_COMMAND} -E tar cf ${web_zip} --format=zip ${web_files}
  DEPENDS tarvick ${PROJECT_BINARY_DIR}/index.html ${PROJECT_BINARY_DIR}/config.js ${web_scripts}
          ${PROJECT_SOURCE_DIR}/web/manifest.json ${PROJECT_SOURCE_DIR}/web/worker.js.in
          ${PROJECT_SOURCE_DIR}/web/worker.cmake
  COMMENT "Writing the site to ${web_site} and ${web_zip}"
  VERBATIM)

# The frame benchmark for the browser (measured by bench/web_bench.mjs), built only when asked
# for.
add_executable(web_frames EXCLUDE_FROM_ALL ${PROJECT_SOURCE_DIR}/bench/web_frames.cpp
                                           ${web_sound_sources})
target_link_libraries(web_frames PRIVATE game)
add_dependencies(web_frames web_content)
target_link_options(web_frames PRIVATE
  -sENVIRONMENT=web
  -sALLOW_MEMORY_GROWTH=1
  "-sDEFAULT_LIBRARY_FUNCS_TO_INCLUDE=@${PROJECT_SOURCE_DIR}/web/library_funcs.txt"
  "SHELL:--preload-file ${web_packed}/content@content")
set_target_properties(web_frames PROPERTIES SUFFIX .js LINK_DEPENDS ${web_packed}/stamp
                      RUNTIME_OUTPUT_DIRECTORY ${PROJECT_BINARY_DIR}/bench)
add_custom_command(TARGET web_frames POST_BUILD
  COMMAND ${CMAKE_COMMAND} -E copy ${PROJECT_SOURCE_DIR}/bench/web_frames.html
          ${PROJECT_BINARY_DIR}/bench/index.html
  VERBATIM)
