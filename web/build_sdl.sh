#!/usr/bin/env bash
# Builds SDL2, SDL2_image (PNG only) and SDL2_mixer (WAV only) for the browser from Debian's own
# source packages, the same versions the desktop build links, into a cache outside the work
# tree keyed by those versions and the Emscripten version. Prints the install prefix.
#   web/build_sdl.sh            build if the cache lacks this set of versions
# Needs emscripten and the desktop SDL development packages installed; NODE_PATH must let
# Emscripten's tools find their JavaScript modules.
set -euo pipefail

source_version() {
  dpkg-query -W -f='${source:Version}' "$1"
}
sdl=$(source_version libsdl2-dev)
image=$(source_version libsdl2-image-dev)
mixer=$(source_version libsdl2-mixer-dev)
emscripten=$(dpkg-query -W -f='${Version}' emscripten)
key="sdl2-${sdl}_image-${image}_mixer-${mixer}_emscripten-${emscripten}"
cache=${XDG_CACHE_HOME:-$HOME/.cache}/tarvick-web
prefix=$cache/$key
if [ -f "$prefix/done" ]; then
  echo "$prefix"
  exit 0
fi

work=$cache/work-$key
rm -rf "$work" "$prefix"
mkdir -p "$work/parts" "$work/lists/partial" "$work/cache/archives/partial" "$work/src"
# A private deb-src entry for every deb entry of the machine's apt sources; the machine's own
# configuration is left untouched.
shopt -s nullglob
for f in /etc/apt/sources.list.d/*.sources; do
  awk 'BEGIN { RS = ""; ORS = "\n\n" }
       /(^|\n)Types:[^\n]*(^| )deb( |\n|$)/ {
         sub(/(^|\n)Types:[^\n]*/, "\nTypes: deb-src"); sub(/^\n/, ""); print }' \
    "$f" >"$work/parts/$(basename "$f")"
done
for f in /etc/apt/sources.list /etc/apt/sources.list.d/*.list; do
  [ -f "$f" ] || continue
  sed -n 's/^[[:space:]]*deb[[:space:]]/deb-src /p' "$f" >>"$work/parts/private.list"
done
apt_private=(-o Dir::Etc::SourceList=/dev/null -o "Dir::Etc::SourceParts=$work/parts"
             -o "Dir::State::Lists=$work/lists" -o "Dir::Cache=$work/cache"
             -o Debug::NoLocking=1)
echo "Fetching the SDL source packages ($key)" >&2
apt-get "${apt_private[@]}" update >&2
(cd "$work/src" && apt-get "${apt_private[@]}" source --download-only \
  "libsdl2=$sdl" "libsdl2-image=$image" "libsdl2-mixer=$mixer" >&2)

unpack() {
  local tarball
  tarball=$(ls "$work/src/$1"_*.orig.tar.* | head -1)
  mkdir -p "$work/$1"
  tar -xf "$tarball" -C "$work/$1" --strip-components=1
}
unpack libsdl2
unpack libsdl2-image
unpack libsdl2-mixer

common=(-DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX="$prefix"
        -DCMAKE_PREFIX_PATH="$prefix" -DCMAKE_FIND_ROOT_PATH="$prefix")
build() {
  local name=$1
  shift
  echo "Building $name for the browser" >&2
  emcmake cmake -S "$work/$name" -B "$work/build-$name" "${common[@]}" "$@" >&2
  cmake --build "$work/build-$name" -j2 >&2
  cmake --install "$work/build-$name" >&2
}
build libsdl2 -DSDL_SHARED=OFF -DSDL_STATIC=ON -DSDL_TEST=OFF
off=()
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

rm -rf "$work"
touch "$prefix/done"
echo "$prefix"
