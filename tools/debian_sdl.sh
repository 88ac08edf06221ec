# Sourced, not run. The recipe of the SDL family for the other platforms, which their builds
# share (web/build_sdl.sh for the browser, windows/build_sdl.sh for Windows): each is keyed by
# the versions, its tools and this recipe, so that a change of recipe builds anew and nothing
# else does. It sources tools/apt_sources.sh, which the fresh Debian root (tools/ci/fresh_root.sh)
# reads through this file too:
#   apt_deb_entries APT_DIR       the enabled package sources of a machine (tools/apt_sources.sh)
#   debian_sdl_versions           the versions of the desktop SDL development packages
#   debian_sdl_key TOOLS FILE...  a build's cache key: the versions, TOOLS and the recipe
#   debian_sdl_build PLATFORM KEY FUNCTION
#                                 fetch Debian's SDL source packages, unpack them with their
#                                 patches, build them with FUNCTION into the platform's cache,
#                                 print the prefix
#   debian_sdl_static WORK STAGE OGG CONFIGURE...
#                                 the libraries' build, the same for every platform
# shellcheck source=apt_sources.sh
source "$(dirname "${BASH_SOURCE[0]}")/apt_sources.sh"

# Sets sdl, image and mixer to the source versions (Debian revision included) of the desktop
# SDL development packages installed here: the other builds use the very same SDL. Those of the
# machine's own architecture: with another architecture's installed beside them (multiarch), an
# unqualified name would give both.
debian_sdl_versions() {
  local arch
  arch=$(dpkg --print-architecture)
  sdl=$(dpkg-query -W -f='${source:Version}' "libsdl2-dev:$arch")
  image=$(dpkg-query -W -f='${source:Version}' "libsdl2-image-dev:$arch")
  mixer=$(dpkg-query -W -f='${source:Version}' "libsdl2-mixer-dev:$arch")
}

# Prints the cache key of a platform's build: the SDL versions (debian_sdl_versions sets them),
# TOOLS (the platform's compilers and their versions, as NAME-VERSION words joined by _) and a
# hash of the recipe: this file and the platform's own FILEs (its build script, its toolchain
# file). Nothing else enters the key.
#   debian_sdl_key TOOLS FILE...
debian_sdl_key() {
  local tools=$1
  shift
  debian_sdl_versions
  local recipe
  recipe=$(cat "${BASH_SOURCE[0]}" "$@" | sha256sum | cut -c1-12)
  echo "sdl2-${sdl}_image-${image}_mixer-${mixer}_${tools}_recipe-${recipe}"
}

# Builds the SDL family once for a PLATFORM and a KEY (debian_sdl_key) into CACHE/KEY, CACHE
# being ${XDG_CACHE_HOME:-~/.cache}/tarvick-PLATFORM, and prints that prefix; a prefix already
# there is printed at once. The three source packages of the versions debian_sdl_versions gives
# are fetched with apt from the machine's own sources (through a private deb-src list: the
# machine's apt configuration is left untouched) and unpacked with dpkg-source, which applies
# Debian's patches (fixes, security fixes among them), into WORK/libsdl2, WORK/libsdl2-image and
# WORK/libsdl2-mixer. Then `FUNCTION WORK STAGE` builds and installs them into STAGE (with
# debian_sdl_static). Each library's list of patches is kept beside it (STAGE/PACKAGE.patches),
# and its Debian copyright file (STAGE/PACKAGE.copyright).
#
# Runs at once are safe: one run builds a key at a time, under a lock beside it; the others
# wait and then find it. A build happens in a folder of its own and its prefix is renamed into
# place when whole, so a prefix that exists is complete and an interrupted run leaves none.
#   debian_sdl_build PLATFORM KEY FUNCTION
debian_sdl_build() {
  local cache=${XDG_CACHE_HOME:-$HOME/.cache}/tarvick-$1 key=$2 build=$3
  local prefix=$cache/$key
  if [ -f "$prefix/done" ]; then
    echo "$prefix"
    return 0
  fi
  command -v dpkg-source >/dev/null || {
    echo "dpkg-source is missing (install dpkg-dev)" >&2
    return 1
  }
  mkdir -p "$cache"
  (
    set -euo pipefail
    exec 9>"$cache/$key.lock"
    flock 9
    if [ -f "$prefix/done" ]; then
      exit 0
    fi
    debian_sdl_versions
    # Under the lock no other run builds this key: a prefix without its mark, or a folder of an
    # earlier build of it, is what an interrupted run left.
    rm -rf "$prefix" "$cache/build-$key".*
    work=$(mktemp -d "$cache/build-$key.XXXXXX")
    trap 'rm -rf "$work"' EXIT
    stage=$work/prefix
    mkdir -p "$work/parts" "$work/lists/partial" "$work/cache/archives/partial" "$work/src"
    # A deb-src entry for every deb entry of the machine; apt's lists and downloads stay in
    # this build's folder.
    local uri suite components keyring
    while IFS=$'\t' read -r uri suite components keyring; do
      echo "deb-src ${keyring:+[signed-by=$keyring] }$uri $suite $components"
    done < <(apt_deb_entries /etc/apt) >"$work/parts/private.list"
    local apt_private=(-o Dir::Etc::SourceList=/dev/null -o "Dir::Etc::SourceParts=$work/parts"
      -o "Dir::State::Lists=$work/lists" -o "Dir::Cache=$work/cache")
    echo "Fetching the SDL source packages ($key)" >&2
    apt-get "${apt_private[@]}" update >&2
    (cd "$work/src" && apt-get "${apt_private[@]}" source --download-only \
      "libsdl2=$sdl" "libsdl2-image=$image" "libsdl2-mixer=$mixer" >&2)
    local package version
    for package in libsdl2 libsdl2-image libsdl2-mixer; do
      case "$package" in
        libsdl2) version=$sdl ;;
        libsdl2-image) version=$image ;;
        libsdl2-mixer) version=$mixer ;;
      esac
      echo "Unpacking $package $version with its Debian patches" >&2
      (cd "$work/src" && dpkg-source -x "${package}_${version#*:}.dsc" "$work/$package" >&2)
      mkdir -p "$stage"
      if [ -f "$work/$package/debian/patches/series" ]; then
        echo "$package: debian/patches/series:" >&2
        sed 's/^/  /' "$work/$package/debian/patches/series" >&2
        cp "$work/$package/debian/patches/series" "$stage/$package.patches"
      else
        : >"$stage/$package.patches"
      fi
      # Whose work it is and under which terms, for whatever ships the libraries.
      cp "$work/$package/debian/copyright" "$stage/$package.copyright"
    done
    "$build" "$work" "$stage"
    touch "$stage/done"
    mv "$stage" "$prefix"
  )
  [ -f "$prefix/done" ] || return 1
  echo "$prefix"
}

