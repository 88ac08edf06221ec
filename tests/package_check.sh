#!/usr/bin/env bash
# Builds the .deb (and sees it refused without the tools that derive its dependencies), unpacks
# it into a temporary root, checks what it installs and starts the installed game from an
# unrelated folder under Xvfb.
set -euo pipefail
build=$(cd "$(dirname "$1")" && pwd)
here=$(cd "$(dirname "$0")" && pwd)
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT

fail() { echo "FAIL: $*"; exit 1; }

# Without the tools that derive the package's dependencies, cpack refuses to build it.
if refused=$(cd "$build" && PATH=/nonexistent "$(command -v cpack)" -G DEB -B "$tmp/refused" 2>&1); then
  fail "a package was built without dpkg-shlibdeps"
fi
echo "$refused" | grep -q "install the packages dpkg-dev and file" || fail "no clear refusal: $refused"

(cd "$build" && cpack -G DEB -B "$tmp/out" >/dev/null)
deb=$(ls "$tmp"/out/*.deb | head -1)
[ -f "$deb" ] || fail "no package built"
depends=$(dpkg-deb -f "$deb" Depends)
for runtime in libsdl2-2.0-0 libsdl2-image-2.0-0 libsdl2-mixer-2.0-0 libc6 libstdc++6; do
  echo "$depends" | grep -q "$runtime" || fail "no dependency on $runtime: $depends"
done
mkdir "$tmp/unpacked"
dpkg-deb -x "$deb" "$tmp/unpacked"
root="$tmp/unpacked/usr"
[ -x "$root/bin/tarvick" ] && [ ! -L "$root/bin/tarvick" ] || fail "no program in bin/"
[ -f "$root/share/tarvick/content/title.png" ] || fail "content/ is not in share/tarvick/"
[ ! -e "$root/bin/content" ] || fail "content/ was installed beside the program"
[ -f "$root/share/applications/tarvick.desktop" ] || fail "no desktop entry"
[ -f "$root/share/metainfo/tarvick.metainfo.xml" ] || fail "no metainfo"
grep -q "<project_license>MIT</project_license>" "$root/share/metainfo/tarvick.metainfo.xml" ||
  fail "the metainfo names another licence"
[ -f "$root/share/doc/tarvick/copyright" ] || fail "no copyright file"
for size in 64 256; do
  [ -f "$root/share/icons/hicolor/${size}x${size}/apps/tarvick.png" ] || fail "no ${size}px icon"
done
# The installed program finds its content in ../share/tarvick/ from any folder.
bash "$here/window_check.sh" "$root/bin/tarvick"
echo "package check passed"
