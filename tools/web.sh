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
source tools/packages.sh
source tools/commands.sh
command_mode "tools/setup.sh web [serve|build|test]" serve "serve build test" "$@"

# The desktop build makes the content; Emscripten, and the SDL source packages for the web.
packages="$packages_build $packages_web $packages_sdl_source"
if [ "$mode" = test ]; then
  packages="$packages $packages_web_test"
  command -v npm >/dev/null 2>&1 || packages="$packages npm"
fi
bash tools/install_missing.sh $packages

# Emscripten's JavaScript tools look for their modules (acorn) among Debian's; harmless when
# node is Debian's own.
export NODE_PATH=/usr/share/nodejs${NODE_PATH:+:$NODE_PATH}
out=$PWD/build-web

# The content (and, for the tests, the reference pictures' player) from a desktop build.
if [ "$mode" = test ]; then
  native_content "$out/desktop" frame_script
else
  native_content "$out/desktop"
fi

sdl=$(bash web/build_sdl.sh)
emcmake cmake -S . -B "$out/wasm" -DCMAKE_BUILD_TYPE=Release -DTARVICK_TESTS=OFF \
  -DTARVICK_BENCHMARKS=OFF -DTARVICK_WEB_SDL="$sdl" -DTARVICK_WEB_CONTENT="$out/desktop/content" \
  -DTARVICK_WEB_SITE="$out/site" >/dev/null
cmake --build "$out/wasm" -j2
version=$(built_version "$out/wasm")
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
