# The SDL family built for Windows by windows/build_sdl.sh (static libraries under
# TARVICK_WINDOWS_SDL), as the same targets the desktop build finds. SDL2's own package gives
# SDL2::SDL2 (with the Windows libraries it needs) and SDL2::SDL2main; SDL2_image's package asks
# for libpng even when it decodes PNG itself, so it and SDL2_mixer are declared here.
set(TARVICK_WINDOWS_SDL "" CACHE PATH "Install prefix of the SDL libraries built for Windows")
if(NOT EXISTS "${TARVICK_WINDOWS_SDL}/lib/libSDL2_image.a")
  message(FATAL_ERROR "Set TARVICK_WINDOWS_SDL to the prefix windows/build_sdl.sh prints")
endif()
find_package(SDL2 CONFIG REQUIRED)
foreach(library SDL2_image SDL2_mixer)
  add_library(${library}::${library} STATIC IMPORTED)
  set_target_properties(${library}::${library} PROPERTIES
    IMPORTED_LOCATION ${TARVICK_WINDOWS_SDL}/lib/lib${library}.a
    INTERFACE_INCLUDE_DIRECTORIES ${TARVICK_WINDOWS_SDL}/include/SDL2
    INTERFACE_LINK_LIBRARIES SDL2::SDL2)
endforeach()
