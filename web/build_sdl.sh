#!/usr/bin/env bash
# Builds SDL2, SDL2_image (PNG only) and SDL2_mixer (WAV only) for the browser from Debian's own
# source packages, as Debian builds them: each unpacked from its .dsc with dpkg-source, which
# applies the package's patches (fixes, security fixes among them). The versions, Debian
# revision included, are those of the desktop development packages installed here, so the
# browser gets the same SDL as the desktop build. Installs into a cache outside the work tree
# keyed by those versions and the Emscripten version, and prints the install prefix.
#   web/build_sdl.sh            build if the cache lacks this set of versions
# Needs emscripten, dpkg-dev and the desktop SDL development packages installed; NODE_PATH must
# let Emscripten's tools find their JavaScript modules.
#
# Runs at once are safe: one run builds a key at a time, under a lock beside it; the others
# wait and then find it. A build happens in a folder of its own and its prefix is renamed into
# place when whole, so a prefix that exists is complete and an interrupted run leaves none.
set -euo pipefail

source_version() {
  dpkg-query -W -f='${source:Version}' "$1"
}
sdl=$(source_version libsdl2-dev)
image=$(source_version libsdl2-image-dev)
mixer=$(source_version libsdl2-mixer-dev)
emscripten=$(dpkg-query -W -f='${Version}' emscripten)
key="sdl2-${sdl}_image-${image}_mixer-${mixer}_emscripten-${emscripten}_debian-patched"
cache=${XDG_CACHE_HOME:-$HOME/.cache}/tarvick-web
prefix=$cache/$key
if [ -f "$prefix/done" ]; then
  echo "$prefix"
  exit 0
fi
command -v dpkg-source >/dev/null || {
  echo "web/build_sdl.sh: dpkg-source is missing (install dpkg-dev)" >&2
  exit 1
}

mkdir -p "$cache"
exec 9>"$cache/$key.lock"
flock 9
if [ -f "$prefix/done" ]; then
  echo "$prefix"
  exit 0
fi
# Under the lock no other run builds this key: a prefix without its mark, or a folder of an
# earlier build of it, is what an interrupted run left.
rm -rf "$prefix" "$cache/build-$key".*
work=$(mktemp -d "$cache/build-$key.XXXXXX")
trap 'rm -rf "$work"' EXIT
stage=$work/prefix
mkdir -p "$work/parts" "$work/lists/partial" "$work/cache/archives/partial" "$work/src"
# A private deb-src entry for every deb entry of the machine's apt sources; the machine's own
# configuration is left untouched, and apt's lists and downloads stay in this build's folder.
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
             -o "Dir::State::Lists=$work/lists" -o "Dir::Cache=$work/cache")
echo "Fetching the SDL source packages ($key)" >&2
apt-get "${apt_private[@]}" update >&2
(cd "$work/src" && apt-get "${apt_private[@]}" source --download-only \
  "libsdl2=$sdl" "libsdl2-image=$image" "libsdl2-mixer=$mixer" >&2)

# The upstream source with Debian's patches applied, as the package's own build starts from.
unpack() {
  local package=$1 version=$2
  echo "Unpacking $package $version with its Debian patches" >&2
  (cd "$work/src" && dpkg-source -x "${package}_${version#*:}.dsc" "$work/$package" >&2)
  if [ -f "$work/$package/debian/patches/series" ]; then
    echo "$package: debian/patches/series:" >&2
    sed 's/^/  /' "$work/$package/debian/patches/series" >&2
  fi
}
unpack libsdl2 "$sdl"
unpack libsdl2-image "$image"
unpack libsdl2-mixer "$mixer"

common=(-DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX="$stage"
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

# The patches each library was built with, beside it.
for package in libsdl2 libsdl2-image libsdl2-mixer; do
  if [ -f "$work/$package/debian/patches/series" ]; then
    cp "$work/$package/debian/patches/series" "$stage/$package.patches"
  else
    : >"$stage/$package.patches"
  fi
done
touch "$stage/done"
mv "$stage" "$prefix"
echo "$prefix"
