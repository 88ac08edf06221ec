#!/usr/bin/env bash
# Installs what is missing (Debian or Ubuntu; as root or through sudo), builds, and then runs the
# game or the tests.
#   tools/setup.sh run    build and start the game (needs a graphical session)
#   tools/setup.sh test   build and run the whole test suite, the package check (lintian, the
#                         desktop entry's and the metainfo's validators) included
#   tools/setup.sh asan   build and run the suite under AddressSanitizer + UBSan
#   tools/setup.sh web [serve|build|test]
#                         build the game for the browser, then serve it, only build, or run the
#                         browser tests (see tools/web.sh)
#   tools/setup.sh windows [build|test]
#                         build the Windows program, its zip and its installer with MinGW-w64,
#                         or build and test them under wine (see tools/windows.sh)
#   tools/setup.sh arm64 [build|test]
#                         build the arm64 program, its .deb and its tarball with Debian's cross
#                         compiler, or build and test them under qemu (see tools/arm64.sh)
#   tools/setup.sh release
#                         build every artefact of a release from HEAD into dist-out/ (see
#                         tools/release.sh)
set -euo pipefail
cd "$(dirname "$0")/.."
# The browser, Windows and arm64 builds and the release have their own scripts, which check
# their words before installing anything.
if [ "${1:-}" = web ]; then
  exec bash tools/web.sh "${@:2}"
fi
if [ "${1:-}" = windows ]; then
  exec bash tools/windows.sh "${@:2}"
fi
if [ "${1:-}" = arm64 ]; then
  exec bash tools/arm64.sh "${@:2}"
fi
if [ "${1:-}" = release ]; then
  exec bash tools/release.sh "${@:2}"
fi

source tools/packages.sh
source tools/commands.sh
command_mode "tools/setup.sh run|test|asan|web [serve|build|test]|windows [build|test]|arm64 [build|test]|release" \
  run "run test asan" "$@"

# The game is a window: without a display there is nothing to see, so say so before building.
no_display() {
  [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ] && [ -z "${SDL_VIDEODRIVER:-}" ]
}
if [ "$mode" = run ] && no_display; then
  echo "no display found: start the game from a graphical session (DISPLAY or WAYLAND_DISPLAY is not set)" >&2
  exit 1
fi

packages=$packages_build
if [ "$mode" != run ]; then
  # The tests and benchmarks, a real window under a virtual X display among them; the .deb
  # package and its checks.
  packages="$packages $packages_test $packages_deb"
fi

bash tools/install_missing.sh $packages

case "$mode" in
  run)
    cmake --preset default -DTARVICK_TESTS=OFF -DTARVICK_BENCHMARKS=OFF
    cmake --build --preset default
    exec ./build/tarvick
    ;;
  test)
    cmake --preset default -DTARVICK_TESTS=ON -DTARVICK_BENCHMARKS=ON
    cmake --build --preset default
    ctest --preset default
    ;;
  asan)
    cmake --preset asan
    cmake --build --preset asan
    ASAN_OPTIONS=detect_leaks=1 ctest --preset asan
    ;;
esac
