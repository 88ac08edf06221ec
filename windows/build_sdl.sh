#!/usr/bin/env bash
# Builds SDL2, SDL2_image (PNG, its built-in decoder) and SDL2_mixer (WAV, and Ogg Vorbis through
# its built-in decoder when the source package still has it) as static libraries for 64-bit
# Windows with MinGW-w64, from Debian's own source packages with Debian's patches applied, the
# versions (Debian revision included) of the desktop development packages installed here.
# Installs into a cache outside the work tree keyed by those versions, the cross compiler's and
# MinGW-w64's versions and the recipe (this script, windows/toolchain.cmake and
# tools/debian_sdl.sh), and prints the install prefix.
#   windows/build_sdl.sh        build if the cache lacks this key
# Needs g++-mingw-w64-x86-64-posix, dpkg-dev and the desktop SDL development packages.
# Fetching, unpacking, the libraries' options and the cache's locking are tools/debian_sdl.sh's.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
source "$here/../tools/debian_sdl.sh"

compiler=$(dpkg-query -W -f='${Version}' g++-mingw-w64-x86-64-posix)
runtime=$(dpkg-query -W -f='${Version}' mingw-w64-x86-64-dev)
key=$(debian_sdl_key "mingw-gcc-${compiler}_mingw-w64-${runtime}" "$here/build_sdl.sh" \
  "$here/toolchain.cmake")

# The toolchain file looks for libraries only in MinGW's folder and TARVICK_WINDOWS_SDL.
build_for_windows() {
  local work=$1 stage=$2
  debian_sdl_static "$work" "$stage" ogg cmake -DCMAKE_TOOLCHAIN_FILE="$here/toolchain.cmake" \
    -DTARVICK_WINDOWS_SDL="$stage"
}

debian_sdl_build windows "$key" build_for_windows
