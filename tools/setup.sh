#!/usr/bin/env bash
# Installs what is missing, builds, and then runs the game or the tests.
#   tools/setup.sh run    build and start the game
#   tools/setup.sh test   build and run the whole test suite
#   tools/setup.sh asan   build and run the suite under AddressSanitizer + UBSan
set -euo pipefail
cd "$(dirname "$0")/.."
mode=${1:-run}

packages="cmake g++ make pkg-config libsdl2-dev libsdl2-image-dev libsdl2-mixer-dev"
if [ "$mode" != run ]; then
  packages="$packages libgtest-dev libbenchmark-dev xvfb xauth xdotool openbox imagemagick"
fi

missing=""
for p in $packages; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing="$missing $p"
done
if [ -n "$missing" ]; then
  echo "Installing:$missing"
  sudo=""
  [ "$(id -u)" -eq 0 ] || sudo="sudo"
  $sudo apt-get update
  DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y --no-install-recommends $missing
fi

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
  *)
    echo "usage: $0 run|test|asan" >&2
    exit 2
    ;;
esac
