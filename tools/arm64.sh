#!/usr/bin/env bash
# The arm64 program (the Raspberry Pi's 64-bit system, Debian on arm64 boards, Linux handhelds):
# adds Debian's arm64 architecture if needed, installs what is missing (the cross compiler, the
# arm64 libraries beside the build machine's, qemu), makes the content with a native build, then
# cross-builds the game (arm64/toolchain.cmake) and writes build-arm64/tarvick_VERSION_arm64.deb
# and build-arm64/tarvick-VERSION-linux-arm64.tar.gz. Called as `tools/setup.sh arm64 [WORD]`:
#   build   (default) only build
#   test    build with the test suite, then run it under qemu, and check the package, the tarball
#           and the program in a window under qemu (tests/arm64/check.sh)
set -euo pipefail
cd "$(dirname "$0")/.."
usage() {
  echo "usage: tools/setup.sh arm64 [build|test]" >&2
  exit 2
}
[ $# -le 1 ] || usage
mode=${1:-build}
case "$mode" in
  build | test) ;;
  *) usage ;;
esac
stage() { echo "=== arm64: $1 (at $SECONDS s)"; }

# The arm64 packages install beside the build machine's (multiarch) once dpkg knows the
# architecture (the installation below then reads apt's lists afresh).
if ! dpkg --print-foreign-architectures | grep -qx arm64; then
  echo "Adding the arm64 architecture to dpkg"
  if [ "$(id -u)" -eq 0 ]; then dpkg --add-architecture arm64; else sudo dpkg --add-architecture arm64; fi
fi
# The native build makes the content; the cross compiler and the arm64 libraries build the game
# (googletest's source, the suite); dpkg-dev and file derive the package's dependencies.
packages="cmake g++ make pkg-config libsdl2-dev libsdl2-image-dev libsdl2-mixer-dev libpng-dev"
packages="$packages crossbuild-essential-arm64 libsdl2-dev:arm64 libsdl2-image-dev:arm64"
packages="$packages libsdl2-mixer-dev:arm64 googletest dpkg-dev file"
# The arm64 JACK headers (under SDL_mixer's FluidSynth) must be the flavour the build machine
# has: the two conflict across architectures, and apt would otherwise choose the other one.
if dpkg-query -W -f='${Status}' libjack-jackd2-dev 2>/dev/null | grep -q "install ok installed"; then
  packages="$packages libjack-jackd2-dev:arm64"
else
  packages="$packages libjack-dev:arm64"
fi
if [ "$mode" = test ]; then
  # qemu runs the arm64 programs; a virtual display with a window manager for the real window,
  # the tools that find it, press keys and read its pixels; the package's checks.
  packages="$packages qemu-user-static xvfb xauth openbox xdotool x11-utils imagemagick"
  packages="$packages lintian desktop-file-utils appstream"
fi
bash tools/ci/install_missing.sh $packages
out=$PWD/build-arm64

stage "the content (a native build)"
desktop_targets="content"
[ "$mode" = test ] && desktop_targets="content tarvick"
cmake -S . -B "$out/desktop" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTARVICK_TESTS=OFF \
  -DTARVICK_BENCHMARKS=OFF >/dev/null
cmake --build "$out/desktop" -j2 --target $desktop_targets

stage "the arm64 program"
tests=OFF
[ "$mode" = test ] && tests=ON
cmake -S . -B "$out/arm64" -DCMAKE_TOOLCHAIN_FILE="$PWD/arm64/toolchain.cmake" \
  -DTARVICK_CONTENT="$out/desktop/content" -DCMAKE_BUILD_TYPE=Release -DTARVICK_WERROR=ON \
  -DTARVICK_TESTS=$tests -DTARVICK_BENCHMARKS=OFF >/dev/null
cmake --build "$out/arm64" -j2
version=$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' "$out/arm64/CMakeCache.txt")

stage "the .deb and the tarball"
deb=tarvick_${version}_arm64.deb
name=tarvick-$version-linux-arm64
rm -rf "$out/packages"
(cd "$out/arm64" && cpack -G DEB -B "$out/packages" >/dev/null)
(cd "$out/arm64" && cpack -G TGZ -B "$out/packages" -D CPACK_PACKAGE_FILE_NAME="$name" >/dev/null)
cp "$out/packages/$deb" "$out/packages/$name.tar.gz" "$out/"
echo "The arm64 program is in build-arm64/$deb and build-arm64/$name.tar.gz"

if [ "$mode" = test ]; then
  bash tests/arm64/check.sh "$out" "$version"
fi
