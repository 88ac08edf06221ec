#!/usr/bin/env bash
# Builds SDL2, SDL2_image (PNG only) and SDL2_mixer (WAV only) for the browser from Debian's own
# source packages, as Debian builds them: each unpacked from its .dsc with dpkg-source, which
# applies the package's patches (fixes, security fixes among them). The versions, Debian
# revision included, are those of the desktop development packages installed here, so the
# browser gets the same SDL as the desktop build. Installs into a cache outside the work tree
# keyed by those versions and the Emscripten version, and prints the install prefix.
#   web/build_sdl.sh            build if the cache lacks this set of versions
# Needs emscripten, dpkg-dev and the desktop SDL development packages installed; NODE_PATH must
# let Emscripten's tools find their JavaScript modules. Fetching, unpacking and the cache's
# locking are tools/debian_sdl.sh's.
set -euo pipefail
source "$(dirname "$0")/../tools/debian_sdl.sh"

debian_sdl_versions
emscripten=$(dpkg-query -W -f='${Version}' emscripten)
key="sdl2-${sdl}_image-${image}_mixer-${mixer}_emscripten-${emscripten}_debian-patched"

build_for_the_browser() {
  local work=$1 stage=$2
  local common=(-DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX="$stage"
                -DCMAKE_PREFIX_PATH="$stage" -DCMAKE_FIND_ROOT_PATH="$stage")
  build() {
    local name=$1
    shift
    echo "Building $name for the browser" >&2
    emcmake cmake -S "$work/$name" -B "$work/build-$name" "${common[@]}" "$@" >&2
    cmake --build "$work/build-$name" -j2 >&2
    cmake --install "$work/build-$name" >&2
  }
  build libsdl2 -DSDL_SHARED=OFF -DSDL_STATIC=ON -DSDL_TEST=OFF
  local off=() format
  for format in AVIF BMP GIF JPG JXL LBM PCX PNM QOI SVG TGA TIF WEBP XCF XPM XV; do
    off+=("-DSDL2IMAGE_$format=OFF")
  done
  build libsdl2-image -DBUILD_SHARED_LIBS=OFF -DSDL2IMAGE_BACKEND_STB=ON -DSDL2IMAGE_VENDORED=OFF \
    -DSDL2IMAGE_SAMPLES=OFF -DSDL2IMAGE_PNG=ON "${off[@]}"
  off=()
  for format in FLAC MOD MIDI MP3 OGG OPUS WAVPACK; do
    off+=("-DSDL2MIXER_$format=OFF")
  done
  build libsdl2-mixer -DBUILD_SHARED_LIBS=OFF -DSDL2MIXER_VENDORED=OFF -DSDL2MIXER_SAMPLES=OFF \
    -DSDL2MIXER_CMD=OFF -DSDL2MIXER_WAVE=ON "${off[@]}"
}

debian_sdl_build "${XDG_CACHE_HOME:-$HOME/.cache}/tarvick-web" "$key" build_for_the_browser
