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
source tools/packages.sh
source tools/commands.sh
command_mode "tools/setup.sh arm64 [build|test]" build "build test" "$@"
stage() { echo "=== arm64: $1 (at $SECONDS s)"; }

# The arm64 packages install beside the build machine's (multiarch) once dpkg knows the
# architecture (the installation below then reads apt's lists afresh).
if ! dpkg --print-foreign-architectures | grep -qx arm64; then
  echo "Adding the arm64 architecture to dpkg"
  if [ "$(id -u)" -eq 0 ]; then dpkg --add-architecture arm64; else sudo dpkg --add-architecture arm64; fi
fi
# The native build makes the content; the cross compiler and the arm64 libraries the game.
packages="$packages_build $packages_arm64 $(packages_arm64_jack)"
if [ "$mode" = test ]; then
  packages="$packages $packages_arm64_test"
fi
bash tools/install_missing.sh $packages
out=$PWD/build-arm64

stage "the content (a native build)"
# For the tests also the Linux program, whose title picture the arm64 program's must match.
if [ "$mode" = test ]; then
  native_content "$out/desktop" tarvick
else
  native_content "$out/desktop"
fi

stage "the arm64 program"
tests=OFF
[ "$mode" = test ] && tests=ON
cmake -S . -B "$out/arm64" -DCMAKE_TOOLCHAIN_FILE="$PWD/arm64/toolchain.cmake" \
  -DTARVICK_CONTENT="$out/desktop/content" -DCMAKE_BUILD_TYPE=Release -DTARVICK_WERROR=ON \
  -DTARVICK_TESTS=$tests -DTARVICK_BENCHMARKS=OFF >/dev/null
cmake --build "$out/arm64" -j2
version=$(built_version "$out/arm64")

stage "the .deb and the tarball"
deb=tarvick_${version}_arm64.deb
name=tarvick-$version-linux-arm64
rm -rf "$out/packages"
(cd "$out/arm64" && cpack -G DEB -B "$out/packages" >/dev/null)
# The tarball: the package's /usr under one folder.
(cd "$out/arm64" && cpack -G TGZ -B "$out/packages" -D CPACK_PACKAGE_FILE_NAME="$name" \
  -D CPACK_PACKAGING_INSTALL_PREFIX=/ >/dev/null)
cp "$out/packages/$deb" "$out/packages/$name.tar.gz" "$out/"
echo "The arm64 program is in build-arm64/$deb and build-arm64/$name.tar.gz"

if [ "$mode" = test ]; then
  bash tests/arm64/check.sh "$out" "$version"
fi
