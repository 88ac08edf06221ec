#!/usr/bin/env bash
# The Windows program: installs what is missing, builds the SDL family for Windows from Debian's
# source packages (cached outside the work tree, windows/build_sdl.sh), the content with a
# native build, then the game with MinGW-w64, and writes build-windows/tarvick-VERSION-windows-x64.zip
# and build-windows/tarvick-VERSION-windows-x64-setup.exe. Called as `tools/setup.sh windows [WORD]`:
#   build   (default) only build
#   test    build with the test suite, then run it under wine, and check the program, the zip and
#           the installer under wine (tests/windows/check.sh)
set -euo pipefail
cd "$(dirname "$0")/.."
usage() {
  echo "usage: tools/setup.sh windows [build|test]" >&2
  exit 2
}
[ $# -le 1 ] || usage
mode=${1:-build}
case "$mode" in
  build | test) ;;
  *) usage ;;
esac
stage() { echo "=== windows: $1 (at $SECONDS s)"; }

# The native build makes the content; the cross compiler, dpkg-source (dpkg-dev) for the SDL
# source packages, NSIS for the installer, GoogleTest's source for the cross-built suite.
packages="cmake g++ make pkg-config libsdl2-dev libsdl2-image-dev libsdl2-mixer-dev libpng-dev"
packages="$packages dpkg-dev g++-mingw-w64-x86-64-posix gcc-mingw-w64-x86-64-posix"
packages="$packages binutils-mingw-w64-x86-64 nsis"
if [ "$mode" = test ]; then
  # wine runs the programs; a virtual display with a window manager for the real window, the
  # tools that find it, press keys and read its pixels; unzip for the zip.
  packages="$packages googletest wine wine64 xvfb xauth openbox xdotool x11-utils imagemagick unzip"
fi
bash tools/ci/install_missing.sh $packages
out=$PWD/build-windows

stage "the content (a native build)"
desktop_targets="content"
[ "$mode" = test ] && desktop_targets="content tarvick"
cmake -S . -B "$out/desktop" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTARVICK_TESTS=OFF \
  -DTARVICK_BENCHMARKS=OFF >/dev/null
cmake --build "$out/desktop" -j2 --target $desktop_targets

stage "the SDL family for Windows"
sdl=$(bash windows/build_sdl.sh)
echo "SDL for Windows: $sdl (SDL_mixer formats: $(tr '\n' ' ' <"$sdl/mixer-formats"))"

stage "the Windows program"
tests=OFF
[ "$mode" = test ] && tests=ON
cmake -S . -B "$out/win" -DCMAKE_TOOLCHAIN_FILE="$PWD/windows/toolchain.cmake" \
  -DTARVICK_WINDOWS_SDL="$sdl" -DTARVICK_CONTENT="$out/desktop/content" \
  -DCMAKE_BUILD_TYPE=Release -DTARVICK_WERROR=ON -DTARVICK_TESTS=$tests \
  -DTARVICK_BENCHMARKS=OFF -DCMAKE_CROSSCOMPILING_EMULATOR=wine >/dev/null
cmake --build "$out/win" -j2
version=$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' "$out/win/CMakeCache.txt")
name=tarvick-$version-windows-x64
cp "$out/win/$name.zip" "$out/win/$name-setup.exe" "$out/"
echo "The Windows program is in build-windows/$name.zip and build-windows/$name-setup.exe"

if [ "$mode" = test ]; then
  bash tests/windows/check.sh "$out" "$name"
fi
