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
source tools/packages.sh
source tools/commands.sh
command_mode "tools/setup.sh windows [build|test]" build "build test" "$@"
stage() { echo "=== windows: $1 (at $SECONDS s)"; }

# The native build makes the content; the cross compiler and NSIS, and the SDL source packages
# for Windows.
packages="$packages_build $packages_windows $packages_sdl_source"
if [ "$mode" = test ]; then
  packages="$packages $packages_windows_test"
fi
bash tools/install_missing.sh $packages
out=$PWD/build-windows

stage "the content (a native build)"
# For the tests also the Linux program, whose title picture the Windows program's must match.
if [ "$mode" = test ]; then
  native_content "$out/desktop" tarvick
else
  native_content "$out/desktop"
fi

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
version=$(built_version "$out/win")
name=tarvick-$version-windows-x64
cp "$out/win/$name.zip" "$out/win/$name-setup.exe" "$out/"
echo "The Windows program is in build-windows/$name.zip and build-windows/$name-setup.exe"

if [ "$mode" = test ]; then
  bash tests/windows/check.sh "$out" "$name"
fi
