#!/usr/bin/env bash
# The browser build: installs what is missing, builds the SDL family for the web (cached outside
# the work tree), the content with a desktop build, then the game as WebAssembly, and writes the
# site to build-web/site/ and build-web/tarvick-VERSION-web.zip. Called as
# `tools/setup.sh web [WORD]`:
#   serve   (default) build, then serve the site on 127.0.0.1 and print its address
#   build   only build
#   test    build, then run the browser tests in headless Chromium and in Firefox ESR (in a
#           window on a virtual display: without a display Firefox refuses WebGL)
set -euo pipefail
cd "$(dirname "$0")/.."
usage() {
  echo "usage: tools/setup.sh web [serve|build|test]" >&2
  exit 2
}
[ $# -le 1 ] || usage
mode=${1:-serve}
case "$mode" in
  serve | build | test) ;;
  *) usage ;;
esac

packages="cmake g++ make pkg-config xz-utils libsdl2-dev libsdl2-image-dev libsdl2-mixer-dev libpng-dev"
# Emscripten, and dpkg-source (dpkg-dev) to unpack the SDL source packages with their patches.
packages="$packages emscripten dpkg-dev"
if [ "$mode" = test ]; then
  # The browsers, a virtual display for Firefox; unzip for the check of the zip.
  packages="$packages chromium firefox-esr xvfb xauth unzip"
  command -v npm >/dev/null 2>&1 || packages="$packages npm"
fi
bash tools/ci/install_missing.sh $packages

# Emscripten's JavaScript tools look for their modules (acorn) among Debian's; harmless when
# node is Debian's own.
export NODE_PATH=/usr/share/nodejs${NODE_PATH:+:$NODE_PATH}
out=$PWD/build-web

# The content generator runs on this machine: a small desktop build makes content/ (and, for
# the tests, the reference pictures' player).
desktop_targets="content"
[ "$mode" = test ] && desktop_targets="content frame_script"
cmake -S . -B "$out/desktop" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTARVICK_TESTS=OFF \
  -DTARVICK_BENCHMARKS=OFF >/dev/null
cmake --build "$out/desktop" -j2 --target $desktop_targets

sdl=$(bash web/build_sdl.sh)
emcmake cmake -S . -B "$out/wasm" -DCMAKE_BUILD_TYPE=Release -DTARVICK_TESTS=OFF \
  -DTARVICK_BENCHMARKS=OFF -DTARVICK_WEB_SDL="$sdl" -DTARVICK_WEB_CONTENT="$out/desktop/content" \
  -DTARVICK_WEB_SITE="$out/site" >/dev/null
cmake --build "$out/wasm" -j2
version=$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' "$out/wasm/CMakeCache.txt")
zip=$out/tarvick-$version-web.zip
echo "The site is in build-web/site/, packed for a game host in build-web/$(basename "$zip")"

case "$mode" in
  serve)
    exec node web/serve.mjs "$out/site" "${TARVICK_WEB_PORT:-8000}"
    ;;
  test)
    node tests/web/zip_check.mjs "$zip"
    (cd tests/web && npm ci --no-audit --no-fund --loglevel=error)
    status=0
    node tests/web/browser_test.mjs --site "$out/site" --desktop "$out/desktop" || status=1
    xvfb-run -a -s "-screen 0 1280x1024x24" node tests/web/browser_test.mjs --browser firefox \
      --site "$out/site" --desktop "$out/desktop" || status=1
    exit $status
    ;;
esac