# The image formats SDL2_image would build but for PNG, and the sound formats SDL2_mixer would
# build but for WAV and Ogg Vorbis: the game loads none of them.
debian_sdl_images_off=(AVIF BMP GIF JPG JXL LBM PCX PNM QOI SVG TGA TIF WEBP XCF XPM XV)
debian_sdl_sounds_off=(FLAC MOD MIDI MP3 OPUS WAVPACK)

# Builds the three libraries unpacked under WORK as static libraries and installs them into
# STAGE, with the platform's CONFIGURE command (a cmake, or a wrapper of it, with the platform's
# options), which is given the source, the build folder and the options: SDL2; SDL2_image with
# PNG only, through its built-in decoder (stb_image), never a platform's own (WIC) nor an
# outside library; SDL2_mixer with WAV and, when OGG is "ogg" and the source package still
# carries it, Ogg Vorbis through the decoder inside its source (stb_vorbis), else without Ogg
# Vorbis (OGG "no-ogg"). STAGE/mixer-formats lists the formats SDL2_mixer plays.
#   debian_sdl_static WORK STAGE OGG CONFIGURE...
debian_sdl_static() {
  local work=$1 stage=$2 ogg=$3
  shift 3
  local configure=("$@") format
  local images_off=() sounds_off=()
  for format in "${debian_sdl_images_off[@]}"; do
    images_off+=("-DSDL2IMAGE_$format=OFF")
  done
  for format in "${debian_sdl_sounds_off[@]}"; do
    sounds_off+=("-DSDL2MIXER_$format=OFF")
  done
  local vorbis=""
  if [ "$ogg" = ogg ] && [ -f "$work/libsdl2-mixer/src/codecs/stb_vorbis/stb_vorbis.h" ]; then
    vorbis=STB
    echo ogg >"$stage/mixer-formats"
  fi
  echo wav >>"$stage/mixer-formats"
  debian_sdl_static_one "$work" libsdl2 -DSDL_SHARED=OFF -DSDL_STATIC=ON -DSDL_TEST=OFF
  debian_sdl_static_one "$work" libsdl2-image -DBUILD_SHARED_LIBS=OFF -DSDL2IMAGE_BACKEND_STB=ON \
    -DSDL2IMAGE_BACKEND_WIC=OFF -DSDL2IMAGE_VENDORED=OFF -DSDL2IMAGE_SAMPLES=OFF \
    -DSDL2IMAGE_PNG=ON "${images_off[@]}"
  debian_sdl_static_one "$work" libsdl2-mixer -DBUILD_SHARED_LIBS=OFF -DSDL2MIXER_VENDORED=OFF \
    -DSDL2MIXER_SAMPLES=OFF -DSDL2MIXER_CMD=OFF -DSDL2MIXER_WAVE=ON -DSDL2MIXER_VORBIS="$vorbis" \
    "${sounds_off[@]}"
}

# One library of debian_sdl_static: configured with its CONFIGURE command and STAGE (both
# debian_sdl_static's), built and installed.
#   debian_sdl_static_one WORK PACKAGE OPTION...
debian_sdl_static_one() {
  local work=$1 package=$2
  shift 2
  echo "Building $package" >&2
  "${configure[@]}" -S "$work/$package" -B "$work/build-$package" -DCMAKE_BUILD_TYPE=Release \
    -DCMAKE_INSTALL_PREFIX="$stage" -DCMAKE_PREFIX_PATH="$stage" "$@" >&2
  cmake --build "$work/build-$package" -j2 >&2
  cmake --install "$work/build-$package" >&2
}
