# The SDL family built for the browser by web/build_sdl.sh, as the same targets the desktop
# build finds through find_package.
set(TARVICK_WEB_SDL "" CACHE PATH "Install prefix of the SDL libraries built for the browser")
if(NOT EXISTS "${TARVICK_WEB_SDL}/lib/libSDL2.a")
  message(FATAL_ERROR "Set TARVICK_WEB_SDL to the prefix web/build_sdl.sh prints")
endif()

function(tarvick_web_sdl target library)
  add_library(${target} STATIC IMPORTED)
  set_target_properties(${target} PROPERTIES
    IMPORTED_LOCATION ${TARVICK_WEB_SDL}/lib/${library}
    INTERFACE_INCLUDE_DIRECTORIES ${TARVICK_WEB_SDL}/include/SDL2
    # Before Emscripten's own older SDL headers, which its compiler searches as system headers.
    IMPORTED_NO_SYSTEM TRUE)
  if(ARGN)
    set_target_properties(${target} PROPERTIES INTERFACE_LINK_LIBRARIES "${ARGN}")
  endif()
endfunction()

tarvick_web_sdl(SDL2::SDL2 libSDL2.a)
tarvick_web_sdl(SDL2_image::SDL2_image libSDL2_image.a SDL2::SDL2)
tarvick_web_sdl(SDL2_mixer::SDL2_mixer libSDL2_mixer.a SDL2::SDL2)
