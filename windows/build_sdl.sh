#!/usr/bin/env bash
# Builds SDL2, SDL2_image (PNG, its built-in decoder) and SDL2_mixer (WAV, and Ogg Vorbis through
# its built-in decoder when the source package still has it) as static libraries for 64-bit
# Windows with MinGW-w64, from Debian's own source packages with Debian's patches applied, the
# versions (Debian revision included) of the desktop development packages installed here.
# Installs into a cache outside the work tree keyed by those versions, the cross compiler's and
# MinGW-w64's versions and this recipe, and prints the install prefix.
#   windows/build_sdl.sh        build if the cache lacks this key
# Needs g++-mingw-w64-x86-64-posix, dpkg-dev and the desktop SDL development packages.
# Fetching, unpacking and the cache's locking are tools/debian_sdl.sh's.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
source "$here/../tools/debian_sdl.sh"

debian_sdl_versions
compiler=$(dpkg-query -W -f='${Version}' g++-mingw-w64-x86-64-posix)
runtime=$(dpkg-query -W -f='${Version}' mingw-w64-x86-64-dev)
recipe=$(cat "$here/build_sdl.sh" "$here/toolchain.cmake" "$here/../tools/debian_sdl.sh" | sha256sum | cut -c1-12)
key="sdl2-${sdl}_image-${image}_mixer-${mixer}_mingw-gcc-${compiler}_mingw-w64-${runtime}_${recipe}"

build_for_windows() {
  local work=$1 stage=$2
  local common=(-DCMAKE_TOOLCHAIN_FILE="$here/toolchain.cmake" -DTARVICK_WINDOWS_SDL="$stage"
                -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX="$stage"
                -DCMAKE_PREFIX_PATH="$stage")
  build() {
    local name=$1
    shift
    echo "Building $name for Windows" >&2
    cmake -S "$work/$name" -B "$work/build-$name" "${common[@]}" "$@" >&2
    cmake --build "$work/build-$name" -j2 >&2
    cmake --install "$work/build-$name" >&2
  }
  build libsdl2 -DSDL_SHARED=OFF -DSDL_STATIC=ON -DSDL_TEST=OFF
  local off=() format
  for format in AVIF BMP GIF JPG JXL LBM PCX PNM QOI SVG TGA TIF WEBP XCF XPM XV; do
    off+=("-DSDL2IMAGE_$format=OFF")
  done
  build libsdl2-image -DBUILD_SHARED_LIBS=OFF -DSDL2IMAGE_BACKEND_STB=ON \
    -DSDL2IMAGE_BACKEND_WIC=OFF -DSDL2IMAGE_VENDORED=OFF -DSDL2IMAGE_SAMPLES=OFF \
    -DSDL2IMAGE_PNG=ON "${off[@]}"
  # Ogg Vorbis only through stb_vorbis, which ships inside SDL_mixer's own source; no outside
  # decoder library is built or linked.
  local vorbis=""
  if [ -f "$work/libsdl2-mixer/src/codecs/stb_vorbis/stb_vorbis.h" ]; then
    vorbis=STB
    echo ogg >"$stage/mixer-formats"
  fi
  echo wav >>"$stage/mixer-formats"
  off=()
  for format in FLAC MOD MIDI MP3 OPUS WAVPACK; do
    off+=("-DSDL2MIXER_$format=OFF")
  done
  build libsdl2-mixer -DBUILD_SHARED_LIBS=OFF -DSDL2MIXER_VENDORED=OFF -DSDL2MIXER_SAMPLES=OFF \
    -DSDL2MIXER_CMD=OFF -DSDL2MIXER_WAVE=ON -DSDL2MIXER_VORBIS="$vorbis" "${off[@]}"
}

debian_sdl_build "${XDG_CACHE_HOME:-$HOME/.cache}/tarvick-windows" "$key" build_for_windows
