#!/usr/bin/env bash
# Builds the .deb, unpacks it into a temporary root, checks what it installs and starts the
# installed game from an unrelated folder under Xvfb.
set -euo pipefail
build=$(cd "$(dirname "$1")" && pwd)
here=$(cd "$(dirname "$0")" && pwd)
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT

fail() { echo "FAIL: $*"; exit 1; }

(cd "$build" && cpack -G DEB -B "$tmp/out" >/dev/null)
deb=$(ls "$tmp"/out/*.deb | head -1)
[ -f "$deb" ] || fail "no package built"
dpkg-deb -f "$deb" Depends | grep -q libsdl2-2.0 || fail "no dependency on the SDL runtime"
dpkg-deb -f "$deb" Depends | grep -q libsdl2-mixer || fail "no dependency on SDL_mixer"
mkdir "$tmp/unpacked"
dpkg-deb -x "$deb" "$tmp/unpacked"
root="$tmp/unpacked/usr"
[ -L "$root/bin/tarvick" ] || fail "no launcher on the PATH"
real=$(readlink -f "$root/bin/tarvick")
[ -x "$real" ] || fail "the launcher points nowhere"
[ -f "$(dirname "$real")/content/title.png" ] || fail "content/ is not beside the program"
[ -f "$root/share/applications/tarvick.desktop" ] || fail "no desktop entry"
[ -f "$root/share/metainfo/tarvick.metainfo.xml" ] || fail "no metainfo"
for size in 64 256; do
  [ -f "$root/share/icons/hicolor/${size}x${size}/apps/tarvick.png" ] || fail "no ${size}px icon"
done
bash "$here/window_check.sh" "$root/bin/tarvick"
echo "package check passed"
