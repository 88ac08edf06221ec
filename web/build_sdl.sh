#!/usr/bin/env bash
# Builds SDL2, SDL2_image (PNG only) and SDL2_mixer (WAV only) for the browser from Debian's own
# source packages, as Debian builds them: each unpacked from its .dsc with dpkg-source, which
# applies the package's patches (fixes, security fixes among them). The versions, Debian
# revision included, are those of the desktop development packages installed here, so the
# browser gets the same SDL as the desktop build. Installs into a cache outside the work tree
# keyed by those versions, the Emscripten version and the recipe (this script and
# tools/debian_sdl.sh), and prints the install prefix.
#   web/build_sdl.sh            build if the cache lacks this key
# Needs emscripten, dpkg-dev and the desktop SDL development packages installed; NODE_PATH must
# let Emscripten's tools find their JavaScript modules. Fetching, unpacking, the libraries'
# options and the cache's locking are tools/debian_sdl.sh's.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
source "$here/../tools/debian_sdl.sh"

emscripten=$(dpkg-query -W -f='${Version}' emscripten)
key=$(debian_sdl_key "emscripten-${emscripten}" "$here/build_sdl.sh")

# Emscripten's toolchain looks for libraries only under its find root: the stage is added to it.
build_for_the_browser() {
  local work=$1 stage=$2
  debian_sdl_static "$work" "$stage" no-ogg emcmake cmake -DCMAKE_FIND_ROOT_PATH="$stage"
}

debian_sdl_build web "$key" build_for_the_browser
